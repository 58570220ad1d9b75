// A write to a connection the other end has closed, as libxcb makes it when the X server
// dropped us: with the guard the writing thread gets EPIPE instead of a SIGPIPE that would
// end the process, the signal is not left pending, and the thread's mask is as it was.
#include "platform/x11/X11BrokenPipeGuard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsBlocked() {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, SIGPIPE) == 1;
}

bool IsPending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

TEST(X11BrokenPipeGuardTest, AWriteToAClosedConnectionFailsWithoutEndingTheProcess) {
    ASSERT_FALSE(IsBlocked());
    for (int round = 0; round < 2; ++round) {  // twice: the first raised signal is not left behind
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        close(ends[1]);
        ssize_t written = 0;
        int error = 0;
        {
            Platform::X11BrokenPipeGuard guard;
            EXPECT_TRUE(IsBlocked());
            const char byte = 'x';
            written = write(ends[0], &byte, 1);
            error = errno;
        }
        close(ends[0]);
        EXPECT_EQ(written, -1);
        EXPECT_EQ(error, EPIPE);
        EXPECT_FALSE(IsPending());
        EXPECT_FALSE(IsBlocked());
    }
}

TEST(X11BrokenPipeGuardTest, AThreadThatBlocksTheSignalItselfKeepsItBlocked) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    { Platform::X11BrokenPipeGuard guard; }
    EXPECT_TRUE(IsBlocked());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
