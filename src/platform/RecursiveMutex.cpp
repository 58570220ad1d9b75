#include "platform/RecursiveMutex.h"

#include <cerrno>
#include <new>

namespace Platform {

RecursiveMutex::RecursiveMutex() : mMutex(), mOwner(std::thread::id()), mDepth(0) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    // Robust: the C library hands a mutex whose owner thread ended to the
    // next locker with EOWNERDEAD instead of leaving it locked for ever.
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const int result = pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        throw std::bad_alloc();
    }
}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&mMutex); }

LockOutcome RecursiveMutex::Outcome(int result) {
    switch (result) {
        case 0:
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
            ++mDepth;
            return LockOutcome::Taken;
        case EOWNERDEAD:
            // We hold it now; mark it usable again for everyone after us. The
            // ended owner's depth no longer counts.
            pthread_mutex_consistent(&mMutex);
            mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
            mDepth = 1;
            return LockOutcome::Abandoned;
        case EBUSY: return LockOutcome::Busy;
        default: return LockOutcome::Failed;
    }
}

LockOutcome RecursiveMutex::TryLock() { return Outcome(pthread_mutex_trylock(&mMutex)); }

LockOutcome RecursiveMutex::Lock() { return Outcome(pthread_mutex_lock(&mMutex)); }

bool RecursiveMutex::Unlock() {
    if (mOwner.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        return false;
    }
    if (--mDepth == 0) {
        mOwner.store(std::thread::id(), std::memory_order_relaxed);
    }
    return pthread_mutex_unlock(&mMutex) == 0;
}

}  // namespace Platform
