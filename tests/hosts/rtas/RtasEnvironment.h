#pragma once
// Environment scopes for the RTAS tests: the editions' settings store in a
// folder of its own, and no display (the view then opens headless whatever
// window the port names).

#include <stdlib.h>

#include <filesystem>
#include <string>

class EnvironmentVariableScope {
public:
    // value null: the variable is removed while the scope lives.
    EnvironmentVariableScope(const char* name, const char* value) : mName(name) {
        const char* old = getenv(name);
        mHadOld = old != nullptr;
        if (mHadOld) mOld = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariableScope() {
        if (mHadOld) {
            setenv(mName.c_str(), mOld.c_str(), 1);
        } else {
            unsetenv(mName.c_str());
        }
    }
    EnvironmentVariableScope(const EnvironmentVariableScope&) = delete;
    EnvironmentVariableScope& operator=(const EnvironmentVariableScope&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHadOld = false;
};

class ConfigHome {
public:
    ConfigHome() : mDir(MakeDir()), mVariable("XDG_CONFIG_HOME", mDir.c_str()) {}
    ~ConfigHome() {
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

private:
    static std::string MakeDir() {
        char pattern[] = "/tmp/kvl_rtas_config_XXXXXX";
        const char* dir = mkdtemp(pattern);
        return dir != nullptr ? dir : "/tmp/kvl_rtas_config";
    }
    std::string mDir;
    EnvironmentVariableScope mVariable;
};

class NoDisplay {
public:
    NoDisplay() : mVariable("DISPLAY", nullptr) {}

private:
    EnvironmentVariableScope mVariable;
};
