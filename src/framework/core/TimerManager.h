#pragma once
// Tick timers of one plug-in instance.
//
// `Tick` (called by the UI root's idle) fires every due timer, newest first.
// A periodic timer (mode 0) fires first at start + period and then whenever at
// least a period has passed since it last fired (a late idle fires it once,
// not once per missed period); a one-shot timer (mode 1) fires once after its
// period and again only after `ResetTimer`; other modes never fire.
//
// Times are kept in 64-bit ticks (GetTicks64), so timers keep running when the
// 32-bit millisecond clock wraps.
//
// Threads: GUI thread only; no lock. `Tick` must not be called from a timer
// callback (a nested call returns at once).
// Ownership: the manager owns its timer records. Removal during a tick only
// marks the timer; it is freed when the tick ends, so a callback may remove any
// timer, including its own, and its owner may delete itself.
// Failures: a callback's exception is caught and ignored by `Tick`;
// `RemoveTimer` of a timer the manager does not hold throws BadTimer.

#include <cstdint>

#include "framework/core/AppFrameException.h"

struct Timer;

// elapsed = current tick - the timer's start tick (ticks since it was added or
// last reset).
using TimerCallback = void (*)(Timer* timer, int32_t userId, void* client, uint32_t elapsed);

struct Timer {
    static constexpr uint32_t kRemovalPending = 1;

    Timer* next = nullptr;
    uint32_t flags = 0;
    TimerCallback callback = nullptr;
    void* client = nullptr;
    int32_t userId = 0;
    void* userData = nullptr;
    int32_t mode = 0;       // 0 periodic, 1 one-shot
    int32_t period = 0;     // ticks
    uint64_t start = 0;     // tick of AddTimer or the last ResetTimer
    uint64_t lastFire = 0;  // tick of the last firing (start when added or reset)
    int32_t fireCount = 0;
    bool suspended = false;
};

class TimerManager {
public:
    static constexpr int32_t kPeriodic = 0;
    static constexpr int32_t kOneShot = 1;

    class BadTimer : public AppFrame::Exception {
    public:
        BadTimer(const char* path, int line) : AppFrame::Exception(path, line) {}
    };

    TimerManager() = default;
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;
    // Frees the remaining timers without calling them.
    virtual ~TimerManager();

    Timer* AddTimer(TimerCallback callback, int32_t userId, void* client, int32_t mode, int32_t period);
    // Null does nothing. During a tick the timer is marked, no longer fires and
    // is freed when the tick ends.
    void RemoveTimer(Timer* timer);
    static void SuspendTimer(Timer* timer, bool suspended);
    // New period; start = last fire = now; fire count 0. Suspension unchanged.
    static void ResetTimer(Timer* timer, int32_t period);
    static void SetTimerUserData(Timer* timer, void* userData);
    static void* GetTimerUserData(const Timer* timer);

    void Tick();

    int32_t GetTimerCount() const { return mCount; }

private:
    void FreeMarkedTimers();

    Timer* mTimers = nullptr;
    int32_t mCount = 0;
    bool mRemovalPending = false;
    bool mDispatching = false;
};
