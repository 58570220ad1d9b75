#pragma once
// Keeps a write to a lost X connection from ending the process. A server that closes our
// connection (xkill, a window manager killing the client, the server going away) while
// libxcb writes to it raises SIGPIPE on the writing thread, whose default action ends the
// host. Changing the process's SIGPIPE disposition would change the host's state, so the
// guard blocks SIGPIPE for the calling thread only, for as long as it lives, takes back a
// SIGPIPE raised meanwhile, and restores the thread's mask. xcb then sees the lost
// connection as its error state, as on a read.
//
// Threads: the guard belongs to the thread that made it; one per call into xcb that may write.
#include <signal.h>

namespace Platform {

class X11BrokenPipeGuard {
public:
    X11BrokenPipeGuard();
    ~X11BrokenPipeGuard();
    X11BrokenPipeGuard(const X11BrokenPipeGuard&) = delete;
    X11BrokenPipeGuard& operator=(const X11BrokenPipeGuard&) = delete;

private:
    sigset_t mPrevious;
    bool mBlockedAlready = false;  // the thread had SIGPIPE blocked: nothing to do
    bool mPendingAlready = false;  // a SIGPIPE was pending before: not ours to take
};

}  // namespace Platform
