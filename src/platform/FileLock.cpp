#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace Platform {

ExclusiveFileLock::ExclusiveFileLock(const std::string& lockPath) {
    // Read-only is enough to lock; non-blocking so that a named pipe in the
    // lock file's place cannot make the open wait.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        mError = errno;
        return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            mError = errno;
            ::close(fd);
            return;
        }
    }
    mFd = fd;
}

ExclusiveFileLock::~ExclusiveFileLock() {
    if (mFd >= 0) {
        ::close(mFd);  // releases the lock
    }
}

}  // namespace Platform
