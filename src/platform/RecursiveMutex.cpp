#include "platform/RecursiveMutex.h"

#include <cerrno>
#include <new>

namespace Platform {

RecursiveMutex::RecursiveMutex() : mMutex() {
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
        return LockOutcome::Taken;
    case EOWNERDEAD:
        // We hold it now; mark it usable again for everyone after us.
        pthread_mutex_consistent(&mMutex);
        return LockOutcome::Abandoned;
    case EBUSY:
        return LockOutcome::Busy;
    default:
        return LockOutcome::Failed;
    }
}

LockOutcome RecursiveMutex::TryLock() { return Outcome(pthread_mutex_trylock(&mMutex)); }

LockOutcome RecursiveMutex::Lock() { return Outcome(pthread_mutex_lock(&mMutex)); }

bool RecursiveMutex::Unlock() { return pthread_mutex_unlock(&mMutex) == 0; }

}  // namespace Platform
