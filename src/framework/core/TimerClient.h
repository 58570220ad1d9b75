#pragma once
// Base class template of objects that own tick timers: routes each timer to a
// member function of T and removes the object's timers when it is destroyed.
// A class T derives from TimerClient<T> and names itself as T.
//
// While a handler runs, GetCurrentUserId tells which timer fired.
//
// Threads: GUI thread only.
// Lifetime: a handler may stop any timer, or delete its own object (the
// manager defers the removal to the end of the tick).
// Failures: StartTimer with a userId in use throws BadTimerUserId and adds
// nothing; ResetTimer / SuspendTimer of an unknown userId throw
// BadTimerUserId; StopTimer of an unknown userId does nothing.

#include <cstdint>
#include <map>

#include "framework/core/AppFrameException.h"
#include "framework/core/PluginServices.h"
#include "framework/core/TimerManager.h"

template <typename T>
class TimerClient : public PluginServicesClient {
public:
    class BadTimerUserId : public AppFrame::Exception {
    public:
        BadTimerUserId(const char* path, int line) : AppFrame::Exception(path, line) {}
    };

    using Handler = void (T::*)();

    TimerClient(PluginServices* services, T* owner)
        : PluginServicesClient(services), mOwner(owner), mTimers(), mCurrentUserId(0) {}
    TimerClient(const TimerClient&) = delete;
    TimerClient& operator=(const TimerClient&) = delete;

    ~TimerClient() override {
        TimerManager* manager = GetServices() != nullptr ? GetServices()->GetTimerManagerOrNull() : nullptr;
        while (!mTimers.empty()) {
            auto it = mTimers.begin();
            Timer* timer = it->second.timer;
            mTimers.erase(it);
            if (manager != nullptr) {
                try {
                    manager->RemoveTimer(timer);
                } catch (...) {
                    // Not held by the manager: nothing left to remove.
                }
            }
        }
    }

    // mode: TimerManager::kPeriodic or kOneShot; period in ticks; handler may be null.
    void StartTimer(int32_t mode, int32_t period, Handler handler, int32_t userId) {
        if (mTimers.count(userId) != 0) {
            throw BadTimerUserId(kPath, 120);
        }
        Timer* timer = GetTimerManager()->AddTimer(&TimerClient::Dispatch, userId, this, mode, period);
        Entry& entry = mTimers[userId];
        entry = Entry{userId, timer, handler};
        TimerManager::SetTimerUserData(timer, &entry);
    }

    void StopTimer(int32_t userId) {
        auto it = mTimers.find(userId);
        if (it == mTimers.end()) {
            return;
        }
        Timer* timer = it->second.timer;
        mTimers.erase(it);
        GetTimerManager()->RemoveTimer(timer);
    }

    void ResetTimer(int32_t userId, int32_t period) { TimerManager::ResetTimer(Find(userId, 171), period); }
    void SuspendTimer(int32_t userId, bool suspended) { TimerManager::SuspendTimer(Find(userId, 186), suspended); }

    bool HasTimer(int32_t userId) const { return mTimers.count(userId) != 0; }
    int32_t GetCurrentUserId() const { return mCurrentUserId; }

private:
    static constexpr const char* kPath = "..\\..\\VSTFramework\\Source\\CoreFramework\\Core\\TimerClient";

    struct Entry {
        int32_t userId;
        Timer* timer;
        Handler handler;
    };

    Timer* Find(int32_t userId, int line) const {
        auto it = mTimers.find(userId);
        if (it == mTimers.end()) {
            throw BadTimerUserId(kPath, line);
        }
        return it->second.timer;
    }

    static void Dispatch(Timer* timer, int32_t userId, void* client, uint32_t /*elapsed*/) {
        auto* self = static_cast<TimerClient*>(client);
        if (self == nullptr || self->mOwner == nullptr) {
            return;
        }
        auto* entry = static_cast<Entry*>(TimerManager::GetTimerUserData(timer));
        T* owner = self->mOwner;
        Handler handler = entry != nullptr ? entry->handler : nullptr;
        self->mCurrentUserId = userId;
        if (handler != nullptr) {
            (owner->*handler)();
        }
    }

    T* mOwner;
    std::map<int32_t, Entry> mTimers;
    int32_t mCurrentUserId;
};
