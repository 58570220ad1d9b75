/*
 * Maps the mutex interface onto Platform::RecursiveMutex, judging each outcome with
 * Platform::IsHeld.
 */
#include "framework/system/PlatformMutex.h"

bool CountsAsTaken(Platform::LockOutcome outcome) { return Platform::IsHeld(outcome); }

bool Win32Mutex::Lock(bool tryOnly) { return CountsAsTaken(tryOnly ? mHandle.TryLock() : mHandle.Lock()); }

void Win32Mutex::Unlock() { mHandle.Unlock(); }

PlatformMutex* CreatePlatformMutex() { return new Win32Mutex(); }
