#include "platform/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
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

bool WriteFileSafely(const std::string& path, const std::string& data) {
    std::vector<char> temporary(path.begin(), path.end());
    const std::string suffix = ".tmpXXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // mkostemp makes the file private; keep the mode of the file we replace,
    // or give a new file the usual readable mode.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    bool ok = WriteAll(fd, data.data(), data.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temporary.data(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temporary.data());
    }
    return ok;
}

bool CreateOneDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Platform
