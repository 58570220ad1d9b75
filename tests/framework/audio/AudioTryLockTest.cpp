#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "framework/audio/AudioTryLock.h"

namespace {

// The audio side never waits: a held lock makes its try fail at once, and a
// released one (also by an exception) lets the next try through.
TEST(AudioTryLock, TryFailsWhileHeldAndSucceedsOnceReleased) {
    AudioTryLock lock;
    {
        const AudioTryLock::Try first(lock);
        EXPECT_TRUE(first.IsHeld());
        const AudioTryLock::Try second(lock);
        EXPECT_FALSE(second.IsHeld());
    }
    try {
        const AudioTryLock::Hold hold(lock);
        EXPECT_FALSE(AudioTryLock::Try(lock).IsHeld());
        throw std::runtime_error("rebuild failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(AudioTryLock::Try(lock).IsHeld());
}

// A host thread's rebuild and the audio thread's use never overlap, and what one
// holder wrote is what the next one reads.
TEST(AudioTryLock, HolderAndTryingThreadNeverOverlap) {
    AudioTryLock lock;
    int guarded = 0;  // plain data: only touched under the lock
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            const AudioTryLock::Try pass(lock);
            if (pass.IsHeld()) {
                guarded += 1;
                guarded -= 1;
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const AudioTryLock::Hold hold(lock);
        guarded += 2;
        EXPECT_EQ(guarded % 2, 0);
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(guarded, 4000);
}

}  // namespace
