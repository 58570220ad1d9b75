/*
 * Finds, reads and writes an edition's default-settings file. Each read or write first checks that
 * the name is a plain file name. Then it reads the directory from the per-user settings store and
 * joins the two into directory/name.default before touching the file. Read refusals from the store
 * or the file go to ReportSettingsFileProblem, and memory exhaustion is caught, so callers only
 * ever see a boolean.
 */
#include "framework/system/DefaultSettings.h"

#include <cstring>
#include <new>

#include "framework/system/SettingsFileProblem.h"
#include "platform/FileIO.h"
#include "platform/SettingsStore.h"

const char* const kDefaultSettingsKey = "Software\\Halvane Audio Works\\Default Settings";
const char* const kDefaultSettingsExtension = ".default";

namespace {

constexpr size_t kDirectoryBufferSize = 2048;

// Only a bare name passes: null, empty, "." and ".." are refused, and a '/' would point the name
// into another directory.
bool IsPlainFileName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    return std::strchr(name, '/') == nullptr;
}

// The file's path, or false when there is no directory or the name is unusable.
bool ResolvePath(const char* name, std::string& directory, std::string& path) {
    // The name is checked before the store is read, so a bad name never reads the store or raises
    // a store report.
    if (!IsPlainFileName(name) || !GetDefaultSettingsDir(directory)) {
        return false;
    }
    path = DefaultSettingsPath(directory.c_str(), name);
    return true;
}

}  // namespace

bool GetDefaultSettingsDir(std::string& directory) {
    try {
        std::string value;
        const Platform::SettingsStore store = Platform::SettingsStore::ForCurrentUser();
        Platform::ReadStatus status = Platform::ReadStatus::Ok;
        // status starts as Ok, which ReportSettingsFileProblem ignores, so a failed read that sets
        // no status raises no alert.
        if (!store.GetValue(kDefaultSettingsKey, "", value, &status)) {
            ReportSettingsFileProblem(store.GetPath(), status);
            return false;
        }
        // The limit is checked on the full stored length, before the cut at a zero byte below.
        if (value.size() >= kDirectoryBufferSize) {
            return false;
        }
        // With no zero byte, find gives npos and substr keeps the whole value.
        directory = value.substr(0, value.find('\0'));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string DefaultSettingsPath(const char* directory, const char* name) {
    return std::string(directory != nullptr ? directory : "") + "/" + (name != nullptr ? name : "") +
           kDefaultSettingsExtension;
}

bool ReadDefaultSettingsFile(const char* name, std::string& text) {
    try {
        std::string directory;
        std::string path;
        if (!ResolvePath(name, directory, path)) {
            return false;
        }
        std::string contents;
        const Platform::ReadStatus status = Platform::ReadFileUpTo(path, contents, kMaxSettingsFileBytes);
        // Every non-Ok status is passed on; the reporter itself drops Missing, so an absent file
        // fails silently.
        if (status != Platform::ReadStatus::Ok) {
            ReportSettingsFileProblem(path, status);
            return false;
        }
        // An empty file gives one '\0' character rather than an empty string.
        text = contents.empty() ? std::string(1, '\0') : contents;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WriteDefaultSettingsFile(const char* name, const std::string& text) {
    try {
        std::string directory;
        std::string path;
        if (!ResolvePath(name, directory, path)) {
            return false;
        }
        Platform::WriteStatus written = Platform::WriteStatus::Ok;
        if (Platform::WriteFileSafely(path, text, &written)) {
            return true;
        }
        // Only a read-only refusal is reported (as the read status ReadOnly) and not retried; any
        // other failure is treated as a possibly missing directory.
        if (written == Platform::WriteStatus::ReadOnly) {
            ReportSettingsFileProblem(path, Platform::ReadStatus::ReadOnly);
            return false;
        }
        // Only one directory level is created; if its parent is missing too, both calls fail and
        // the result is false.
        return Platform::CreateOneDirectory(directory) && Platform::WriteFileSafely(path, text);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
