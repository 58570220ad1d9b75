#pragma once
// Whole-file reading and safe whole-file writing. Any thread except the audio
// thread (these allocate and do I/O). No exception leaves them: failure is
// the false result.

#include <string>

namespace Platform {

// Reads the whole regular file at path into text (replacing it). False when
// the file cannot be opened or read completely; text is then unchanged.
bool ReadWholeFile(const std::string& path, std::string& text);

// Writes data to path so that readers see either the old or the new file,
// never a part: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over path. False (and no file left behind) when
// any step fails, e.g. because the folder does not exist.
bool WriteFileSafely(const std::string& path, const std::string& data);

// Creates one directory level (its parent must exist). True when it was
// created or already is a directory.
bool CreateOneDirectory(const std::string& path);

}  // namespace Platform
