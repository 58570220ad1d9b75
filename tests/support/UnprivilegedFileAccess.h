#pragma once
// While it lives, the calling thread's file access is checked as an ordinary
// user's, also when the tests run as root: a root test run would otherwise
// read a file whose permission bits forbid it. Only the filesystem ids of
// this thread change (setfsuid), nothing else of the process.

#include <sys/fsuid.h>
#include <unistd.h>

class UnprivilegedFileAccess {
public:
    static constexpr unsigned kNobody = 65534;

    UnprivilegedFileAccess() {
        if (::geteuid() != 0) {
            return;  // permission bits already apply
        }
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
        mSwitched = true;
    }
    ~UnprivilegedFileAccess() {
        if (mSwitched) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    bool mSwitched = false;
};
