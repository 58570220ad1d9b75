#pragma once
// The per-user settings store, standing in for the registry: named string
// values under keys such as "Software\Halvane Audio Works\Default Settings"
// (key names are kept exactly, backslashes included). The unnamed ("default")
// value of a key has the empty value name.
//
// The store is one text file, by default
// $XDG_CONFIG_HOME/Halvane Audio Works/registry.txt (~/.config when the
// variable is unset or empty). Format, one entry per line:
//     [key]
//     name=value
// where backslash, line breaks and '=' inside names and values are escaped as
// \\, \n, \r and \=, and a name starting with '[' gets a backslash first so
// that its line never reads as a header. Lines that do not parse are ignored
// on reading.
//
// Every call reads the file anew; a change rewrites it through a temporary
// file and a rename, so a reader never sees a half-written store. The file is
// shared by every plug-in of every host of the user: each change holds an
// advisory lock on the file "<store>.lock" beside it across the whole
// read-modify-rename, so writers in other processes, other plug-in libraries
// and other threads never lose each other's entries. A store that is a
// symbolic link is written through to its target; one the user has made
// read-only is not changed (ReadStatus::ReadOnly). Not for the audio thread.
// No exception leaves these functions (except std::bad_alloc).
//
// The store holds a few short values: a file larger than kMaxStoreBytes, or
// one that is not a regular file (a named pipe, a folder), is refused without
// being opened or parsed. Only a missing store counts as empty: one that
// exists but cannot be read is never replaced, so a write then fails and
// every entry in it stays. The optional status tells callers why a call
// failed (ReadStatus::Ok when the file itself was fine).

#include <cstddef>
#include <string>

#include "platform/FileIO.h"

namespace Platform {

class SettingsStore {
public:
    // A store in the given file.
    explicit SettingsStore(std::string path);

    // The store of the current user (path from the environment, see above).
    static SettingsStore ForCurrentUser();
    static std::string CurrentUserPath();

    static constexpr size_t kMaxStoreBytes = 1024 * 1024;

    const std::string& GetPath() const { return mPath; }

    // False when the file, the key or the value does not exist, or the file
    // cannot be read.
    bool GetValue(const std::string& key, const std::string& name, std::string& value,
                  ReadStatus* status = nullptr) const;
    // Creates the store's folder (one level) and file as needed. False when
    // the key holds a line break, the existing file cannot be read, the lock
    // cannot be taken, the store would grow past kMaxStoreBytes (which its
    // reader refuses), or the file cannot be written.
    bool SetValue(const std::string& key, const std::string& name, const std::string& value,
                  ReadStatus* status = nullptr) const;
    // True when the value is gone afterwards; false when the existing file
    // cannot be read or written.
    bool DeleteValue(const std::string& key, const std::string& name, ReadStatus* status = nullptr) const;

private:
    std::string mPath;
};

}  // namespace Platform
