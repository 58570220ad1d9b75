#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/FakeClock.h"

TEST(Clock, MonotonicClockNeverGoesBackAndTruncatesTo32Bits) {
    const uint64_t first = GetTickCount64();
    const uint64_t second = GetTickCount64();
    EXPECT_LE(first, second);
    const uint64_t wide = GetTickCount64();
    const uint32_t narrow = GetTickCount();
    // The narrow read comes later, so it is at most a little past the wide one.
    EXPECT_LT(static_cast<uint32_t>(narrow - static_cast<uint32_t>(wide)), 1000u);
}

TEST(Clock, FakeSourceDrivesBothCountsAcrossTheWrap) {
    struct Case {
        uint64_t milliseconds;
        uint32_t narrow;
    };
    const Case cases[] = {
        {0, 0},
        {0xFFFFFFFFull, 0xFFFFFFFFu},
        {0x100000000ull, 0},  // the 32-bit count wraps, the 64-bit one goes on
        {0x100000005ull, 5},
        {0x300000007ull, 7},
    };
    FakeClock clock;
    for (const Case& c : cases) {
        clock.SetMilliseconds(c.milliseconds);
        EXPECT_EQ(GetTickCount64(), c.milliseconds);
        EXPECT_EQ(GetTickCount(), c.narrow) << c.milliseconds;
    }
}

TEST(Clock, ClearingTheFakeSourceRestoresTheMonotonicClock) {
    {
        FakeClock clock(5);
        EXPECT_EQ(GetTickCount64(), 5u);
    }
    const uint64_t before = GetTickCount64();
    EXPECT_GE(GetTickCount64(), before);
    EXPECT_NE(before, 5u);
}
