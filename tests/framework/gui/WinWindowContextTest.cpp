/*
 * Drives the window context through a subclass that fakes key state and records invalidations,
 * with a scripted file dialog and a settings store kept in a temporary directory for each test.
 * The mouse tests follow events to the root capturer, a capturer set later, or the mouse-down
 * handler. Other tests check how control, shift and a held right button combine into the modifier
 * answers. The file tests open and save settings files: filter names, the directory remembered for
 * each edition, size limits, and how failed reads and writes are reported while existing files
 * stay intact.
 */
#include "framework/gui/WinWindowContext.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/FileIO.h"
#include "support/ErrorRecorder.h"
#include "support/ScriptedFileDialog.h"

namespace {

namespace fs = std::filesystem;

// Logs each callback as "name event x,y" into a shared vector, so tests see which capturer got
// which event and in what order. mLog is a reference, so the vector must outlive the capturer.
class RecordingCapturer : public DrawContext::MouseCapturer {
public:
    explicit RecordingCapturer(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void MouseMoved(const Point& p) override { mLog.push_back(mName + " move " + Text(p)); }
    void MouseUp(const Point& p) override { mLog.push_back(mName + " up " + Text(p)); }
    void Idle() override { mLog.push_back(mName + " idle"); }

private:
    static std::string Text(const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    std::string mName;
    std::vector<std::string>& mLog;
};

// A context whose keys and invalidations the test controls and sees.
class TestWindowContext : public WinWindowContext {
public:
    using WinWindowContext::WinWindowContext;
    bool control = false;
    bool shift = false;
    std::vector<Rect> invalidated;

protected:
    // Stands in for the real key query, so the modifier answers follow the test's control and
    // shift flags.
    void QueryKeys(bool& c, bool& s) override {
        c = control;
        s = shift;
    }
    // Records window-area rectangles as the context passes them on, so tests can check the origin
    // has already been applied.
    void InvalidateWindowArea(const Rect& r) override { invalidated.push_back(r); }
};

class WinWindowContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep each run's directory separate. It is removed before
        // use and again in TearDown.
        dir = fs::temp_directory_path() / ("wwc_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "a" / "b");
        // The dialog and store must be in place before any open or save. The edition name decides
        // which remembered directory is used.
        context.SetFileDialog(&dialog);
        context.SetSettingsStore(Platform::SettingsStore((dir / "store.txt").string()));
        context.SetEditionName("Level Meter");
    }
    void TearDown() override { fs::remove_all(dir); }

    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string ReadFile(const fs::path& path) {
        std::string text;
        Platform::ReadWholeFile(path.string(), text);
        return text;
    }

    fs::path dir;
    std::vector<std::string> log;
    RecordingCapturer root{"root", log};
    // The context is built with a pointer to root, which is declared before it and so is
    // initialised first.
    TestWindowContext context{&root, 0, 0, 300, 200};
    ScriptedFileDialog dialog;
};

TEST_F(WinWindowContextTest, ModifierTable) {
    struct Case {
        bool control, shift, right;
        bool controlDown, shiftDown, controlShiftDown;
    };
    // The columns are control, shift and right button held, then the expected control, shift and
    // control-shift answers. Control with shift answers only control-shift. A held right button
    // counts as control, and with shift it gives control and shift but not control-shift.
    const Case cases[] = {
        {false, false, false, false, false, false}, {true, false, false, true, false, false},
        {false, true, false, false, true, false},   {true, true, false, false, false, true},
        {false, false, true, true, false, false},   {false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        context.control = c.control;
        context.shift = c.shift;
        // The right press is released after the checks, so every case starts with no button held.
        if (c.right) context.DeliverMouseDown(1, 1, true);
        EXPECT_EQ(context.IsControlDown(), c.controlDown);
        EXPECT_EQ(context.IsShiftDown(), c.shiftDown);
        EXPECT_EQ(context.IsControlShiftDown(), c.controlShiftDown);
        EXPECT_FALSE(context.IsAltDown());
        if (c.right) context.DeliverMouseUp(Point{1, 1}, true);
        EXPECT_FALSE(context.IsRightButtonHeld());
    }
}

TEST_F(WinWindowContextTest, PressesGoToTheRootOthersToTheCapturer) {
    std::vector<std::pair<int, int>> presses;
    context.SetMouseDownHandler([&](int32_t x, int32_t y) { presses.emplace_back(x, y); });
    RecordingCapturer frame("frame", log);
    // With no capturer set, the move goes to the root capturer given at construction.
    context.DeliverMouseMove(Point{1, 2});
    context.SetMouseCapturer(&frame);
    context.DeliverMouseDown(5, 6, false);
    context.DeliverMouseMove(Point{-4, 250});  // outside the window while held
    context.DeliverTimer();
    context.DeliverMouseUp(Point{-4, 250}, false);
    context.ReleaseMouseCapturer();
    context.DeliverTimer();
    // Only the press reaches the handler. The set capturer takes the move, the timer idle and the
    // release, even at points outside the 300 x 200 window, and after its release the root gets
    // the idle again.
    EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{5, 6}}));
    EXPECT_EQ(log, (std::vector<std::string>{"root move 1,2", "frame move -4,250", "frame idle", "frame up -4,250",
                                             "root idle"}));
}

TEST_F(WinWindowContextTest, InvalidationAppliesTheOrigin) {
    context.SetOrigin(Point{10, 20});
    // The origin 10,20 is subtracted, so {15,25,40,50} becomes {5,5,30,30} in window coordinates.
    context.InvalidateRect(Rect{15, 25, 40, 50});
    ASSERT_EQ(context.invalidated.size(), 1u);
    EXPECT_EQ(context.invalidated[0], (Rect{5, 5, 30, 30}));
}

TEST_F(WinWindowContextTest, TextEditorRectangleExcludesItsEdges) {
    struct Probe : TestWindowContext {
        using TestWindowContext::TestWindowContext;
        // SetTextEditor is protected, so Probe exposes it. A null editor is enough for
        // hit-testing.
        void Set(const Rect& r) { SetTextEditor(r, nullptr); }
    } probe(&root, 0, 0, 100, 100);
    probe.Set(Rect{10, 10, 50, 30});
    EXPECT_TRUE(probe.IsInTextEditor(11, 11));
    EXPECT_TRUE(probe.IsInTextEditor(49, 29));
    // Points on any edge, the left and top included, are outside, so only x 11..49 and y 11..29
    // count.
    for (auto [x, y] : {std::pair{10, 20}, {50, 20}, {20, 10}, {20, 30}}) {
        EXPECT_FALSE(probe.IsInTextEditor(x, y)) << x << "," << y;
    }
}

TEST_F(WinWindowContextTest, OpenReadsTheFileAndRemembersItsDirectoryPerEdition) {
    WriteFile(dir / "a" / "b" / "x.kavrel", "<settings/>");
    // The dialog gives its answers in order: the file, then two cancels for the later opens.
    dialog.answers = {(dir / "a" / "b" / "x.kavrel").string(), std::nullopt, std::nullopt};
    std::uint32_t size = 99;
    auto text = context.OpenSettingsFile(".kavrel", &size);
    ASSERT_NE(text, nullptr);
    // The 11 bytes of "<settings/>" come back with a terminator. The first dialog starts in the
    // current directory because nothing has been remembered yet.
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(text.get(), "<settings/>");
    ASSERT_EQ(dialog.requests.size(), 1u);
    // The filter name and pattern are built from the extension passed in.
    EXPECT_EQ(dialog.requests[0].filterName, "HVW Settings Files (.kavrel)");
    EXPECT_EQ(dialog.requests[0].pattern, "*.kavrel");
    EXPECT_EQ(dialog.requests[0].initialDirectory, fs::current_path().string());
    EXPECT_FALSE(context.invalidated.empty());

    // The same edition opens there next time; another edition does not.
    size = 99;
    EXPECT_EQ(context.OpenSettingsFile(".kavrel", &size), nullptr);  // cancelled
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(dialog.requests[1].initialDirectory, (dir / "a" / "b").string());
    context.SetEditionName("Clip Statistics");
    context.OpenSettingsFile(".kavrel", nullptr);
    EXPECT_EQ(dialog.requests[2].initialDirectory, fs::current_path().string());

    std::string stored;
    Platform::SettingsStore store((dir / "store.txt").string());
    // The directory persists in the store under the edition name, so a fresh store on the same
    // file can read it.
    EXPECT_TRUE(store.GetValue("Software\\Halvane Audio Works\\Recent Directories\\", "Level Meter", stored));
    EXPECT_EQ(stored, (dir / "a" / "b").string());
}

TEST_F(WinWindowContextTest, EmptyFileGivesOneZeroByteAndUnreadableFileIsReported) {
    WriteFile(dir / "empty.kavrel", "");
    dialog.answers = {(dir / "empty.kavrel").string(), (dir / "missing.kavrel").string()};
    std::uint32_t size = 5;
    auto text = context.OpenSettingsFile(".kavrel", &size);
    ASSERT_NE(text, nullptr);
    // An empty file still gives a one-byte buffer holding only the terminator, with size 0. The
    // missing file then returns null, sets size 0 and shows a single error.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(text[0], '\0');

    ErrorRecorder errors;
    EXPECT_EQ(context.OpenSettingsFile(".kavrel", &size), nullptr);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(errors.mErrors.size(), 1u);
    EXPECT_EQ(errors.mErrors[0].caption, "Unable to load settings");
}

TEST_F(WinWindowContextTest, FilesOf4GiBOrMoreAreRefusedNotTruncated) {
    const fs::path big = dir / "big.kavrel";
    const int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 2^32 + 5 bytes cannot fit the 32-bit size, so ReadSettingsFile returns false and leaves
    // buffer and size untouched.
    ASSERT_EQ(ftruncate(fd, (off_t{1} << 32) + 5), 0);  // sparse: takes no disk space
    close(fd);
    std::unique_ptr<char[]> buffer;
    std::uint32_t size = 7;
    EXPECT_FALSE(WinWindowContext::ReadSettingsFile(big.string(), buffer, size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 7u);
}

TEST_F(WinWindowContextTest, SaveWritesAddsTheExtensionAndRemembersTheDirectory) {
    dialog.answers = {(dir / "a" / "mine").string()};
    // The name "mine" has no extension, so ".kavrel" is added. The save dialog's filter name
    // differs from the open dialog's.
    context.SaveSettingsFile("abc", 3, "Default", ".kavrel", false);
    EXPECT_EQ(ReadFile(dir / "a" / "mine.kavrel"), "abc");
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(dialog.requests[0].save);
    EXPECT_EQ(dialog.requests[0].filterName, "Settings Files (.kavrel)");
    EXPECT_EQ(dialog.requests[0].defaultName, "Default");

    dialog.answers = {std::nullopt};  // cancelled: nothing written, nothing remembered anew
    context.SaveSettingsFile("zzz", 3, "Default", ".kavrel", false);
    // The next dialog starts in the directory of the last successful save.
    EXPECT_EQ(dialog.requests[1].initialDirectory, (dir / "a").string());
    EXPECT_EQ(ReadFile(dir / "a" / "mine.kavrel"), "abc");
}

TEST_F(WinWindowContextTest, FailedSaveKeepsThePreviousFileAndIsReported) {
    const fs::path target = dir / "keep.kavrel";
    WriteFile(target, "previous settings");
    ErrorRecorder errors;

    // The write fails part-way: a file size limit below the new data.
    const std::string data(64 * 1024, 'x');
    // RLIMIT_FSIZE is lowered to 1024 bytes so the 64 KiB write fails part-way. SIGXFSZ is ignored
    // so the write returns an error instead of ending the process. Both are restored right after
    // the save.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    dialog.answers = {target.string()};
    context.SaveSettingsFile(data.data(), static_cast<std::uint32_t>(data.size()), "x", ".kavrel", false);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The earlier contents survive the failed write, and one error is shown with the
    // open-or-create message.
    EXPECT_EQ(ReadFile(target), "previous settings");
    ASSERT_EQ(errors.mErrors.size(), 1u);
    EXPECT_EQ(errors.mErrors[0],
              (ShownError{"Unable to save settings", "The selected file could not be opened or created.", 0, 2}));

    // A target inside a folder that does not exist is reported as a second error.
    dialog.answers = {(dir / "no_such_folder" / "x.kavrel").string()};
    context.SaveSettingsFile("abc", 3, "x", ".kavrel", false);
    EXPECT_EQ(errors.mErrors.size(), 2u);
}

TEST_F(WinWindowContextTest, SavingOverAReadOnlyFileKeepsItAndSaysItCouldNotBeCreated) {
    const fs::path target = dir / "locked.kavrel";
    WriteFile(target, "previous settings");
    // Only read permissions are left, so the save is expected to fail and the file keeps its text.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ErrorRecorder errors;
    dialog.answers = {target.string()};
    context.SaveSettingsFile("abc", 3, "x", ".kavrel", false);
    EXPECT_EQ(ReadFile(target), "previous settings");
    ASSERT_EQ(errors.mErrors.size(), 1u);
    EXPECT_EQ(errors.mErrors[0],
              (ShownError{"Unable to save settings", "The selected file could not be opened or created.", 0, 2}));
}

TEST_F(WinWindowContextTest, RegistryStringsLongerThanTheBufferAreNotRead) {
    const std::string key = context.GetDirectoryKey();
    EXPECT_EQ(key, "Software\\Halvane Audio Works\\Recent Directories\\");
    using Root = WinWindowContext::RegistryRoot;
    // A value that was never written reads as null.
    EXPECT_EQ(context.ReadRegistryString(Root::LocalMachine, key, "none", 1), nullptr);
    EXPECT_TRUE(context.WriteRegistryString(std::string(1023, 'd'), Root::LocalMachine, key, "fits", 1));
    // Both writes succeed, but on reading, 1023 characters come back while 1024 give null.
    EXPECT_TRUE(context.WriteRegistryString(std::string(1024, 'd'), Root::LocalMachine, key, "long", 1));
    auto fits = context.ReadRegistryString(Root::LocalMachine, key, "fits", 1);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(std::string(fits.get()).size(), 1023u);
    EXPECT_EQ(context.ReadRegistryString(Root::LocalMachine, key, "long", 1), nullptr);
}

}  // namespace
