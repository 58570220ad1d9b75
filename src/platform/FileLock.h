#pragma once
// An exclusive advisory lock on a lock file, shared by every process and every
// module that locks the same file: each lock opens the file anew, and the
// lock belongs to that open file (flock), so two plug-in libraries in one
// host, or two threads, exclude each other as two processes do. Released
// when the object goes. Waits while another holder has it; holders keep it
// only for a short read-modify-write. Not for the audio thread.

#include <string>

namespace Platform {

class ExclusiveFileLock {
public:
    // Creates the lock file when needed (never through a symbolic link) and
    // waits for the lock. IsHeld() tells whether that worked; LastError()
    // is the errno of the failure (ENOENT: the folder does not exist).
    explicit ExclusiveFileLock(const std::string& lockPath);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    bool IsHeld() const { return mFd >= 0; }
    int LastError() const { return mError; }

private:
    int mFd = -1;
    int mError = 0;
};

}  // namespace Platform
