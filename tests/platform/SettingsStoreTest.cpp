#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("kvl-store-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }
    std::string StorePath() const { return (mRoot / "sub" / "registry.txt").string(); }
    fs::path mRoot;
};
}  // namespace

TEST_F(SettingsStore, ValuesRoundTripUnderExactKeys) {
    const Platform::SettingsStore store(StorePath());
    std::string value;
    EXPECT_FALSE(store.GetValue("K", "", value));
    const char* key = "Software\\Halvane Audio Works\\Recent Directories\\";
    const std::string tricky = "a=b\\c\nd\re";
    ASSERT_TRUE(store.SetValue(key, "KVL Multimeter", "/home/u/settings"));
    ASSERT_TRUE(store.SetValue(key, "odd=name\\", tricky));
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Default Settings", "", "/d"));
    ASSERT_TRUE(store.GetValue(key, "KVL Multimeter", value));
    EXPECT_EQ(value, "/home/u/settings");
    ASSERT_TRUE(store.GetValue(key, "odd=name\\", value));
    EXPECT_EQ(value, tricky);
    ASSERT_TRUE(store.GetValue("Software\\Halvane Audio Works\\Default Settings", "", value));
    EXPECT_EQ(value, "/d");
    EXPECT_FALSE(store.GetValue(key, "KVL Statistics", value));
    EXPECT_FALSE(store.GetValue("Software\\Halvane Audio Works", "KVL Multimeter", value));

    ASSERT_TRUE(store.SetValue(key, "KVL Multimeter", "/other"));
    ASSERT_TRUE(store.GetValue(key, "KVL Multimeter", value));
    EXPECT_EQ(value, "/other");
    EXPECT_TRUE(store.DeleteValue(key, "KVL Multimeter"));
    EXPECT_FALSE(store.GetValue(key, "KVL Multimeter", value));
    EXPECT_FALSE(store.SetValue("bad\nkey", "", "x"));
}

TEST_F(SettingsStore, FileFormatIsReadableText) {
    const Platform::SettingsStore store(StorePath());
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Default Settings", "", "/d"));
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Recent Directories\\", "KVL Multimeter", "/r"));
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(StorePath(), text));
    EXPECT_EQ(text,
              "[Software\\Halvane Audio Works\\Default Settings]\n=/d\n"
              "[Software\\Halvane Audio Works\\Recent Directories\\]\nKVL Multimeter=/r\n");
}

TEST_F(SettingsStore, DamagedLinesAreIgnored) {
    fs::create_directories(mRoot / "sub");
    ASSERT_TRUE(Platform::WriteFileSafely(StorePath(), "orphan=1\n[K]\nno separator\nv=ok\r\n[\n"));
    const Platform::SettingsStore store(StorePath());
    std::string value;
    ASSERT_TRUE(store.GetValue("K", "v", value));
    EXPECT_EQ(value, "ok");
    EXPECT_FALSE(store.GetValue("", "orphan", value));
}

TEST_F(SettingsStore, CurrentUserPathFollowsXdgConfigHome) {
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(Platform::SettingsStore::CurrentUserPath(), "/cfg/Halvane Audio Works/registry.txt");
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Platform::SettingsStore::CurrentUserPath(), "/home/u/.config/Halvane Audio Works/registry.txt");
    unsetenv("XDG_CONFIG_HOME");
}
