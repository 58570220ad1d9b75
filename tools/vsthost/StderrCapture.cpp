/*
 * Redirects file descriptor 2 into an unlinked temporary file and reads it back when Finish
 * restores the saved descriptor. The destructor calls Finish, and any call after the first returns
 * an empty string. ExpectedMessageNote turns the caught text into one line.
 */
#include "tools/vsthost/StderrCapture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace VstHost {

StderrCapture::StderrCapture() : mSaved(-1), mFile(-1) {
    // Flushes stdio first, so text buffered before the capture still goes to the old standard
    // error.
    std::fflush(stderr);
    char path[] = "/tmp/kvl-vsthost-stderr-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        return;
    }
    // The file stays reachable through its descriptor and disappears once that descriptor is
    // closed.
    unlink(path);
    const int saved = dup(STDERR_FILENO);
    if (saved < 0 || dup2(file, STDERR_FILENO) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        close(file);
        return;
    }
    mSaved = saved;
    mFile = file;
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
    if (mFile < 0) {
        return {};
    }
    std::fflush(stderr);
    dup2(mSaved, STDERR_FILENO);
    close(mSaved);
    std::string text;
    char buffer[4096];
    // Descriptor 2 shares this file's offset, which the writes moved to the end, so it is rewound
    // before reading.
    if (lseek(mFile, 0, SEEK_SET) == 0) {
        for (ssize_t n = read(mFile, buffer, sizeof buffer); n > 0; n = read(mFile, buffer, sizeof buffer)) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(mFile);
    mFile = -1;
    mSaved = -1;
    return text;
}

std::string ExpectedMessageNote(const std::string& written, const std::string& what) {
    std::string joined;
    std::size_t start = 0;
    // "bad size\n\nusing defaults\n" becomes "bad size / using defaults"; lines holding only
    // spaces, tabs or \r are dropped.
    while (start < written.size()) {
        std::size_t end = written.find('\n', start);
        if (end == std::string::npos) {
            end = written.size();
        }
        const std::string line = written.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            joined += (joined.empty() ? "" : " / ") + line;
        }
        start = end + 1;
    }
    return joined.empty() ? std::string() : "expected: the plug-in's message on " + what + ": " + joined;
}

}  // namespace VstHost
