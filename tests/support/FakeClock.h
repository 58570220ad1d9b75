#pragma once
// Replaces the millisecond clock for the lifetime of the object, so timer and
// tick code can be driven to exact times (also across the 32-bit wrap).
// One FakeClock at a time; restores the monotonic clock when destroyed.

#include <cstdint>

class FakeClock {
public:
    explicit FakeClock(uint64_t milliseconds = 0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void SetMilliseconds(uint64_t milliseconds);
    void Advance(uint64_t milliseconds);
    // Sets the clock to the first millisecond of the given 64-bit tick.
    void SetTicks(uint64_t ticks) { SetMilliseconds(ticks * 17u); }
    uint64_t GetMilliseconds() const;
};
