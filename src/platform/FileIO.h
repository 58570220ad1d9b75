#pragma once
// Whole-file reading and safe whole-file writing. Any thread except the audio
// thread (these allocate and do I/O). No exception leaves them: failure is
// the false result.

#include <cstddef>
#include <string>

namespace Platform {

// What a file read found.
enum class ReadStatus {
    Ok,
    Missing,          // no file (or folder) by that name
    NotARegularFile,  // a folder, named pipe, device or socket: never opened
    TooLarge,         // more bytes than the caller allows
    Unreadable,       // exists but cannot be opened or read (e.g. no permission)
    ReadOnly,         // found when writing: the user has made the file read-only
};

// What a write found.
enum class WriteStatus {
    Ok,
    ReadOnly,  // the file (or the target of its link) is read-only: left as it is
    Failed,    // could not be written: no folder, no permission there, disk full,
               // a link loop, or something other than a regular file in its place
};

// A short English phrase for a failed status ("is not a regular file", ...).
const char* DescribeReadStatus(ReadStatus status);

// Reads the whole regular file at path into text (replacing it) when it holds
// at most maxBytes bytes. The path is checked before it is opened and opened
// non-blocking, so a named pipe or device in its place is refused at once
// rather than waited on. On any status but Ok, text is unchanged.
ReadStatus ReadFileUpTo(const std::string& path, std::string& text, size_t maxBytes);

// ReadFileUpTo without a size limit; true when the status is Ok.
bool ReadWholeFile(const std::string& path, std::string& text);

// The file a write to path changes: path itself, or, when path is a symbolic
// link, the file its chain of links ends at (which need not exist yet). False
// for a chain that loops or is too long.
bool ResolveWriteTarget(const std::string& path, std::string& target);

// Writes data to path so that readers see either the old or the new file,
// never a part: the bytes go to a temporary file in the target's folder, which
// is flushed and then renamed over the target. A symbolic link at path is
// written through (the link stays, its target gets the new content). A
// regular file the user has made read-only (no write permission for us, or no
// write bit at all) is refused and left as it is. False (and no file left
// behind) when any step fails; the optional status tells why.
bool WriteFileSafely(const std::string& path, const std::string& data, WriteStatus* status = nullptr);

// Creates one directory level (its parent must exist). True when it was
// created or already is a directory.
bool CreateOneDirectory(const std::string& path);

}  // namespace Platform
