#include "framework/plugin/HoldCount.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(HoldCountTest, NestsAndNeverGoesBelowZero) {
    HoldCount count;
    count.Lower();
    EXPECT_EQ(count.Get(), 0);
    count.Raise();
    count.Raise();
    count.Lower();
    EXPECT_TRUE(count.IsHeld());
    count.Lower();
    count.Lower();
    EXPECT_EQ(count.Get(), 0);
}

TEST(HoldCountTest, ScopeLowersOnException) {
    HoldCount count;
    try {
        HoldScope hold(count);
        EXPECT_EQ(count.Get(), 1);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count.Get(), 0);
}

// Two threads raising and lowering at once must leave the count at 0: a lost
// update would hold back every later host notification.
TEST(HoldCountTest, ConcurrentRaiseAndLowerLoseNoUpdate) {
    HoldCount count;
    auto work = [&count] {
        for (int i = 0; i < 100000; ++i) {
            HoldScope hold(count);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(count.Get(), 0);
}

}  // namespace
