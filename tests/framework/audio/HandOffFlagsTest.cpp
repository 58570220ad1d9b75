#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/audio/HandOffFlags.h"

namespace {

TEST(HandOffFlags, NewSlotIsFreeAndFlagsFlipOnlyFromTheRightState) {
    HandOffFlags f;
    EXPECT_EQ(f.GetA(), 0);
    EXPECT_EQ(f.GetB(), 1);
    EXPECT_TRUE(f.IsFree());
    EXPECT_FALSE(f.IsFull());
    f.Release();  // free: the reader changes nothing
    EXPECT_TRUE(f.IsFree());
    f.MarkFull();
    EXPECT_TRUE(f.IsFull());
    EXPECT_EQ(f.GetB(), 0);
    f.MarkFull();  // full: the writer changes nothing
    EXPECT_EQ(f.GetB(), 0);
    f.Release();
    EXPECT_TRUE(f.IsFree());
    EXPECT_EQ(f.GetA(), 1);
    f.MarkFull();
    EXPECT_TRUE(f.IsFull());
    EXPECT_EQ(f.GetB(), 1);
}

TEST(HandOffFlags, ReleaseGuardReleasesFullSlotAlsoOnUnwinding) {
    HandOffFlags f;
    f.MarkFull();
    try {
        HandOffFlags::ReleaseGuard guard(&f);
        throw std::runtime_error("draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(f.IsFree());
    { HandOffFlags::ReleaseGuard none(nullptr); }
    { HandOffFlags::ReleaseGuard onFree(&f); }
    EXPECT_TRUE(f.IsFree());  // a free slot stays free
}

// One writer fills a buffer, one reader checks it: every handed-over buffer
// arrives whole (run under ThreadSanitizer this also checks the ordering).
TEST(HandOffFlags, BuffersCrossThreadsWhole) {
    HandOffFlags f;
    std::vector<int> buffer(64, 0);
    constexpr int kRounds = 2000;
    std::thread writer([&] {
        for (int round = 1; round <= kRounds;) {
            if (f.IsFree()) {
                for (auto& v : buffer) v = round;
                f.MarkFull();
                ++round;
            } else {
                std::this_thread::yield();
            }
        }
    });
    int received = 0;
    while (received < kRounds) {
        if (f.IsFull()) {
            HandOffFlags::ReleaseGuard guard(&f);
            ++received;
            for (int v : buffer) ASSERT_EQ(v, received);
        } else {
            std::this_thread::yield();
        }
    }
    writer.join();
}

}  // namespace
