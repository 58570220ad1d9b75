#pragma once
// The edition's default-settings file, "<name>.default" in the directory that
// the per-user settings store holds as the unnamed value of the key
// "Software\Halvane Audio Works\Default Settings". The directory is read anew
// for every file operation. GUI or host threads, never the audio thread. No
// exception leaves these functions: failure is the false result.

#include <cstddef>
#include <string>

// A settings text is some kilobytes; a settings file (default settings or one
// the user chose) above this is refused unread.
inline constexpr size_t kMaxSettingsFileBytes = 4 * 1024 * 1024;

extern const char* const kDefaultSettingsKey;        // "Software\Halvane Audio Works\Default Settings"
extern const char* const kDefaultSettingsExtension;  // ".default"

// False when the store, the key or the value is missing (or the value is
// longer than 2047 bytes). An empty value still counts as a directory. The
// value is taken up to its first zero byte.
bool GetDefaultSettingsDir(std::string& directory);

// directory + "/" + name + ".default".
std::string DefaultSettingsPath(const char* directory, const char* name);

// False without a directory, for a name that is not a plain file name
// (empty, ".", "..", or holding '/' or a zero byte), or when the file cannot
// be read whole. A file that is not a regular file (it is never opened), is
// larger than kMaxSettingsFileBytes or cannot be read is reported to
// the user (ReportSettingsFileProblem); so is a settings store refused the
// same way. An empty file gives a text of one zero character.
bool ReadDefaultSettingsFile(const char* name, std::string& text);

// Writes the text's characters (no terminating zero), replacing the file
// safely. When that fails, the directory itself is created (one level) and
// the write tried once more. False without a directory, for an unusable
// name, or when the second attempt fails too.
bool WriteDefaultSettingsFile(const char* name, const std::string& text);
