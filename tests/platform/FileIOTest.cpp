#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/FileIO.h"
#include "support/UnprivilegedFileAccess.h"

namespace fs = std::filesystem;

namespace {
class FileIO : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("kvl-fileio-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }
    fs::path mRoot;
};
}  // namespace

TEST_F(FileIO, WriteThenReadGivesTheSameBytes) {
    const std::string path = (mRoot / "a.txt").string();
    const std::string data("x\0y\nz", 5);
    ASSERT_TRUE(Platform::WriteFileSafely(path, data));
    std::string back = "old";
    ASSERT_TRUE(Platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, data);
    ASSERT_TRUE(Platform::WriteFileSafely(path, ""));
    ASSERT_TRUE(Platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 1);
}

TEST_F(FileIO, FailuresLeaveNothingBehind) {
    std::string text = "unchanged";
    EXPECT_FALSE(Platform::ReadWholeFile((mRoot / "missing").string(), text));
    EXPECT_FALSE(Platform::ReadWholeFile(mRoot.string(), text));  // a folder
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(Platform::WriteFileSafely((mRoot / "no" / "a.txt").string(), "x"));
    EXPECT_TRUE(fs::is_empty(mRoot));
}

TEST_F(FileIO, CreateOneDirectoryMakesOneLevel) {
    EXPECT_TRUE(Platform::CreateOneDirectory((mRoot / "d").string()));
    EXPECT_TRUE(Platform::CreateOneDirectory((mRoot / "d").string()));  // already there
    EXPECT_FALSE(Platform::CreateOneDirectory((mRoot / "x" / "y").string()));
    ASSERT_TRUE(Platform::WriteFileSafely((mRoot / "f").string(), "x"));
    EXPECT_FALSE(Platform::CreateOneDirectory((mRoot / "f").string()));  // a file
}

// Settings files are read inside a host's open call: nothing may make that wait
// (a named pipe in the file's place) or read without bound.
TEST_F(FileIO, ReadFileUpToRefusesWhatIsNotASmallRegularFile) {
    using Platform::ReadStatus;
    const fs::path pipe = mRoot / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(mRoot / "eleven") << "eleven char";
    std::ofstream(mRoot / "secret") << "x";
    fs::permissions(mRoot / "secret", fs::perms::none);
    const struct Case {
        fs::path path;
        ReadStatus status;
    } cases[] = {
        {mRoot / "missing", ReadStatus::Missing},
        {mRoot / "missing" / "below", ReadStatus::Missing},
        {mRoot, ReadStatus::NotARegularFile},
        {pipe, ReadStatus::NotARegularFile},
        {"/dev/null", ReadStatus::NotARegularFile},
        {mRoot / "eleven", ReadStatus::TooLarge},
        {mRoot / "secret", ReadStatus::Unreadable},
    };
    UnprivilegedFileAccess unprivileged;
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(Platform::ReadFileUpTo(c.path.string(), text, 10), c.status) << c.path;
        EXPECT_EQ(text, "unchanged") << c.path;
    }
    std::string text;
    EXPECT_EQ(Platform::ReadFileUpTo((mRoot / "eleven").string(), text, 11), ReadStatus::Ok);
    EXPECT_EQ(text, "eleven char");
}
