#pragma once
// The VST effect's lock around its plug-in core: the audio thread only
// try-locks it (never blocks), the host's other threads wait for it.
// Recursive for its owning thread. A mutex whose owner thread ended without
// unlocking is taken by the next locker. A failed wait never counts as taken.

#include "platform/RecursiveMutex.h"

class PlatformMutex {
public:
    // Deleting through the base releases the mutex object.
    virtual ~PlatformMutex() = default;
    // tryOnly: answer at once, false when another thread holds it.
    // Otherwise wait without limit. True when the caller now holds it.
    virtual bool Lock(bool tryOnly) = 0;
    virtual void Unlock() = 0;
};

// Whether a wait's outcome leaves the mutex taken (Taken or Abandoned only).
bool CountsAsTaken(Platform::LockOutcome outcome);

class Win32Mutex : public PlatformMutex {
public:
    Win32Mutex() : mHandle() {}
    bool Lock(bool tryOnly) override;
    void Unlock() override;

private:
    Platform::RecursiveMutex mHandle;
};

// A new mutex, not held, owned by the caller.
PlatformMutex* CreatePlatformMutex();

// Holds a PlatformMutex for a scope, so an exception releases it too.
// tryOnly: the audio side's try-lock; check IsHeld() before touching guarded data.
class PlatformMutexHold {
public:
    PlatformMutexHold(PlatformMutex& mutex, bool tryOnly) : mMutex(mutex), mHeld(mutex.Lock(tryOnly)) {}
    ~PlatformMutexHold() {
        if (mHeld) mMutex.Unlock();
    }
    PlatformMutexHold(const PlatformMutexHold&) = delete;
    PlatformMutexHold& operator=(const PlatformMutexHold&) = delete;
    bool IsHeld() const { return mHeld; }

private:
    PlatformMutex& mMutex;
    bool mHeld;
};
