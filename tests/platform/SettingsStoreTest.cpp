/*
 * Tests a text settings store that keeps named values under backslash-separated section keys in
 * one file shared by every writer. Each test gets a fresh directory named after the process; the
 * store file sits in a subdirectory that SetUp does not create. The tests cover exact-key round
 * trips, the file's text layout, skipping of damaged lines, the per-user path from the
 * environment, and refusals that leave the file as it was: unreadable, read-only, piped,
 * oversized, or would grow too large. One test runs writers in several processes and threads at
 * once and checks that no entry is lost.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileIO.h"
#include "platform/SettingsStore.h"
#include "support/UnprivilegedFileAccess.h"

namespace fs = std::filesystem;

namespace {
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs in different processes apart; anything left by an earlier run
        // is removed before the directory is made.
        mRoot = fs::temp_directory_path() / ("kvl-store-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }
    // "sub" does not exist until a test or the first successful write creates it, so writes must
    // create the store's directory themselves.
    std::string StorePath() const { return (mRoot / "sub" / "registry.txt").string(); }
    // What lies beside the store apart from the writers' lock file (no
    // temporary may be left there).
    std::vector<std::string> OtherFilesBesideTheStore() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mRoot / "sub")) {
            // Any name other than the store itself and its lock file is a leftover from a write.
            if (entry.path().filename() != "registry.txt.lock") names.push_back(entry.path().filename().string());
        }
        return names;
    }
    fs::path mRoot;
};
}  // namespace

TEST_F(SettingsStore, ValuesRoundTripUnderExactKeys) {
    const Platform::SettingsStore store(StorePath());
    std::string value;
    // With no file yet, lookups simply answer false.
    EXPECT_FALSE(store.GetValue("K", "", value));
    // Keys match exactly, trailing backslash included, so the same key without it or a parent key
    // finds nothing (as checked further down).
    const char* key = "Software\\Halvane Audio Works\\Recent Directories\\";
    // The value holds '=', a backslash, a newline and a carriage return, all of which the line
    // format must carry without breaking a line.
    const std::string tricky = "a=b\\c\nd\re";
    ASSERT_TRUE(store.SetValue(key, "KVL Multimeter", "/home/u/settings"));
    ASSERT_TRUE(store.SetValue(key, "odd=name\\", tricky));
    // An empty name is allowed; the file shows it as a line that starts with '='.
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Default Settings", "", "/d"));
    ASSERT_TRUE(store.GetValue(key, "KVL Multimeter", value));
    EXPECT_EQ(value, "/home/u/settings");
    ASSERT_TRUE(store.GetValue(key, "odd=name\\", value));
    EXPECT_EQ(value, tricky);
    ASSERT_TRUE(store.GetValue("Software\\Halvane Audio Works\\Default Settings", "", value));
    EXPECT_EQ(value, "/d");
    EXPECT_FALSE(store.GetValue(key, "KVL Statistics", value));
    EXPECT_FALSE(store.GetValue("Software\\Halvane Audio Works", "KVL Multimeter", value));

    // Setting an existing name replaces its value rather than adding a second entry.
    ASSERT_TRUE(store.SetValue(key, "KVL Multimeter", "/other"));
    ASSERT_TRUE(store.GetValue(key, "KVL Multimeter", value));
    EXPECT_EQ(value, "/other");
    EXPECT_TRUE(store.DeleteValue(key, "KVL Multimeter"));
    EXPECT_FALSE(store.GetValue(key, "KVL Multimeter", value));
    // A newline cannot appear in a key, since a section header is a single line.
    EXPECT_FALSE(store.SetValue("bad\nkey", "", "x"));
}

TEST_F(SettingsStore, FileFormatIsReadableText) {
    const Platform::SettingsStore store(StorePath());
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Default Settings", "", "/d"));
    ASSERT_TRUE(store.SetValue("Software\\Halvane Audio Works\\Recent Directories\\", "KVL Multimeter", "/r"));
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(StorePath(), text));
    // Each section is a bracketed header line followed by name=value lines, every line ending in a
    // newline, with sections in the order they were first written.
    EXPECT_EQ(text,
              "[Software\\Halvane Audio Works\\Default Settings]\n=/d\n"
              "[Software\\Halvane Audio Works\\Recent Directories\\]\nKVL Multimeter=/r\n");
}

TEST_F(SettingsStore, DamagedLinesAreIgnored) {
    fs::create_directories(mRoot / "sub");
    // Before any header stands "orphan=1", then a line with no '=', then an entry ending in CR LF,
    // then an unclosed "[". Only "v" under K survives, with its carriage return dropped.
    ASSERT_TRUE(Platform::WriteFileSafely(StorePath(), "orphan=1\n[K]\nno separator\nv=ok\r\n[\n"));
    const Platform::SettingsStore store(StorePath());
    std::string value;
    ASSERT_TRUE(store.GetValue("K", "v", value));
    EXPECT_EQ(value, "ok");
    // An entry before the first header does not belong to the empty key.
    EXPECT_FALSE(store.GetValue("", "orphan", value));
}

TEST_F(SettingsStore, CurrentUserPathFollowsXdgConfigHome) {
    // An empty XDG_CONFIG_HOME is treated as unset, and the path falls back to .config under HOME.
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
    // The store must be able to create and rename files in this directory even while its accesses
    // go through UnprivilegedFileAccess.
    fs::permissions(mRoot / "sub", fs::perms::all);  // anyone may add and rename files here
    ASSERT_TRUE(Platform::WriteFileSafely(StorePath(), original));
    // No permission bits at all, so the file exists but cannot be opened for reading.
    fs::permissions(StorePath(), fs::perms::none);
    const Platform::SettingsStore store(StorePath());
    {
        // The three calls below run while this object is alive; the file's mode is restored only
        // after the block closes.
        UnprivilegedFileAccess unprivileged;
        // Status starts as Ok each time, so finding Unreadable shows the call itself set it.
        ReadStatus status = ReadStatus::Ok;
        std::string value;
        EXPECT_FALSE(store.GetValue("K", "kept", value, &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
        status = ReadStatus::Ok;
        // A write that cannot read the existing file is refused outright rather than writing a
        // store with only "new" in it.
        EXPECT_FALSE(store.SetValue("K", "new", "2", &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
        status = ReadStatus::Ok;
        EXPECT_FALSE(store.DeleteValue("K", "kept", &status));
        EXPECT_EQ(status, ReadStatus::Unreadable);
    }
    // Owner read and write are restored so the test can read the file back and compare it.
    fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write);
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(StorePath(), text));
    EXPECT_EQ(text, original);
    // The refused writes left no temporary file beside the store.
    EXPECT_EQ(OtherFilesBesideTheStore(), std::vector<std::string>{"registry.txt"});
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
            // Opening a FIFO for reading blocks until a writer appears, so a store that opened it
            // would hang this test.
            ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0);
        } else {
            std::string big = "[K]\nkept=1\n";
            // The file starts with a valid section and entry that a reader would find, then is
            // padded with '#' to kMaxStoreBytes + 1 bytes.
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
        // After the refused write the pipe is still a pipe, and the oversized file is still a
        // regular file.
        EXPECT_EQ(fs::is_fifo(StorePath()), c.status == ReadStatus::NotARegularFile) << c.what;
        EXPECT_EQ(OtherFilesBesideTheStore(), std::vector<std::string>{"registry.txt"}) << c.what;
    }
}

// Every plug-in of every host shares the store, and each plug-in library has
// its own copy of this code: writers in other processes and other store
// objects (as in another library) must not lose each other's entries.
TEST_F(SettingsStore, ConcurrentWritersKeepEveryEntry) {
    // Three processes and two threads write 25 entries each, 125 in all.
    constexpr int kProcesses = 3;
    constexpr int kThreads = 2;
    constexpr int kEntries = 25;
    auto writeEntries = [this](const std::string& writer) {
        // Each writer builds its own store object, so nothing in memory is shared between writers.
        const Platform::SettingsStore store(StorePath());  // an object of its own
        int failures = 0;
        for (int i = 0; i < kEntries; ++i) {
            failures += store.SetValue("K\\" + writer, std::to_string(i), writer + "." + std::to_string(i)) ? 0 : 1;
        }
        return failures;
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // All children are forked before any thread starts, so each child is a copy of the single
        // test thread.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(writeEntries("process" + std::to_string(p)) == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    std::vector<int> threadFailures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] { threadFailures[t] = writeEntries("thread" + std::to_string(t)); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that crashed or failed a write shows here as a non-zero or abnormal exit.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write answered failure";
    }
    EXPECT_EQ(threadFailures, std::vector<int>(kThreads, 0));

    const Platform::SettingsStore store(StorePath());
    int found = 0;
    // Each literal becomes a std::string, so the == comparison with "process" compares text.
    for (const std::string kind : {"process", "thread"}) {
        for (int w = 0; w < (kind == "process" ? kProcesses : kThreads); ++w) {
            const std::string writer = kind + std::to_string(w);
            for (int i = 0; i < kEntries; ++i) {
                std::string value;
                // The bool adds one only when the entry exists and holds exactly the value its
                // writer stored.
                found += store.GetValue("K\\" + writer, std::to_string(i), value) &&
                         value == writer + "." + std::to_string(i);
            }
        }
    }
    // (3 + 2) * 25 = 125 entries must all be present.
    EXPECT_EQ(found, (kProcesses + kThreads) * kEntries);
}

// Its own reader refuses a store over the limit: a write that would make one
// is refused, and the store stays usable.
TEST_F(SettingsStore, AWriteThatWouldPassTheSizeLimitIsRefused) {
    const Platform::SettingsStore store(StorePath());
    ASSERT_TRUE(store.SetValue("K", "kept", "1"));
    // Status starts as something other than Ok, so Ok afterwards shows the call set it.
    Platform::ReadStatus status = Platform::ReadStatus::Unreadable;
    // A value of kMaxStoreBytes characters, added to what is already stored, would push the file
    // past the limit.
    EXPECT_FALSE(store.SetValue("K", "big", std::string(Platform::SettingsStore::kMaxStoreBytes, 'x'), &status));
    EXPECT_EQ(status, Platform::ReadStatus::Ok);  // the file itself is fine
    std::string value;
    EXPECT_FALSE(store.GetValue("K", "big", value));
    ASSERT_TRUE(store.GetValue("K", "kept", value));
    EXPECT_EQ(value, "1");
    // A 1000-byte value still fits after the refusal, so the store remains usable.
    EXPECT_TRUE(store.SetValue("K", "next", std::string(1000, 'y')));
}

// A line that starts with '[' and ends with ']' is a section header to the
// reader; no name and value may be written as one.
TEST_F(SettingsStore, NamesAndValuesThatLookLikeHeadersRoundTrip) {
    const Platform::SettingsStore store(StorePath());
    // Written as name=value, "[x" and "y]" would form "[x=y]", "[" and "]" would form "[=]", and
    // "[a]" with an empty value "[a]="; "z" comes last to show later entries still land under K.
    const std::pair<std::string, std::string> entries[] = {{"[x", "y]"},  {"[", "]"},   {"[a]", ""},
                                                           {"[[", "=]]"}, {"\\[", "]"}, {"z", "after them"}};
    for (const auto& [name, value] : entries) ASSERT_TRUE(store.SetValue("K", name, value)) << name;
    for (const auto& [name, value] : entries) {
        std::string back;
        EXPECT_TRUE(store.GetValue("K", name, back)) << name;
        EXPECT_EQ(back, value) << name;
    }
    std::string back;
    // No section named "x=y" was created by the first entry.
    EXPECT_FALSE(store.GetValue("x=y", "z", back));
}

// A store the user keeps elsewhere through a symbolic link stays a link, and
// its target gets the entry; one the user has made read-only is left alone.
TEST_F(SettingsStore, ALinkedStoreIsWrittenThroughAndAReadOnlyOneIsLeftAlone) {
    fs::create_directories(mRoot / "sub");
    fs::create_directories(mRoot / "elsewhere");
    const fs::path target = mRoot / "elsewhere" / "mine.txt";
    ASSERT_TRUE(Platform::WriteFileSafely(target.string(), "[K]\nkept=1\n"));
    // The link is relative, so it resolves from the "sub" directory to the file under "elsewhere".
    fs::create_symlink("../elsewhere/mine.txt", StorePath());
    const Platform::SettingsStore store(StorePath());
    ASSERT_TRUE(store.SetValue("K", "new", "2"));
    // The write went through the link instead of putting a new regular file in its place.
    EXPECT_TRUE(fs::is_symlink(StorePath()));
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(target.string(), text));
    // The new entry is appended to the end of the existing section in the target.
    EXPECT_EQ(text, "[K]\nkept=1\nnew=2\n");
    EXPECT_TRUE(store.DeleteValue("K", "kept"));
    EXPECT_TRUE(fs::is_symlink(StorePath()));

    // Read-only for everyone.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Platform::ReadStatus status = Platform::ReadStatus::Ok;
    EXPECT_FALSE(store.SetValue("K", "more", "3", &status));
    // ReadOnly tells this case apart from an unreadable file; the target still reads fine.
    EXPECT_EQ(status, Platform::ReadStatus::ReadOnly);
    EXPECT_FALSE(store.DeleteValue("K", "new", &status));
    EXPECT_EQ(status, Platform::ReadStatus::ReadOnly);
    ASSERT_TRUE(Platform::ReadWholeFile(target.string(), text));
    // Only the earlier successful changes are there: "kept" was deleted, and "new" remains.
    EXPECT_EQ(text, "[K]\nnew=2\n");
    // The refused writes did not change the target's permission bits.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}
