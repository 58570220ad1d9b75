/*
 * Exercises a PlatformMutex made by CreatePlatformMutex. Lock(false) blocks until the lock is
 * free, while Lock(true) only tries once. The owning thread may lock again recursively, and a
 * mutex left locked by a thread that has ended is still taken by the next blocking lock.
 * CountsAsTaken decides which LockOutcome values mean the caller now holds the lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "framework/system/PlatformMutex.h"

TEST(PlatformMutex, OnlyTakenOrAbandonedWaitsCountAsTaken) {
    using Platform::LockOutcome;
    EXPECT_TRUE(CountsAsTaken(LockOutcome::Taken));
    EXPECT_TRUE(CountsAsTaken(LockOutcome::Abandoned));
    EXPECT_FALSE(CountsAsTaken(LockOutcome::Busy));
    EXPECT_FALSE(CountsAsTaken(LockOutcome::Failed));
}

TEST(PlatformMutex, TryLockFailsAtOnceWhileAnotherThreadHoldsIt) {
    std::unique_ptr<PlatformMutex> mutex(CreatePlatformMutex());
    ASSERT_TRUE(mutex->Lock(false));
    ASSERT_TRUE(mutex->Lock(true));  // recursive for the owner
    bool otherGot = true;
    std::thread([&] { otherGot = mutex->Lock(true); }).join();
    EXPECT_FALSE(otherGot);
    // The owner locked twice, so after one Unlock it still holds the mutex and another thread's
    // try still fails; only the second Unlock frees it.
    mutex->Unlock();
    std::thread([&] { otherGot = mutex->Lock(true); }).join();
    EXPECT_FALSE(otherGot);  // still held once
    mutex->Unlock();
}

TEST(PlatformMutex, BlockingLockTakesAMutexAbandonedByItsEndedOwner) {
    std::unique_ptr<PlatformMutex> mutex(CreatePlatformMutex());
    // This thread ends while still holding the lock, which leaves the mutex abandoned for the
    // blocking Lock below.
    std::thread([&] { ASSERT_TRUE(mutex->Lock(false)); }).join();
    EXPECT_TRUE(mutex->Lock(false));
    mutex->Unlock();
    bool otherGot = false;
    std::thread([&] {
        otherGot = mutex->Lock(true);
        if (otherGot) {
            mutex->Unlock();
        }
    }).join();
    EXPECT_TRUE(otherGot);  // consistent again after the abandonment
}

TEST(PlatformMutex, BlockingLockWaitsForTheOwner) {
    std::unique_ptr<PlatformMutex> mutex(CreatePlatformMutex());
    ASSERT_TRUE(mutex->Lock(false));
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        taken = mutex->Lock(false);
        mutex->Unlock();
    });
    EXPECT_FALSE(taken.load());  // cannot have passed while we hold it
    mutex->Unlock();
    // Unlock must come before join, because the waiter stays blocked until then; joining first
    // would never return.
    waiter.join();
    EXPECT_TRUE(taken.load());
}
