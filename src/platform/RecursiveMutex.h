#pragma once
// A recursive, process-local mutex with a non-blocking try-lock and a blocking
// lock. When a thread ends while it holds the mutex, the next locker takes it
// and learns that it was abandoned (the guarded data may be half-updated).
//
// Any thread may call; the same thread may lock again (recursively) and must
// unlock as often as it locked. TryLock never blocks and never allocates, so
// the audio thread may use it. Not copyable.

#include <pthread.h>

#include <atomic>
#include <thread>

namespace Platform {

enum class LockOutcome {
    Taken,      // the caller now holds the mutex
    Abandoned,  // taken, but the previous owner ended without unlocking
    Busy,       // another thread holds it (try-lock only)
    Failed      // the wait itself failed; the mutex is NOT held
};

// Whether an outcome leaves the caller holding the mutex.
constexpr bool IsHeld(LockOutcome outcome) {
    return outcome == LockOutcome::Taken || outcome == LockOutcome::Abandoned;
}

class RecursiveMutex {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    LockOutcome TryLock();
    LockOutcome Lock();
    // Releases one level of the caller's ownership; false when the caller does
    // not hold the mutex.
    bool Unlock();

private:
    LockOutcome Outcome(int result);

    pthread_mutex_t mMutex;
    // Kept by the owner so that a stranger's Unlock is refused before it
    // reaches the C library.
    std::atomic<std::thread::id> mOwner;
    int mDepth;  // touched only by the owner
};

}  // namespace Platform
