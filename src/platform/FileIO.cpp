#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

namespace Platform {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

const char* DescribeReadStatus(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok: return "was read";
        case ReadStatus::Missing: return "does not exist";
        case ReadStatus::NotARegularFile: return "is not a regular file";
        case ReadStatus::TooLarge: return "is too large to be a settings file";
        case ReadStatus::Unreadable: return "cannot be read";
        case ReadStatus::ReadOnly: return "is read-only";
    }
    return "cannot be read";
}

ReadStatus ReadFileUpTo(const std::string& path, std::string& text, size_t maxBytes) {
    // Look before opening: opening a named pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadStatus::NotARegularFile;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return ReadStatus::TooLarge;
    }
    // Non-blocking and checked again, should the path have changed meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotARegularFile;
    }
    std::string result;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (got == 0) {
            break;
        }
        if (static_cast<size_t>(got) > maxBytes - result.size()) {
            ::close(fd);  // the file grew past the limit while being read
            return ReadStatus::TooLarge;
        }
        result.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    text.swap(result);
    return ReadStatus::Ok;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    return ReadFileUpTo(path, text, std::numeric_limits<size_t>::max()) == ReadStatus::Ok;
}

bool ResolveWriteTarget(const std::string& path, std::string& target) {
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;  // a file, a new name, or an error the write will meet
            return true;
        }
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            return false;  // vanished or grew meanwhile
        }
        const std::string next(link.data(), static_cast<size_t>(length));
        const size_t slash = current.rfind('/');
        if (next.empty() || next.front() == '/' || slash == std::string::npos) {
            current = next;
        } else {
            current = current.substr(0, slash + 1) + next;
        }
    }
    return false;
}

namespace {

// Whether the user has made the existing regular file read-only: no write bit
// at all (which even a privileged user should respect), or none for us.
bool IsReadOnly(const std::string& path, mode_t mode) {
    if ((mode & 0222) == 0) {
        return true;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM || errno == EROFS;
    }
    ::close(fd);
    return false;
}

// Tells the caller the status; true when it is Ok.
bool Finish(WriteStatus* status, WriteStatus value) {
    if (status != nullptr) {
        *status = value;
    }
    return value == WriteStatus::Ok;
}

}  // namespace

bool WriteFileSafely(const std::string& path, const std::string& data, WriteStatus* status) {
    std::string target;
    if (!ResolveWriteTarget(path, target)) {
        return Finish(status, WriteStatus::Failed);
    }
    // Keep the mode of the file we replace, or give a new file the usual
    // readable mode.
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return Finish(status, WriteStatus::Failed);
        }
        if (IsReadOnly(target, existing.st_mode)) {
            return Finish(status, WriteStatus::ReadOnly);
        }
        mode = existing.st_mode & 07777;
    }
    std::vector<char> temporary(target.begin(), target.end());
    const std::string suffix = ".tmpXXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Finish(status, WriteStatus::Failed);
    }
    ::fchmod(fd, mode);  // mkostemp makes the file private
    bool ok = WriteAll(fd, data.data(), data.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temporary.data(), target.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temporary.data());
    }
    return Finish(status, ok ? WriteStatus::Ok : WriteStatus::Failed);
}

bool CreateOneDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Platform
