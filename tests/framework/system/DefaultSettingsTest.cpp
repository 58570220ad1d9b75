/*
 * Checks how default-settings files are found, read and written. The folder comes from a key in
 * the current user's settings store, and each file is named after the plug-in plus ".default". The
 * fixture points XDG_CONFIG_HOME at a fresh temporary folder so every test starts with an empty
 * store; SetDirectory then stores the folder under kDefaultSettingsKey. AlertRecorder captures
 * message texts, so tests can check that pipes, oversized files, read-only files and a broken
 * store each cause one message. Several tests make named pipes with mkfifo, so they need a POSIX
 * system.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "framework/system/DefaultSettings.h"
#include "framework/system/SettingsFileProblem.h"
#include "platform/Alert.h"
#include "platform/FileIO.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Points the user's settings store at a fresh temporary folder.
class DefaultSettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and test name keep parallel runs and separate tests apart; remove_all first
        // clears anything an interrupted earlier run left behind.
        mRoot = fs::temp_directory_path() / ("kvl-defaults-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "config");
        // The final 1 replaces any existing value; this must be set before any test reaches the
        // store.
        setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(mRoot);
    }
    void SetDirectory(const std::string& directory) {
        // The empty value name writes the key's unnamed value, which shows in the store text as a
        // line starting with "=".
        ASSERT_TRUE(Platform::SettingsStore::ForCurrentUser().SetValue(kDefaultSettingsKey, "", directory));
    }
    static std::string Slurp(const fs::path& path) {
        std::string text;
        Platform::ReadWholeFile(path.string(), text);
        return text;
    }

    fs::path mRoot;
};

}  // namespace

// An empty directory still gets the separator, giving "/X.default".
TEST(DefaultSettingsPath, JoinsDirectoryNameAndExtension) {
    EXPECT_EQ(DefaultSettingsPath("/d", "KVL Multimeter"), "/d/KVL Multimeter.default");
    EXPECT_EQ(DefaultSettingsPath("", "X"), "/X.default");
}

// With no stored value, all three calls fail.
TEST_F(DefaultSettingsFiles, NoDirectoryValueMeansNoFiles) {
    std::string directory = "unchanged";
    EXPECT_FALSE(GetDefaultSettingsDir(directory));
    std::string text;
    EXPECT_FALSE(ReadDefaultSettingsFile("KVL Multimeter", text));
    EXPECT_FALSE(WriteDefaultSettingsFile("KVL Multimeter", "x"));
}

TEST_F(DefaultSettingsFiles, DirectoryValueIsReadFromTheStoreKey) {
    SetDirectory((mRoot / "defaults").string());
    std::string directory;
    ASSERT_TRUE(GetDefaultSettingsDir(directory));
    EXPECT_EQ(directory, (mRoot / "defaults").string());
    // The key's name is exactly the registry's.
    const std::string store = Slurp(Platform::SettingsStore::CurrentUserPath());
    EXPECT_NE(store.find("[Software\\Halvane Audio Works\\Default Settings]\n="), std::string::npos) << store;

    // An empty value still counts as set, while the 2048-character one is refused.
    SetDirectory("");
    ASSERT_TRUE(GetDefaultSettingsDir(directory));
    EXPECT_EQ(directory, "");
    SetDirectory(std::string(2048, 'd'));
    EXPECT_FALSE(GetDefaultSettingsDir(directory));
}

// Writing creates the missing last folder, "defaults".
TEST_F(DefaultSettingsFiles, WriteCreatesTheMissingDirectoryAndReadGetsTheTextBack) {
    SetDirectory((mRoot / "defaults").string());
    const std::string text = "<obj_archive>\n\xC3\xA9</obj_archive>\n";
    ASSERT_TRUE(WriteDefaultSettingsFile("KVL Multimeter", text));
    EXPECT_EQ(Slurp(mRoot / "defaults" / "KVL Multimeter.default"), text);
    std::string back;
    ASSERT_TRUE(ReadDefaultSettingsFile("KVL Multimeter", back));
    EXPECT_EQ(back, text);

    // A shorter write replaces the whole file, leaving no tail of the longer text.
    ASSERT_TRUE(WriteDefaultSettingsFile("KVL Multimeter", "shorter"));
    ASSERT_TRUE(ReadDefaultSettingsFile("KVL Multimeter", back));
    EXPECT_EQ(back, "shorter");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "defaults"), fs::directory_iterator()), 1);
}

TEST_F(DefaultSettingsFiles, MissingParentDirectoryMakesTheWriteFail) {
    // Only the last folder is ever created: with its parent missing the write fails and nothing is
    // made.
    SetDirectory((mRoot / "missing" / "defaults").string());
    EXPECT_FALSE(WriteDefaultSettingsFile("KVL Multimeter", "x"));
    EXPECT_FALSE(fs::exists(mRoot / "missing"));
}

TEST_F(DefaultSettingsFiles, MissingFileAndEmptyFile) {
    SetDirectory(mRoot.string());
    std::string text = "unchanged";
    // A missing file fails and leaves the output string as it was.
    EXPECT_FALSE(ReadDefaultSettingsFile("KVL Multimeter", text));
    EXPECT_EQ(text, "unchanged");
    std::ofstream(mRoot / "KVL Multimeter.default").close();
    // An empty file reads as one NUL byte, not as an empty string.
    ASSERT_TRUE(ReadDefaultSettingsFile("KVL Multimeter", text));
    EXPECT_EQ(text, std::string(1, '\0'));
}

TEST_F(DefaultSettingsFiles, NamesThatAreNotPlainFileNamesAreRefused) {
    SetDirectory((mRoot / "defaults").string());
    fs::create_directories(mRoot / "defaults");
    std::string text;
    // Names with a slash, empty names, "." and ".." are refused for both reading and writing, as
    // is a null name for writing.
    for (const char* name : {"../escape", "a/b", "", ".", ".."}) {
        EXPECT_FALSE(WriteDefaultSettingsFile(name, "x")) << name;
        EXPECT_FALSE(ReadDefaultSettingsFile(name, text)) << name;
    }
    EXPECT_FALSE(WriteDefaultSettingsFile(nullptr, "x"));
    EXPECT_FALSE(fs::exists(mRoot / "escape.default"));
}

namespace {

struct AlertRecorder : Platform::AlertPresenter {
    // Registers itself as the alert presenter for its lifetime and unregisters on destruction, so
    // it must outlive every call that may show a message.
    AlertRecorder() { Platform::SetAlertPresenter(this); }
    ~AlertRecorder() override { Platform::SetAlertPresenter(nullptr); }
    // Keeps only the message text; title and icon are ignored.
    void Show(const std::string&, const std::string& text, Platform::AlertIcon) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The expected recorded text is caption, blank line, formatted problem, then two newlines.
std::string ProblemText(const fs::path& path, Platform::ReadStatus status) {
    return std::string(kSettingsFileProblemCaption) + "\n\n" + FormatSettingsFileProblem(path.string(), status) +
           "\n\n";
}

}  // namespace

// A default-settings file that is a named pipe or far too large is refused at
// once (the plug-in opens without it) with a message naming the file, shown
// once however often the plug-in opens.
TEST_F(DefaultSettingsFiles, APipeOrAnOversizedFileIsRefusedWithOneMessage) {
    SetDirectory(mRoot.string());
    ASSERT_EQ(::mkfifo((mRoot / "KVL Multimeter.default").c_str(), 0600), 0);
    // One byte over the limit is enough to be refused as too large.
    std::string big(kMaxSettingsFileBytes + 1, ' ');
    ASSERT_TRUE(Platform::WriteFileSafely((mRoot / "KVL Statistics.default").string(), big));
    AlertRecorder alerts;
    // Two passes stand for two openings; the two expected texts, one per file, show that repeats
    // add no further messages.
    for (int open = 0; open < 2; ++open) {
        std::string text = "unchanged";
        EXPECT_FALSE(ReadDefaultSettingsFile("KVL Multimeter", text));
        EXPECT_FALSE(ReadDefaultSettingsFile("KVL Statistics", text));
        EXPECT_EQ(text, "unchanged");
    }
    EXPECT_EQ(alerts.texts, (std::vector<std::string>{
                                ProblemText(mRoot / "KVL Multimeter.default", Platform::ReadStatus::NotARegularFile),
                                ProblemText(mRoot / "KVL Statistics.default", Platform::ReadStatus::TooLarge)}));
    EXPECT_NE(alerts.texts[0].find("is not a regular file"), std::string::npos);
}

TEST_F(DefaultSettingsFiles, ASettingsStoreThatIsAPipeMeansNoDirectoryAndOneMessage) {
    // The store path is inside the temporary config folder, so a pipe there replaces the store
    // file itself.
    const fs::path store = Platform::SettingsStore::CurrentUserPath();
    fs::create_directories(store.parent_path());
    ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
    AlertRecorder alerts;
    std::string directory;
    // Three calls needing the store yield one message, and the pipe is left in place.
    EXPECT_FALSE(GetDefaultSettingsDir(directory));
    std::string text;
    EXPECT_FALSE(ReadDefaultSettingsFile("KVL Multimeter", text));
    EXPECT_FALSE(WriteDefaultSettingsFile("KVL Multimeter", "x"));
    EXPECT_TRUE(fs::is_fifo(store));
    EXPECT_EQ(alerts.texts, (std::vector<std::string>{ProblemText(store, Platform::ReadStatus::NotARegularFile)}));
}

// A default-settings file the user has made read-only is kept, with a message
// saying why; one reached through a symbolic link is written at the link's
// target, and the link stays.
TEST_F(DefaultSettingsFiles, AReadOnlyFileIsKeptAndALinkedOneWrittenThrough) {
    SetDirectory((mRoot / "defaults").string());
    fs::create_directories(mRoot / "defaults");
    fs::create_directories(mRoot / "kept");
    const fs::path readOnly = mRoot / "defaults" / "KVL Multimeter.default";
    ASSERT_TRUE(Platform::WriteFileSafely(readOnly.string(), "mine"));
    // Only read bits are left, so the write must be refused and reported as read-only.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(mRoot / "kept" / "statistics.txt", mRoot / "defaults" / "KVL Statistics.default");
    AlertRecorder alerts;
    EXPECT_FALSE(WriteDefaultSettingsFile("KVL Multimeter", "new"));
    EXPECT_EQ(Slurp(readOnly), "mine");
    EXPECT_EQ(alerts.texts, (std::vector<std::string>{ProblemText(readOnly, Platform::ReadStatus::ReadOnly)}));
    EXPECT_NE(alerts.texts[0].find("is read-only"), std::string::npos);

    // The write goes to the link's target in "kept", and the link itself is not replaced by a
    // file.
    EXPECT_TRUE(WriteDefaultSettingsFile("KVL Statistics", "linked"));
    EXPECT_TRUE(fs::is_symlink(mRoot / "defaults" / "KVL Statistics.default"));
    EXPECT_EQ(Slurp(mRoot / "kept" / "statistics.txt"), "linked");
}
