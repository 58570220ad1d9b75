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
// holder wrote is what the next one reads; with the asymmetric barrier (where
// the system offers it) and with full fences on both sides.
TEST(AudioTryLock, HolderAndTryingThreadNeverOverlap) {
    for (const bool asymmetric : {true, false}) {
        AudioTryLock lock(asymmetric);
        int guarded = 0;  // plain data: only touched under the lock
        std::atomic<int> audioPasses{0};
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                const AudioTryLock::Try pass(lock);
                if (pass.IsHeld()) {
                    const int seen = guarded;
                    guarded = -1;  // a holder meeting this has overlapped the audio thread
                    guarded = seen;
                    audioPasses.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
        while (audioPasses.load() == 0) std::this_thread::yield();  // both threads are running
        int overlaps = 0;
        for (int i = 0; i < 2000; ++i) {
            const AudioTryLock::Hold hold(lock);
            if (guarded != 2 * i) ++overlaps;
            guarded = 2 * i + 1;
            guarded += 1;
        }
        stop.store(true);
        audio.join();
        EXPECT_EQ(overlaps, 0) << asymmetric;
        EXPECT_EQ(guarded, 4000) << asymmetric;
    }
}

}  // namespace
