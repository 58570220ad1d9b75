/*
 * Keeps the timers in an intrusive singly linked list, newest at the front, and fires the due ones
 * from Tick. While Tick walks the list, RemoveTimer only flags the timer and sets mRemovalPending;
 * FreeMarkedTimers unlinks and frees the flagged ones after the walk, so the walk's next pointers
 * stay valid.
 */
#include "framework/core/TimerManager.h"

#include "framework/core/IntrusiveList.h"
#include "framework/core/Ticks.h"

namespace {
constexpr const char* kTimerPath = "VSTFramework\\Source\\CoreFramework\\Core\\TimerManager";
}  // namespace

TimerManager::~TimerManager() {
    while (mTimers != nullptr) {
        Timer* timer = mTimers;
        mTimers = timer->next;
        delete timer;
    }
}

Timer* TimerManager::AddTimer(TimerCallback callback, int32_t userId, void* client, int32_t mode, int32_t period) {
    auto* timer = new Timer{};
    timer->callback = callback;
    timer->client = client;
    timer->userId = userId;
    timer->mode = mode;
    timer->period = period;
    // lastFire starts equal to start, so the first firing comes one full period after the timer is
    // added.
    timer->start = GetTicks64();
    timer->lastFire = timer->start;
    IntrusiveList::PushFront(mTimers, timer);
    ++mCount;
    return timer;
}

void TimerManager::RemoveTimer(Timer* timer) {
    if (timer == nullptr) {
        return;
    }
    // The membership check comes before the dispatching branch, so an unknown timer throws even
    // during a tick.
    if (!IntrusiveList::Contains(mTimers, timer)) {
        throw BadTimer(kTimerPath, 250);
    }
    if (mDispatching) {
        timer->flags |= Timer::kRemovalPending;
        mRemovalPending = true;
        return;
    }
    IntrusiveList::Unlink(mTimers, timer);
    --mCount;
    delete timer;
}

void TimerManager::SuspendTimer(Timer* timer, bool suspended) {
    if (timer == nullptr) {
        return;
    }
    timer->suspended = suspended;
}

void TimerManager::ResetTimer(Timer* timer, int32_t period) {
    if (timer == nullptr) {
        return;
    }
    timer->period = period;
    timer->start = GetTicks64();
    timer->lastFire = timer->start;
    timer->fireCount = 0;
}

void TimerManager::SetTimerUserData(Timer* timer, void* userData) {
    if (timer == nullptr) {
        return;
    }
    timer->userData = userData;
}

void* TimerManager::GetTimerUserData(const Timer* timer) { return timer != nullptr ? timer->userData : nullptr; }

void TimerManager::Tick() {
    const uint64_t now = GetTicks64();
    if (mTimers == nullptr || mDispatching) {
        return;
    }
    mDispatching = true;
    for (Timer* t = mTimers; t != nullptr; t = t->next) {
        if (t->suspended || (t->flags & Timer::kRemovalPending) != 0 ||
            static_cast<int64_t>(now) < static_cast<int64_t>(t->lastFire) + t->period) {
            continue;
        }
        // A one-shot that has fired stays in the list but is skipped until ResetTimer sets
        // fireCount back to 0.
        if (t->mode == kOneShot && t->fireCount != 0) {
            continue;
        }
        if (t->mode != kPeriodic && t->mode != kOneShot) {
            continue;
        }
        t->fireCount = t->mode == kOneShot ? 1 : t->fireCount + 1;
        try {
            if (t->callback != nullptr) {
                t->callback(t, t->userId, t->client, static_cast<uint32_t>(now - t->start));
            }
        } catch (...) {
            // A failing timer must not stop the others.
        }
        t->lastFire = now;
        // t stays valid: removals during the walk are deferred.
    }
    mDispatching = false;
    if (mRemovalPending) {
        FreeMarkedTimers();
    }
}

void TimerManager::FreeMarkedTimers() {
    // Walks a pointer to the link itself, so unlinking the head and unlinking an inner node take
    // the same step.
    Timer** link = &mTimers;
    while (*link != nullptr) {
        Timer* t = *link;
        if ((t->flags & Timer::kRemovalPending) != 0) {
            *link = t->next;
            --mCount;
            delete t;
        } else {
            link = &t->next;
        }
    }
    mRemovalPending = false;
}
