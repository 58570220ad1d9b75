// Two of our plug-in libraries in one host process, the host holding its own Xlib
// connections and its own X error and I/O error handlers, as desktop hosts do. The host
// reaches the plug-ins only through their exports (dlopen, VSTPluginMain and the
// dispatcher; the RTAS library's entry points and routine table) and links nothing of ours.
//
// While one library shows alert windows (closed by the window manager's close button, or
// killed as xkill does) beside another library's editor, or while the editors of two
// libraries idle on two host threads, the host provokes X errors on its own connection.
// Every one of them must reach the host's handler, the handlers in place afterwards must be
// the host's, and once a library is closed and unloaded the host's next X error must still
// reach the host (and not code that is no longer mapped).

// Xlib's macros (Bool, None, Status) after the test framework's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtas/ChunkHeader.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/HostRecords.h"
#include "platform/rtas/PlugInExports.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/Opcodes.h"
#include "support/X11HostWindow.h"
#include "support/X11TopLevelWindows.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kAlertTitlePrefix = "Halvane Audio Works";
// No client of the server owns this id: every request about it fails with BadWindow.
constexpr Window kNoSuchWindow = 0x7ffffff0;
// A host's editor idle rate (about 60 Hz), and how often it runs into an X error of its own.
constexpr auto kIdlePeriod = 16ms;
constexpr auto kProvokePeriod = 20ms;
// How long the plug-ins run side by side: an alert stays shown, and two editors idle,
// until each editor has idled this often and the host has provoked this many rounds.
constexpr int kIdlesSideBySide = 90;
constexpr int kRoundsSideBySide = 60;
// Every wait on the plug-ins or the server is bounded: what never comes fails the test.
constexpr auto kWaitLimit = 15s;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// ---- The host's X error handling ----------------------------------------------------------

// The host's connection that provokes errors, and the one its windows live on.
std::atomic<Display*> gProvokingDisplay{nullptr};
std::atomic<Display*> gWindowsDisplay{nullptr};
std::atomic<int> gProvokedErrorsSeen{0};
std::atomic<int> gForeignErrors{0};  // of connections that are not the host's
std::atomic<int> gIOErrors{0};

int HostError(Display* display, XErrorEvent* /*error*/) {
    if (display == gProvokingDisplay.load()) {
        ++gProvokedErrorsSeen;
    } else if (display != gWindowsDisplay.load()) {
        ++gForeignErrors;
    }
    // An error of the windows connection is a top-level window that went between being
    // listed and being read; the host expects those.
    return 0;
}

int HostIOError(Display* /*display*/) {
    ++gIOErrors;
    return 0;
}

constexpr int kErrorsPerRound = 2;

// Two requests about a window that does not exist: a map, whose error comes with the sync,
// and a query, whose error comes instead of its reply. Answers how many errors reached the
// host's handler.
int ProvokeHostErrors(Display* display) {
    const int before = gProvokedErrorsSeen.load();
    XMapWindow(display, kNoSuchWindow);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, kNoSuchWindow, &attributes);
    XSync(display, False);
    return gProvokedErrorsSeen.load() - before;
}

// Provokes host errors on its own thread every few tens of milliseconds until stopped.
class HostErrorProvoker {
public:
    explicit HostErrorProvoker(Display* display) : mThread([this, display] { Run(display); }) {}
    ~HostErrorProvoker() { Stop(); }
    HostErrorProvoker(const HostErrorProvoker&) = delete;
    HostErrorProvoker& operator=(const HostErrorProvoker&) = delete;

    void Stop() {
        mStop.store(true);
        if (mThread.joinable()) mThread.join();
    }
    int Rounds() const { return mRounds.load(); }
    // Rounds in which the host's handler saw other than the errors provoked.
    int ShortRounds() const { return mShortRounds.load(); }

private:
    void Run(Display* display) {
        while (!mStop.load()) {
            if (ProvokeHostErrors(display) != kErrorsPerRound) ++mShortRounds;
            ++mRounds;
            std::this_thread::sleep_for(kProvokePeriod);
        }
    }

    std::atomic<bool> mStop{false};
    std::atomic<int> mRounds{0};
    std::atomic<int> mShortRounds{0};
    std::thread mThread;
};

// ---- The host's windows ---------------------------------------------------------------------

// The plug-ins' alert windows, found by title and closed as a window manager or xkill
// would. The virtual server runs no window manager: top-level windows are children of the
// root window. The host's own handler stays in place all along.
class AlertWindows {
public:
    explicit AlertWindows(Display* display) : mDisplay(display) {}

    std::vector<Window> Shown() { return X11TopLevelWindows::Titled(mDisplay, kAlertTitlePrefix); }
    // The one alert window, once it is shown; 0 when none came within the limit.
    Window WaitForOne(std::chrono::milliseconds limit) {
        Window window = 0;
        WaitUntil(
            [&] {
                const std::vector<Window> shown = Shown();
                window = shown.size() == 1 ? shown.front() : 0;
                return window != 0;
            },
            limit);
        return window;
    }
    bool WaitForNone() {
        return WaitUntil([&] { return Shown().empty(); });
    }
    // The window manager's close button (the window takes part in WM_DELETE_WINDOW).
    void RequestClose(Window window) { X11TopLevelWindows::RequestClose(mDisplay, window); }
    // What xkill -id does: the server closes the connection of the window's client.
    void KillClientOf(Window window) { X11TopLevelWindows::KillClientOf(mDisplay, window); }

private:
    Display* mDisplay;
};

// ---- The plug-in libraries, reached through their exports only ------------------------------

class PluginLibrary {
public:
    explicit PluginLibrary(std::string path) : mPath(std::move(path)) {
        mHandle = dlopen(mPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mHandle == nullptr) ADD_FAILURE() << "cannot load " << mPath << ": " << dlerror();
    }
    virtual ~PluginLibrary() { CloseHandle(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& Path() const { return mPath; }
    virtual bool IsOpen() const = 0;
    // Hands the plug-in something that it tells the user about outside its editor.
    virtual void RaiseAlert() = 0;
    // Ends every instance and unloads the library.
    virtual void Unload() = 0;
    // The library's code is no longer mapped into the process.
    bool IsGoneFromProcess() const {
        void* handle = dlopen(mPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return true;
        dlclose(handle);
        return false;
    }

protected:
    void* Symbol(const char* name) const { return mHandle != nullptr ? dlsym(mHandle, name) : nullptr; }
    void CloseHandle() {
        if (mHandle != nullptr) dlclose(mHandle);
        mHandle = nullptr;
    }

private:
    std::string mPath;
    void* mHandle = nullptr;
};

intptr_t AnswerPlugin(Vst2::AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/,
                      float /*opt*/) {
    return opcode == Vst2::audioMasterVersion ? Vst2::kVstVersion : 0;
}

class VstPlugin : public PluginLibrary {
public:
    explicit VstPlugin(std::string path) : PluginLibrary(std::move(path)) {
        void* const symbol = Symbol("VSTPluginMain");
        if (symbol == nullptr) return;
        Vst2::AEffect* (*entry)(Vst2::HostCallback) = nullptr;
        std::memcpy(&entry, &symbol, sizeof entry);
        mEffect = entry(&AnswerPlugin);
        if (mEffect == nullptr || mEffect->magic != Vst2::kEffectMagic) {
            ADD_FAILURE() << Path() << " gave no effect";
            mEffect = nullptr;
            return;
        }
        Dispatch(Vst2::effOpen);
        Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(Vst2::effSetBlockSize, 0, 512);
        Dispatch(Vst2::effMainsChanged, 0, 1);
    }
    ~VstPlugin() override { Unload(); }

    bool IsOpen() const override { return mEffect != nullptr; }
    // A bank chunk cut in half: its settings text cannot be read.
    void RaiseAlert() override {
        void* data = nullptr;
        const intptr_t size = Dispatch(Vst2::effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 1);
        ASSERT_NE(data, nullptr);
        std::vector<char> damaged(static_cast<char*>(data), static_cast<char*>(data) + size / 2);
        Dispatch(Vst2::effSetChunk, 0, static_cast<intptr_t>(damaged.size()), damaged.data());
    }
    void Unload() override {
        if (mEffect != nullptr) {
            Dispatch(Vst2::effMainsChanged, 0, 0);
            Dispatch(Vst2::effClose);
            mEffect = nullptr;
        }
        CloseHandle();
    }

    bool HasEditor() const { return mEffect != nullptr && (mEffect->flags & Vst2::effFlagsHasEditor) != 0; }
    // The editor's width and height; (1, 1) when it gives none.
    std::pair<int, int> EditorSize() const {
        Vst2::ERect* rect = nullptr;
        Dispatch(Vst2::effEditGetRect, 0, 0, &rect);
        if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return {1, 1};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }
    bool OpenEditor(Window parent) const {
        return Dispatch(Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))) == 1;
    }
    void IdleEditor() const { Dispatch(Vst2::effEditIdle); }
    void CloseEditor() const { Dispatch(Vst2::effEditClose); }

private:
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    Vst2::AEffect* mEffect = nullptr;
};

class RtasPlugin : public PluginLibrary {
public:
    // The plug-in's own chunk, 'hwkv'.
    static constexpr int32_t kOwnChunk = ('h' << 24) | ('w' << 16) | ('k' << 8) | 'v';
    static constexpr int32_t kStereoRealTime = ('S' << 24) | ('t' << 16) | ('R' << 8) | 'T';

    explicit RtasPlugin(std::string path) : PluginLibrary(std::move(path)) {
        auto* const open = reinterpret_cast<int16_t (*)()>(Symbol("WinPlugInOpen"));
        mClose = reinterpret_cast<int16_t (*)()>(Symbol("WinPlugInClose"));
        auto* const describe = reinterpret_cast<void* (*)(int32_t)>(Symbol("_PI_GetRoutineDescriptor"));
        if (open == nullptr || mClose == nullptr || describe == nullptr) {
            ADD_FAILURE() << Path() << " lacks the RTAS library's entry points";
            mClose = nullptr;
            return;
        }
        if (open() != RtasErr::kNoErr) {
            ADD_FAILURE() << "WinPlugInOpen of " << Path() << " failed";
            mClose = nullptr;
            return;
        }
        mRoutines = static_cast<const PlugInRoutineTable*>(describe(kRoutineTable));
        if (mRoutines == nullptr) return;
        int32_t typeIndex = 0;
        for (int32_t i = 0; i < mRoutines->countEffectTypes(); ++i) {
            EffectTypeDescription type{};
            if (mRoutines->describeEffectType(i, &type) == RtasErr::kNoErr && type.typeCode == kStereoRealTime) {
                typeIndex = i;
            }
        }
        int16_t error = RtasErr::kNoErr;
        mProcess = mRoutines->newInstance(typeIndex, 48000.0, &error);
        if (mProcess == nullptr) ADD_FAILURE() << Path() << " made no instance: " << error;
    }
    ~RtasPlugin() override { Unload(); }

    bool IsOpen() const override { return mProcess != nullptr; }
    // The own chunk's record with half of its settings text: well-formed, but the text
    // cannot be read.
    void RaiseAlert() override {
        std::vector<uint8_t> record(kChunkHeaderSize);
        int32_t size = 0;
        mRoutines->getChunk(mProcess, kOwnChunk, record.data(), static_cast<int32_t>(record.size()), &size);
        ASSERT_GT(size, kChunkHeaderSize + 1);
        record.resize(static_cast<std::size_t>(size));
        ASSERT_EQ(mRoutines->getChunk(mProcess, kOwnChunk, record.data(), size, &size), RtasErr::kNoErr);
        record.resize(static_cast<std::size_t>(kChunkHeaderSize + (size - kChunkHeaderSize) / 2));
        const auto damagedSize = static_cast<int32_t>(record.size());
        std::memcpy(record.data(), &damagedSize, sizeof damagedSize);
        EXPECT_NE(mRoutines->setChunk(mProcess, kOwnChunk, record.data(), damagedSize), RtasErr::kNoErr);
    }
    void Unload() override {
        if (mProcess != nullptr) mRoutines->deleteInstance(mProcess);
        mProcess = nullptr;
        if (mClose != nullptr) mClose();
        mClose = nullptr;
        CloseHandle();
    }

private:
    int16_t (*mClose)() = nullptr;
    const PlugInRoutineTable* mRoutines = nullptr;
    CEffectProcess* mProcess = nullptr;
};

// A plug-in's editor on a host thread of its own: opened into the host's window, idled
// at the host's rate until stopped, then closed.
class EditorOnHostThread {
public:
    EditorOnHostThread(const VstPlugin& plugin, Window parent)
        : mThread([this, &plugin, parent] { Run(plugin, parent); }) {}
    ~EditorOnHostThread() { Stop(); }
    EditorOnHostThread(const EditorOnHostThread&) = delete;
    EditorOnHostThread& operator=(const EditorOnHostThread&) = delete;

    void Stop() {
        mStop.store(true);
        if (mThread.joinable()) mThread.join();
    }
    int Idles() const { return mIdles.load(); }
    // False while the editor runs, and after it closed when it had opened.
    bool FailedToOpen() const { return mFailedToOpen.load(); }

private:
    void Run(const VstPlugin& plugin, Window parent) {
        if (!plugin.OpenEditor(parent)) {
            mFailedToOpen.store(true);
            return;
        }
        while (!mStop.load()) {
            plugin.IdleEditor();
            ++mIdles;
            std::this_thread::sleep_for(kIdlePeriod);
        }
        plugin.CloseEditor();
    }

    std::atomic<bool> mStop{false};
    std::atomic<bool> mFailedToOpen{false};
    std::atomic<int> mIdles{0};
    std::thread mThread;
};

// Until every editor has idled kIdlesSideBySide more times and the host has provoked
// kRoundsSideBySide more rounds; false when an editor did not open or the wait ran out.
bool RunSideBySide(const std::vector<const EditorOnHostThread*>& editors, const HostErrorProvoker& provoker) {
    std::vector<int> idleTargets;
    for (const EditorOnHostThread* editor : editors) idleTargets.push_back(editor->Idles() + kIdlesSideBySide);
    const int roundTarget = provoker.Rounds() + kRoundsSideBySide;
    bool failed = false;
    const bool done = WaitUntil([&] {
        bool all = provoker.Rounds() >= roundTarget;
        for (std::size_t i = 0; i < editors.size(); ++i) {
            failed = failed || editors[i]->FailedToOpen();
            all = all && editors[i]->Idles() >= idleTargets[i];
        }
        return all || failed;
    });
    return done && !failed;
}

// The process's environment for the plug-ins: alerts as windows (as on any desktop), and
// a settings folder of the test's own.
class PluginEnvironment {
public:
    PluginEnvironment() {
        const char* alerts = std::getenv("KVL_ALERTS_ON_STDERR");
        if (alerts != nullptr) mAlertsOnStderr = alerts;
        unsetenv("KVL_ALERTS_ON_STDERR");
        const char* config = std::getenv("XDG_CONFIG_HOME");
        if (config != nullptr) mConfigHome = config;
        char pattern[] = "/tmp/kvl_shared_process_XXXXXX";
        if (mkdtemp(pattern) != nullptr) mFolder = pattern;
        if (!mFolder.empty()) setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
    }
    ~PluginEnvironment() {
        if (mAlertsOnStderr) setenv("KVL_ALERTS_ON_STDERR", mAlertsOnStderr->c_str(), 1);
        if (mConfigHome) {
            setenv("XDG_CONFIG_HOME", mConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
    }
    PluginEnvironment(const PluginEnvironment&) = delete;
    PluginEnvironment& operator=(const PluginEnvironment&) = delete;

private:
    std::optional<std::string> mAlertsOnStderr;
    std::optional<std::string> mConfigHome;
    std::string mFolder;
};

// ---- The tests ------------------------------------------------------------------------------

class X11SharedProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
        XInitThreads();  // a host with several threads that use Xlib
        mWindowsDisplay = XOpenDisplay(nullptr);
        mProvokingDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mWindowsDisplay, nullptr);
        ASSERT_NE(mProvokingDisplay, nullptr);
        gWindowsDisplay.store(mWindowsDisplay);
        gProvokingDisplay.store(mProvokingDisplay);
        gProvokedErrorsSeen.store(0);
        gForeignErrors.store(0);
        gIOErrors.store(0);
        mPreviousError = XSetErrorHandler(&HostError);
        mPreviousIOError = XSetIOErrorHandler(&HostIOError);
        mHandlersInstalled = true;
    }
    void TearDown() override {
        if (mHandlersInstalled) {
            XSetIOErrorHandler(mPreviousIOError);
            XSetErrorHandler(mPreviousError);
        }
        if (mProvokingDisplay != nullptr) XCloseDisplay(mProvokingDisplay);
        if (mWindowsDisplay != nullptr) XCloseDisplay(mWindowsDisplay);
        gWindowsDisplay.store(nullptr);
        gProvokingDisplay.store(nullptr);
    }

    // The handlers in place are the host's, read by putting the host's in place. A handler
    // found in their stead is not put back: the host goes on with its own, so that what
    // follows never calls into a library about to be unloaded.
    static void ExpectHostHandlersInPlace(const std::string& when) {
        const XErrorHandler error = XSetErrorHandler(&HostError);
        const XIOErrorHandler ioError = XSetIOErrorHandler(&HostIOError);
        EXPECT_TRUE(error == &HostError) << when << ": the process's X error handler is no longer the host's";
        EXPECT_TRUE(ioError == &HostIOError) << when << ": the process's X I/O error handler is no longer the host's";
    }
    static void ExpectEveryProvokedErrorReachedTheHost(const HostErrorProvoker& provoker) {
        EXPECT_GE(provoker.Rounds(), kRoundsSideBySide);
        EXPECT_EQ(gProvokedErrorsSeen.load(), provoker.Rounds() * kErrorsPerRound)
            << provoker.ShortRounds() << " of " << provoker.Rounds() << " rounds lost errors to another handler";
        EXPECT_EQ(gForeignErrors.load(), 0) << "a plug-in's own X errors reached the host's handler";
        EXPECT_EQ(gIOErrors.load(), 0) << "a plug-in's lost connection reached the host's I/O error handler";
    }
    // Closes and unloads the library; the host's next errors still reach its handler.
    void ExpectHostErrorsReachTheHostAfterUnloading(PluginLibrary& library) {
        library.Unload();
        EXPECT_TRUE(library.IsGoneFromProcess()) << library.Path() << " stayed loaded";
        EXPECT_EQ(ProvokeHostErrors(mProvokingDisplay), kErrorsPerRound) << "after unloading " << library.Path();
        ExpectHostHandlersInPlace("after unloading " + library.Path());
    }

    PluginEnvironment mEnvironment;
    Display* mWindowsDisplay = nullptr;
    Display* mProvokingDisplay = nullptr;
    XErrorHandler mPreviousError = nullptr;
    XIOErrorHandler mPreviousIOError = nullptr;
    bool mHandlersInstalled = false;
};

// The alert window of what the library is handed, once shown; 0 when none came. The
// plug-in merges the same message with the one it shows until it has forgotten that one, a
// moment after its window left the screen: the host hands it over again while none shows
// (the message waiting or shown takes in the repeats).
Window RaiseUntilShown(PluginLibrary& library, AlertWindows& alerts) {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < end) {
        library.RaiseAlert();
        const Window alert = alerts.WaitForOne(500ms);
        if (alert != 0) return alert;
    }
    return 0;
}

// One library shows alerts while another library's editor idles on a host thread.
struct AlertCase {
    const char* name;
    bool rtasAlerts;       // the alerting library is an RTAS one (else VST 2)
    const char* alerting;  // the library that shows the alerts
    const char* editor;    // the VST 2 library whose editor idles meanwhile
};

const AlertCase kAlertCases[] = {
    {"VstAlertsBesideAnotherVstEditor", false, KVL_MULTIMETER_VST, KVL_LEVEL_METER_VST},
    {"RtasAlertsBesideAVstEditor", true, KVL_LEVEL_METER_RTAS, KVL_MULTIMETER_VST},
};

void PrintTo(const AlertCase& alertCase, std::ostream* out) { *out << alertCase.name; }

class X11SharedProcessAlerts : public X11SharedProcess, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(X11SharedProcessAlerts, HostErrorsReachTheHostWhileAlertsShowBesideAnotherLibrarysEditor) {
    const AlertCase& param = GetParam();
    std::unique_ptr<PluginLibrary> alerting;
    if (param.rtasAlerts) {
        alerting = std::make_unique<RtasPlugin>(param.alerting);
    } else {
        alerting = std::make_unique<VstPlugin>(param.alerting);
    }
    VstPlugin editor(param.editor);
    ASSERT_TRUE(alerting->IsOpen());
    ASSERT_TRUE(editor.IsOpen());
    ASSERT_TRUE(editor.HasEditor());
    AlertWindows alerts(mWindowsDisplay);
    {
        const auto [width, height] = editor.EditorSize();
        const X11HostWindow window(mWindowsDisplay, "host", width, height);
        HostErrorProvoker provoker(mProvokingDisplay);
        EditorOnHostThread idling(editor, window.Id());
        for (const bool kill : {false, true}) {
            const Window alert = RaiseUntilShown(*alerting, alerts);
            ASSERT_NE(alert, 0u) << "no alert window on the display (to be " << (kill ? "killed)" : "closed)");
            EXPECT_TRUE(RunSideBySide({&idling}, provoker)) << "the editor did not open or idle";
            if (kill) {
                alerts.KillClientOf(alert);
            } else {
                alerts.RequestClose(alert);
            }
            ASSERT_TRUE(alerts.WaitForNone()) << (kill ? "killed" : "closed");
        }
        idling.Stop();
        provoker.Stop();
        ExpectEveryProvokedErrorReachedTheHost(provoker);
    }
    ExpectHostHandlersInPlace("with both libraries loaded");
    ExpectHostErrorsReachTheHostAfterUnloading(*alerting);
    ExpectHostErrorsReachTheHostAfterUnloading(editor);
}

INSTANTIATE_TEST_SUITE_P(Libraries, X11SharedProcessAlerts, ::testing::ValuesIn(kAlertCases),
                         [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

TEST_F(X11SharedProcess, HostErrorsReachTheHostWhileTwoLibrariesEditorsIdleOnTwoHostThreads) {
    VstPlugin multimeter(KVL_MULTIMETER_VST);
    VstPlugin levelMeter(KVL_LEVEL_METER_VST);
    ASSERT_TRUE(multimeter.HasEditor());
    ASSERT_TRUE(levelMeter.HasEditor());
    {
        const auto [multimeterWidth, multimeterHeight] = multimeter.EditorSize();
        const auto [levelMeterWidth, levelMeterHeight] = levelMeter.EditorSize();
        const X11HostWindow multimeterWindow(mWindowsDisplay, "host", multimeterWidth, multimeterHeight);
        const X11HostWindow levelMeterWindow(mWindowsDisplay, "host", levelMeterWidth, levelMeterHeight);
        HostErrorProvoker provoker(mProvokingDisplay);
        EditorOnHostThread first(multimeter, multimeterWindow.Id());
        EditorOnHostThread second(levelMeter, levelMeterWindow.Id());
        EXPECT_TRUE(RunSideBySide({&first, &second}, provoker)) << "an editor did not open or idle";
        first.Stop();
        second.Stop();
        provoker.Stop();
        ExpectEveryProvokedErrorReachedTheHost(provoker);
    }
    ExpectHostHandlersInPlace("with both libraries loaded");
    ExpectHostErrorsReachTheHostAfterUnloading(multimeter);
    ExpectHostErrorsReachTheHostAfterUnloading(levelMeter);
}

}  // namespace
