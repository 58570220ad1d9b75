/*
 * Blocks SIGPIPE for the calling thread only and records the previous mask and whether a SIGPIPE
 * was already pending. The destructor takes back a SIGPIPE raised while it lived, then restores
 * the mask.
 */
#include "platform/x11/X11BrokenPipeGuard.h"

#include <pthread.h>

#include <ctime>

namespace Platform {

namespace {

sigset_t BrokenPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool IsPending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

X11BrokenPipeGuard::X11BrokenPipeGuard() {
    const sigset_t pipe = BrokenPipe();
    pthread_sigmask(SIG_BLOCK, &pipe, &mPrevious);
    mBlockedAlready = sigismember(&mPrevious, SIGPIPE) == 1;
    if (!mBlockedAlready) mPendingAlready = IsPending();
}

X11BrokenPipeGuard::~X11BrokenPipeGuard() {
    if (mBlockedAlready) return;
    if (!mPendingAlready && IsPending()) {
        const sigset_t pipe = BrokenPipe();
        // A zero timeout makes sigtimedwait take the pending SIGPIPE without waiting.
        const timespec now{};
        sigtimedwait(&pipe, nullptr, &now);  // our write raised it: taken back, not delivered
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
}

}  // namespace Platform
