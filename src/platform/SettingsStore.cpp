/*
 * Keeps string values named under section keys in one text file, as "[key]" header lines followed
 * by escaped "name=value" lines. Every call reads and parses the whole file afresh. SetValue and
 * DeleteValue first take the store's lock file, then change the parsed map and write it back whole
 * through Format and Save, so writers in any process take turns. GetValue takes no lock and relies
 * on writes replacing the file by rename.
 */
#include "platform/SettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "platform/FileLock.h"

namespace Platform {

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Backslash, newline, carriage return and '=' get a backslash, so "a=b" becomes "a\=b" and a value
// can neither end its line early nor split at the wrong separator.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=': out += "\\="; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone trailing backslash is kept as it is; any other escaped character stands for
        // itself except n and r, so "\[x" gives "[x".
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Position of the first '=' that is not escaped, or npos.
size_t FindSeparator(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // Skips the escaped character, so in "a\=b=c" the separator is the second '=' at index
            // 4, giving the name "a=b" and the value "c".
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string::npos;
}

Entries Parse(const std::string& text) {
    Entries entries;
    std::string key;
    bool haveKey = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Headers are tested before separators, so any line shaped "[...]" starts a section even
        // when it holds '='.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            key = line.substr(1, line.size() - 2);
            haveKey = true;
            continue;
        }
        const size_t separator = FindSeparator(line);
        // Lines before the first header and lines without an unescaped '=' are dropped; a later
        // duplicate of a key and name replaces the earlier one.
        if (!haveKey || separator == std::string::npos) {
            continue;
        }
        entries[{key, Unescape(line.substr(0, separator))}] = Unescape(line.substr(separator + 1));
    }
    return entries;
}

std::string Format(const Entries& entries) {
    std::string text;
    const std::string* currentKey = nullptr;
    for (const auto& [where, value] : entries) {
        // The map orders by key first, so all names of one key are adjacent and each header is
        // written once; currentKey points into the map, which outlives the loop.
        if (currentKey == nullptr || *currentKey != where.first) {
            text += "[" + where.first + "]\n";
            currentKey = &where.first;
        }
        // A name starting with '[' could make its line read as a section header.
        const std::string name = Escape(where.second);
        text += (name.empty() || name.front() != '[' ? name : "\\" + name) + "=" + Escape(value) + "\n";
    }
    return text;
}

ReadStatus Load(const std::string& path, Entries& entries) {
    std::string text;
    // Entries are left untouched unless the read succeeds.
    const ReadStatus status = ReadFileUpTo(path, text, SettingsStore::kMaxStoreBytes);
    if (status == ReadStatus::Ok) {
        entries = Parse(text);
    }
    return status;
}

void Tell(ReadStatus* status, ReadStatus value) {
    if (status != nullptr) {
        *status = value;
    }
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Empty for a bare file name or a file directly under the root, so Save then creates no
    // folder; "/a/b/f" gives "/a/b".
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

bool Save(const std::string& path, const Entries& entries, ReadStatus* status) {
    const std::string text = Format(entries);
    if (text.size() > SettingsStore::kMaxStoreBytes) {
        return false;  // every later read would refuse the store
    }
    WriteStatus written = WriteStatus::Ok;
    if (WriteFileSafely(path, text, &written)) {
        return true;
    }
    if (written == WriteStatus::ReadOnly) {
        Tell(status, ReadStatus::ReadOnly);
        return false;
    }
    const std::string folder = ParentFolder(path);
    // Any other failure may be a missing folder: one level is created and the write is tried once
    // more, this time without a status.
    return !folder.empty() && CreateOneDirectory(folder) && WriteFileSafely(path, text);
}

// Takes the lock that every writer of the store holds across its
// read-modify-rename, in a file beside the file the store's path leads to.
// With createFolder, a missing folder is created (one level) for it.
bool LockStore(const std::string& path, bool createFolder, std::optional<ExclusiveFileLock>& lock) {
    std::string target;
    if (!ResolveWriteTarget(path, target)) {
        return false;
    }
    // Built from the resolved target, so a link and the file it ends at share one lock: a link
    // leading to "/d/f" locks "/d/f.lock".
    const std::string lockPath = target + ".lock";
    lock.emplace(lockPath);
    // Only a missing folder is worth creating; after that the lock is opened once more in place.
    if (!lock->IsHeld() && lock->LastError() == ENOENT && createFolder) {
        const std::string folder = ParentFolder(target);
        if (!folder.empty() && CreateOneDirectory(folder)) {
            lock.emplace(lockPath);
        }
    }
    return lock->IsHeld();
}

// When the lock could not be taken: what the store file itself tells about
// why (a link loop, say), for the caller's report.
void TellWhyNotLocked(const std::string& path, ReadStatus* status) {
    Entries ignored;
    const ReadStatus found = Load(path, ignored);
    // A missing file is no reason, so the caller's status then stays as it was.
    if (found != ReadStatus::Ok && found != ReadStatus::Missing) {
        Tell(status, found);
    }
}

// A line break in a key would end its header line and split the section when read back.
bool IsValidKey(const std::string& key) { return key.find_first_of("\r\n") == std::string::npos; }

}  // namespace

SettingsStore::SettingsStore(std::string path) : mPath(std::move(path)) {}

std::string SettingsStore::CurrentUserPath() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME plus "/.config" is used, or
    // "/.config" alone when HOME is unset.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/Halvane Audio Works/registry.txt";
}

SettingsStore SettingsStore::ForCurrentUser() { return SettingsStore(CurrentUserPath()); }

bool SettingsStore::GetValue(const std::string& key, const std::string& name, std::string& value,
                             ReadStatus* status) const {
    Entries entries;
    const ReadStatus loaded = Load(mPath, entries);
    Tell(status, loaded);
    if (loaded != ReadStatus::Ok) {
        return false;
    }
    const auto found = entries.find({key, name});
    if (found == entries.end()) {
        return false;
    }
    value = found->second;
    return true;
}

bool SettingsStore::SetValue(const std::string& key, const std::string& name, const std::string& value,
                             ReadStatus* status) const {
    Tell(status, ReadStatus::Ok);
    if (!IsValidKey(key)) {
        return false;
    }
    std::optional<ExclusiveFileLock> lock;
    // The lock stays held until return, across load, change and save, so no change another writer
    // makes in between is lost.
    if (!LockStore(mPath, true, lock)) {
        TellWhyNotLocked(mPath, status);
        return false;
    }
    Entries entries;
    const ReadStatus loaded = Load(mPath, entries);
    // A missing file counts as an empty store, which the save below creates.
    if (loaded != ReadStatus::Ok && loaded != ReadStatus::Missing) {
        // Writing now would replace entries we could not read.
        Tell(status, loaded);
        return false;
    }
    entries[{key, name}] = value;
    return Save(mPath, entries, status);
}

bool SettingsStore::DeleteValue(const std::string& key, const std::string& name, ReadStatus* status) const {
    Tell(status, ReadStatus::Ok);
    std::optional<ExclusiveFileLock> lock;
    if (!LockStore(mPath, false, lock)) {
        if (lock.has_value() && lock->LastError() == ENOENT) {
            return true;  // no folder, so no store
        }
        TellWhyNotLocked(mPath, status);
        return false;
    }
    Entries entries;
    const ReadStatus loaded = Load(mPath, entries);
    // A missing store is success with status Ok, since the value is already absent.
    Tell(status, loaded == ReadStatus::Missing ? ReadStatus::Ok : loaded);
    if (loaded == ReadStatus::Missing) {
        return true;
    }
    if (loaded != ReadStatus::Ok) {
        return false;
    }
    // When nothing was erased, the file is not rewritten.
    if (entries.erase({key, name}) == 0) {
        return true;
    }
    return Save(mPath, entries, status);
}

}  // namespace Platform
