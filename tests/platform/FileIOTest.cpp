/*
 * Tests the platform file helpers inside a fresh directory per process under the system temp
 * folder, removed again after each test. It covers whole-file reads, writes that replace a file,
 * one-level directory creation, bounded reads that refuse pipes, devices and oversized files,
 * writes through symbolic links, and the refusal of read-only targets. After writes, the test
 * counts the entries in a folder to show that no temporary file was left beside the target. Cases
 * whose outcome depends on permission bits run inside an UnprivilegedFileAccess scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/FileIO.h"
#include "support/UnprivilegedFileAccess.h"

namespace fs = std::filesystem;

namespace {
class FileIO : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps parallel runs apart, and remove_all first clears whatever an earlier,
        // aborted run left at the same path.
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
    // Built with an explicit length of 5 so the embedded NUL and the bytes after it are kept and
    // must round-trip.
    const std::string data("x\0y\nz", 5);
    ASSERT_TRUE(Platform::WriteFileSafely(path, data));
    // Starts non-empty to show that the read replaces the string rather than appending to it.
    std::string back = "old";
    ASSERT_TRUE(Platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, data);
    ASSERT_TRUE(Platform::WriteFileSafely(path, ""));
    ASSERT_TRUE(Platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, "");
    // Exactly one entry after two writes: the file itself, with no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 1);
}

TEST_F(FileIO, FailuresLeaveNothingBehind) {
    std::string text = "unchanged";
    EXPECT_FALSE(Platform::ReadWholeFile((mRoot / "missing").string(), text));
    EXPECT_FALSE(Platform::ReadWholeFile(mRoot.string(), text));  // a folder
    // Neither failed read touched the output string.
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(Platform::WriteFileSafely((mRoot / "no" / "a.txt").string(), "x"));
    // The write into a missing folder fails without creating that folder or any temporary in
    // mRoot.
    EXPECT_TRUE(fs::is_empty(mRoot));
}

TEST_F(FileIO, CreateOneDirectoryMakesOneLevel) {
    EXPECT_TRUE(Platform::CreateOneDirectory((mRoot / "d").string()));
    // An existing directory counts as success, but parents are never made and a file in the way is
    // a failure.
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
    // No permission bits at all, so even the owner may not read; the loop below runs under
    // UnprivilegedFileAccess for this case.
    fs::permissions(mRoot / "secret", fs::perms::none);
    const struct Case {
        fs::path path;
        ReadStatus status;
    } cases[] = {
        {mRoot / "missing", ReadStatus::Missing},   {mRoot / "missing" / "below", ReadStatus::Missing},
        {mRoot, ReadStatus::NotARegularFile},       {pipe, ReadStatus::NotARegularFile},
        {"/dev/null", ReadStatus::NotARegularFile}, {mRoot / "eleven", ReadStatus::TooLarge},
        {mRoot / "secret", ReadStatus::Unreadable},
    };
    UnprivilegedFileAccess unprivileged;
    for (const Case& c : cases) {
        std::string text = "unchanged";
        // The limit is 10 bytes and "eleven char" is 11, so it is TooLarge, while the read below
        // with limit 11 succeeds: a file exactly at the limit is accepted.
        EXPECT_EQ(Platform::ReadFileUpTo(c.path.string(), text, 10), c.status) << c.path;
        EXPECT_EQ(text, "unchanged") << c.path;
    }
    std::string text;
    EXPECT_EQ(Platform::ReadFileUpTo((mRoot / "eleven").string(), text, 11), ReadStatus::Ok);
    EXPECT_EQ(text, "eleven char");
}

// A settings file that is a symbolic link is written through to the file the
// links lead to; the links stay, and the temporary goes beside the target.
TEST_F(FileIO, WritingThroughSymbolicLinksChangesTheirTarget) {
    fs::create_directories(mRoot / "real");
    const fs::path target = mRoot / "real" / "file.txt";
    ASSERT_TRUE(Platform::WriteFileSafely(target.string(), "old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // The relative link resolves against its own folder, chain reaches the file through a second
    // link, and dangling points at a file that does not exist yet and is created by the write.
    fs::create_symlink("real/file.txt", mRoot / "relative");
    fs::create_symlink(mRoot / "relative", mRoot / "chain");
    fs::create_symlink("real/new.txt", mRoot / "dangling");
    const struct Case {
        const char* link;
        fs::path target;
    } cases[] = {{"relative", target}, {"chain", target}, {"dangling", mRoot / "real" / "new.txt"}};
    for (const Case& c : cases) {
        const std::string data = std::string("through ") + c.link;
        Platform::WriteStatus status = Platform::WriteStatus::Failed;
        ASSERT_TRUE(Platform::WriteFileSafely((mRoot / c.link).string(), data, &status)) << c.link;
        EXPECT_EQ(status, Platform::WriteStatus::Ok);
        EXPECT_TRUE(fs::is_symlink(mRoot / c.link)) << c.link;
        std::string back;
        ASSERT_TRUE(Platform::ReadWholeFile(c.target.string(), back)) << c.link;
        EXPECT_EQ(back, data);
    }
    // After three replacements the target keeps the owner-only read and write bits it was given.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Only file.txt and new.txt are in the folder, so the temporaries placed beside the target
    // were all removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "real"), fs::directory_iterator()), 2);

    // A link that points at itself cannot be resolved; the write reports Failed, not ReadOnly, and
    // the link is left in place.
    fs::create_symlink("loop", mRoot / "loop");
    Platform::WriteStatus status = Platform::WriteStatus::Ok;
    EXPECT_FALSE(Platform::WriteFileSafely((mRoot / "loop").string(), "x", &status));
    EXPECT_EQ(status, Platform::WriteStatus::Failed);
    EXPECT_TRUE(fs::is_symlink(mRoot / "loop"));
}

// A file the user has made read-only (no write bit, or none that applies to
// us) is refused and says so; nothing in its folder changes.
TEST_F(FileIO, AReadOnlyFileIsRefusedAndLeftAsItIs) {
    // Anyone may write to the folder, so each refusal below comes from the file's own bits, not
    // from the folder.
    fs::permissions(mRoot, fs::perms::all);  // anyone may add and rename files here
    const fs::path noWriteBit = mRoot / "no-write-bit";
    const fs::path notOurs = mRoot / "not-ours";
    ASSERT_TRUE(Platform::WriteFileSafely(noWriteBit.string(), "kept"));
    ASSERT_TRUE(Platform::WriteFileSafely(notOurs.string(), "kept"));
    fs::permissions(noWriteBit, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Writable only through its owner bits; this case runs under UnprivilegedFileAccess and must
    // still come out ReadOnly.
    fs::permissions(notOurs, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // A link to the read-only file reports ReadOnly, the same as the file itself.
    fs::create_symlink("no-write-bit", mRoot / "link");
    const fs::path pipe = mRoot / "pipe";
    // The pipe is writable by everyone but is no regular file, so it is refused as Failed.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const struct Case {
        fs::path path;
        bool unprivileged;
        Platform::WriteStatus status;
    } cases[] = {
        {noWriteBit, false, Platform::WriteStatus::ReadOnly},
        {mRoot / "link", false, Platform::WriteStatus::ReadOnly},
        {notOurs, true, Platform::WriteStatus::ReadOnly},
        {pipe, false, Platform::WriteStatus::Failed},
    };
    for (const Case& c : cases) {
        Platform::WriteStatus status = Platform::WriteStatus::Ok;
        {
            // The optional holds the scope only for the case that needs it, and it ends before the
            // status is compared.
            std::optional<UnprivilegedFileAccess> unprivileged;
            if (c.unprivileged) unprivileged.emplace();
            EXPECT_FALSE(Platform::WriteFileSafely(c.path.string(), "new", &status)) << c.path;
        }
        EXPECT_EQ(status, c.status) << c.path;
    }
    for (const fs::path& file : {noWriteBit, notOurs}) {
        std::string back;
        ASSERT_TRUE(Platform::ReadWholeFile(file.string(), back));
        EXPECT_EQ(back, "kept") << file;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Four entries, the two files, the link and the pipe, so no refused write added or renamed
    // anything.
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 4);
}
