/*
 * Tests a recursive mutex wrapper whose lock calls report a LockOutcome rather than a bare success
 * flag. The owning thread may lock again, and other threads see Busy until every one of its locks
 * has been released. Unlock answers false for a caller that does not own the mutex. A mutex left
 * locked by a thread that has ended passes to the next locker as Abandoned. IsHeld tells which
 * outcomes leave the caller holding the lock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/RecursiveMutex.h"

using Platform::LockOutcome;
using Platform::RecursiveMutex;

TEST(RecursiveMutex, OwnerMayLockAgainOthersAreBusyUntilTheLastUnlock) {
    RecursiveMutex mutex;
    EXPECT_EQ(mutex.Lock(), LockOutcome::Taken);
    EXPECT_EQ(mutex.TryLock(), LockOutcome::Taken);
    LockOutcome other = LockOutcome::Taken;
    // The owner has locked twice here, so a try from a second thread must report Busy rather than
    // wait.
    std::thread([&] { other = mutex.TryLock(); }).join();
    EXPECT_EQ(other, LockOutcome::Busy);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    // After two unlocks match the two locks, another thread can take the mutex; it unlocks again
    // so the mutex is free when the test ends.
    std::thread([&] {
        other = mutex.TryLock();
        mutex.Unlock();
    }).join();
    EXPECT_EQ(other, LockOutcome::Taken);
}

TEST(RecursiveMutex, UnlockWithoutOwningIsRefused) {
    RecursiveMutex mutex;
    EXPECT_FALSE(mutex.Unlock());
    mutex.Lock();
    bool otherUnlocked = true;
    std::thread([&] { otherUnlocked = mutex.Unlock(); }).join();
    EXPECT_FALSE(otherUnlocked);
    EXPECT_TRUE(mutex.Unlock());
}

TEST(RecursiveMutex, AbandonedMutexGoesToTheNextLockerWithNotice) {
    RecursiveMutex mutex;
    // The thread ends while still holding the lock and never unlocks it.
    std::thread([&] { mutex.Lock(); }).join();
    EXPECT_EQ(mutex.TryLock(), LockOutcome::Abandoned);
    // An Abandoned lock is held by the new caller, so that caller's Unlock succeeds, and the next
    // Lock reports plain Taken.
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(mutex.Lock(), LockOutcome::Taken);
    mutex.Unlock();
}

TEST(RecursiveMutex, IsHeldOutcomes) {
    EXPECT_TRUE(Platform::IsHeld(LockOutcome::Taken));
    EXPECT_TRUE(Platform::IsHeld(LockOutcome::Abandoned));
    EXPECT_FALSE(Platform::IsHeld(LockOutcome::Busy));
    EXPECT_FALSE(Platform::IsHeld(LockOutcome::Failed));
}
