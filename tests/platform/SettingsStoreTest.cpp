#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/SettingsStore.h"
#include "support/UnprivilegedFileAccess.h"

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

// Only a missing store starts empty. A store that exists but cannot be read is
// never replaced by one holding only the new entry: the write is refused and
// says why, and every entry in the file stays.
TEST_F(SettingsStore, AStoreThatCannotBeReadIsNeverReplaced) {
    using Platform::ReadStatus;
    const std::string original = "[K]\nkept=1\n";
    fs::create_directories(mRoot / "sub");
    fs::permissions(mRoot / "sub", fs::perms::all);  // anyone may add and rename files here
    ASSERT_TRUE(Platform::WriteFileSafely(StorePath(), original));
    fs::permissions(StorePath(), fs::perms::none);
    const Platform::SettingsStore store(StorePath());
    {
        UnprivilegedFileAccess unprivileged;
        ReadStatus status = ReadStatus::Ok;
        std::string value;
        EXPECT_FALSE(store.GetValue("K", "kept", value, &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
        status = ReadStatus::Ok;
        EXPECT_FALSE(store.SetValue("K", "new", "2", &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
        status = ReadStatus::Ok;
        EXPECT_FALSE(store.DeleteValue("K", "kept", &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
    }
    fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write);
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(StorePath(), text));
    EXPECT_EQ(text, original);
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "sub"), fs::directory_iterator()), 1);
}

// A named pipe or an oversized file in the store's place is refused without
// being opened or parsed, and left as it is.
TEST_F(SettingsStore, APipeOrAnOversizedStoreIsRefusedUnread) {
    using Platform::ReadStatus;
    fs::create_directories(mRoot / "sub");
    const struct Case {
        const char* what;
        ReadStatus status;
    } cases[] = {{"pipe", ReadStatus::NotARegularFile}, {"oversized", ReadStatus::TooLarge}};
    for (const Case& c : cases) {
        fs::remove(StorePath());
        if (c.status == ReadStatus::NotARegularFile) {
            ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0);
        } else {
            std::string big = "[K]\nkept=1\n";
            big.resize(Platform::SettingsStore::kMaxStoreBytes + 1, '#');
            ASSERT_TRUE(Platform::WriteFileSafely(StorePath(), big));
        }
        const Platform::SettingsStore store(StorePath());
        ReadStatus status = ReadStatus::Ok;
        std::string value;
        EXPECT_FALSE(store.GetValue("K", "kept", value, &status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_FALSE(store.SetValue("K", "new", "2", &status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(fs::is_fifo(StorePath()), c.status == ReadStatus::NotARegularFile) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "sub"), fs::directory_iterator()), 1) << c.what;
    }
}
