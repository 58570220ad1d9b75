// The VST editor driven through the effect record as a host drives it, in a real X11 parent
// window (run under Xvfb; skipped where no display is available): open, idle, paint,
// press-drag-release, typing in the edit box, close, two instances, host program changes
// and chunks while the editor works.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/controls/ControlTestSupport.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/TextEditDialogUser.h"
#include "framework/gui/WindowClassRegistry.h"
#include "framework/gui/X11WindowContext.h"
#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "framework/pictures/CommonPictures.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "hosts/vst/editor/VSTWinWindowContext.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/FileDialog.h"
#include "platform/FileIO.h"
#include "platform/SettingsStore.h"
#include "platform/png/PngWriter.h"
#include "platform/vst2/Opcodes.h"
#include "platform/x11/X11MessageWindow.h"
#include "platform/x11/X11Window.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"
#include "support/RecordingEditUser.h"
#include "support/SnapshotPath.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/keysym.h>
#include <gtest/gtest-spi.h>
#include "support/X11InputSender.h"
#include "support/X11SpareKeys.h"
#include "support/X11TopLevelWindows.h"
#undef None
#undef Bool
#undef Status

namespace {

using Vst2::AEffect;
using VstAdapter::VSTEditor;
using VstAdapter::VSTPlugin;
using VstAdapter::VSTWinWindowContext;

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// A frame that reads the core's saved state whenever it draws: the editor's work that a
// host's state load must not overlap.
class StateReader : public Frame {
public:
    StateReader(Frame* parent, TestCore* core) : Frame(parent, 100, 60, 20, 20, 0, 0), mCore(core) {}
    void Draw(DrawContext* context, const Rect* area) override {
        reads += static_cast<int>(mCore->mState.mLabel.size()) + mCore->mState.mLevel;
        Frame::Draw(context, area);
    }
    int reads = 0;

private:
    TestCore* mCore;
};

// The test edition's core: the editor size and main frame of the test.
class EditorCore : public EditorTestCore {
public:
    using EditorTestCore::EditorTestCore;
    void GetEditorSize(EditorSize& size) override { size = EditorSize{kWidth, kHeight}; }
};

// Builds the main frame of every editor the tests open: a switch, an action button and a
// state reader on a frame of the editor's size.
// The main frame holds its picture for as long as it lives.
class PanelFrame : public Frame {
public:
    explicit PanelFrame(PluginUIRoot* root)
        : Frame(root->GetMainFrame(), 0, 0, kWidth, kHeight, 0, 0), picture(root, Pictures::kControlPictureId) {}
    PixMapRef picture;
};

struct EditorFrames {
    PanelFrame* panel = nullptr;
    BooleanButton* toggle = nullptr;
    ActionButton* action = nullptr;
    StateReader* reader = nullptr;
};
std::vector<EditorFrames*> gFrames;  // per core, in creation order

class VstEditorMetaClass : public VstPluginMetaClassBase<TestMetaClass> {
public:
    VstEditorMetaClass() : VstPluginMetaClassBase<TestMetaClass>(Settings()) {}
    static TestMetaClassSettings Settings() {
        TestMetaClassSettings settings;
        settings.numPrograms = 3;
        return settings;
    }
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        auto* core = new EditorCore(platform, config);
        auto* frames = new EditorFrames();
        gFrames.push_back(frames);
        core->mBuildMain = [core, frames](PluginUIRoot* root) {
            auto* frame = new PanelFrame(root);
            frames->panel = frame;
            frames->toggle = new BooleanButton(frame, Point{10, 10}, Point{11, 11}, Point{13, 0}, Point{32, 241},
                                               frame->picture.GetWorld(), 0, 1, nullptr);
            frames->action = new ActionButton(frame, Point{40, 10}, Point{14, 14}, Point{32, 0}, Point{173, 334},
                                              frame->picture.GetWorld(), 0, 2, nullptr);
            frames->reader = new StateReader(frame, core);
            return frame;
        };
        return core;
    }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {IOConfig{2, 2}}; }
    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return 0x31373833; }
};

HVWPluginMetaClass* CreateMetaClass() { return new VstEditorMetaClass(); }

// The host: answers what the effect asks; its answer to a request for idle time idles the
// editor again, as some hosts do.
struct Host {
    static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
        switch (opcode) {
            case Vst2::audioMasterVersion: return 2400;
            case Vst2::audioMasterGetProductString: std::strcpy(static_cast<char*>(ptr), "Test Host"); return 1;
            case Vst2::audioMasterIdle:
                ++sIdles;
                if (effect != nullptr) effect->dispatcher(effect, Vst2::effEditIdle, 0, 0, nullptr, 0.0f);
                return 0;
            default: return 0;
        }
    }
    static inline std::atomic<int> sIdles{0};
};

// One plug-in instance as the host holds it.
struct Instance {
    AEffect* effect = nullptr;
    EditorFrames* frames = nullptr;

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    VSTPlugin* Plugin() const { return static_cast<VSTPlugin*>(Vst2::AudioEffect::FromRecord(effect)); }
    VSTEditor* Editor() const { return Plugin()->GetEditor(); }
    EditorCore* Core() const { return static_cast<EditorCore*>(Plugin()->GetCore()); }
    X11WindowContext* Window() const { return Editor()->GetX11Context(); }
    unsigned long WindowId() const { return Window()->GetWindowId(); }
    intptr_t Open(unsigned long parent) const {
        return Dispatch(Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
    }
    void Idle() const { Dispatch(Vst2::effEditIdle); }
};

// Whether another thread can take the effect lock now (it gives it back at once).
bool LockIsFree(VSTPlugin* plugin) {
    bool taken = false;
    std::thread other([&] {
        taken = plugin->LockPlugin(true);
        if (taken) plugin->UnlockPlugin();
    });
    other.join();
    return taken;
}

// The dark pixels a window shows (the text and caret of an edit box); -1 when it cannot be read.
int DarkPixels(Display* display, unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return -1;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int dark = 0;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) dark += (XGetPixel(image, x, y) & 0x808080) == 0 ? 1 : 0;
    }
    XDestroyImage(image);
    return dark;
}

class X11VstEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(input.HasDisplay()) << "the test's input sender could not open the display";
        Pictures::RegisterControlPicture();
        HVWPluginMetaClass::SetFactory(&CreateMetaClass);
        host = std::make_unique<Platform::X11Window>(0, 480, 200, "host");
    }
    void TearDown() override {
        for (Instance& instance : instances) {
            if (instance.effect != nullptr) instance.Dispatch(Vst2::effClose);
        }
        instances.clear();
        for (EditorFrames* frames : gFrames) delete frames;
        gFrames.clear();
        if (host) {
            EXPECT_FALSE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
        }
    }

    Instance& Create() {
        Instance instance;
        instance.effect = VstAdapter::CreateVstEffect(&Host::Callback);
        EXPECT_NE(instance.effect, nullptr);
        instance.frames = gFrames.back();
        instance.Dispatch(Vst2::effOpen);
        instances.push_back(instance);
        return instances.back();
    }
    // Opens the editor in the host window and idles until it has been painted.
    void OpenAndPaint(const Instance& instance) {
        ASSERT_EQ(instance.Open(host->GetWindowId()), 1);
        Pump(instance, [&] { return instance.Editor()->HasPaintedOnce(); });
        ASSERT_TRUE(instance.Editor()->HasPaintedOnce());
    }
    // Host idles, 30 ms of the clock apart: the given number, or until done (at most 5000, so
    // a loaded machine's server has time to deliver the events).
    void Pump(const Instance& instance, const std::function<bool()>& done = nullptr, int idles = 200) {
        for (int i = 0; i < (done ? 5000 : idles); ++i) {
            clock.Advance(30);
            instance.Idle();
            if (done && done()) return;
            usleep(1000);
        }
    }

    // A host's save thread asks for the bank chunk while the GUI thread runs one idle, and
    // no other: the size of the chunk, once answered (0 when not within 20 s).
    intptr_t ChunkAskedForDuringOneIdle(const Instance& instance) {
        std::atomic<bool> saved{false};
        intptr_t size = 0;
        std::thread saver([&] {
            void* data = nullptr;
            size = instance.Dispatch(Vst2::effGetChunk, 1, 0, &data);
            saved = true;
        });
        clock.Advance(30);
        instance.Idle();
        for (int i = 0; i < 20000 && !saved; ++i) usleep(1000);  // no idle meanwhile
        EXPECT_TRUE(saved) << "the chunk waits for more than one idle";
        saver.join();
        return size;
    }

    FakeClock clock{1000000};
    std::unique_ptr<Platform::X11Window> host;
    std::deque<Instance> instances;  // references stay valid as instances are added
    X11InputSender input;
};

TEST_F(X11VstEditorTest, OpensAsAChildOfTheHostWindowPaintsIdlesAndCloses) {
    Instance& plugin = Create();
    EXPECT_TRUE(plugin.effect->flags & Vst2::effFlagsHasEditor);
    Vst2::ERect* rect = nullptr;
    EXPECT_EQ(plugin.Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, kWidth);
    EXPECT_EQ(rect->bottom, kHeight);
    EXPECT_FALSE(plugin.Plugin()->IsEditorOpen());

    OpenAndPaint(plugin);
    EXPECT_TRUE(plugin.Plugin()->IsEditorOpen());
    EXPECT_TRUE(plugin.Core()->IsEditorOpen());
    // The window's file dialogs report their failures in this editor.
    auto* window = dynamic_cast<WinWindowContext*>(plugin.Editor()->GetWindowContext());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCore(), plugin.Plugin()->GetEditorCore());
    ::Window rootWindow = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(input.GetDisplay(), plugin.WindowId(), &rootWindow, &parent, &children, &count));
    if (children != nullptr) XFree(children);
    EXPECT_EQ(parent, host->GetWindowId());
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(input.GetDisplay(), plugin.WindowId(), &hint));
    EXPECT_STREQ(hint.res_class, "WWC Window Class");
    XFree(hint.res_name);
    XFree(hint.res_class);

    const Raster::Surface& drawn = plugin.Window()->GetSurface();
    const Raster::Surface& skin = plugin.frames->panel->picture.GetWorld()->GetSurface();
    EXPECT_EQ(drawn.GetPixel(15, 15), skin.GetPixel(32 + 5, 241 + 5));  // the switch's off cell
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(drawn, SnapshotPath("vst_editor_x11.png"), &error)) << error;

    // Each idle asks the host for idle time; the host idling us again from there is harmless.
    const int idlesBefore = Host::sIdles.load();
    Pump(plugin, nullptr, 3);
    EXPECT_GT(Host::sIdles.load(), idlesBefore);

    plugin.Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(plugin.Plugin()->IsEditorOpen());
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
    EXPECT_TRUE(LockIsFree(plugin.Plugin()));
    OpenAndPaint(plugin);  // reopening builds everything again
}

TEST_F(X11VstEditorTest, PressDragAndReleaseAlsoOutsideTheWindowNeverMakeAHostSaveWait) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    ActionButton* action = plugin.frames->action;
    MsgRecorder rec(*plugin.Core()->GetMessagingServerOrNull(), action->GetControlMsgClass());

    input.Button(plugin.WindowId(), true, 1, 45, 15);
    Pump(plugin, [&] { return action->IsPressed(); });
    ASSERT_TRUE(action->IsPressed());
    EXPECT_TRUE(plugin.Editor()->HoldsMouseLock());
    // The user holds the button: a host thread that saves gets the state between two idles.
    ASSERT_TRUE(LockIsFree(plugin.Plugin()));
    intptr_t saved = 0;
    std::thread([&] {
        void* data = nullptr;
        saved = plugin.Dispatch(Vst2::effGetChunk, 1, 0, &data);
    }).join();
    EXPECT_GT(saved, 0);
    EXPECT_TRUE(action->IsTracking());
    input.Move(plugin.WindowId(), 100, 15, Platform::WindowEvent::kButton1);
    input.Move(plugin.WindowId(), -30, 400, Platform::WindowEvent::kButton1);  // outside the window
    input.Button(plugin.WindowId(), false, 1, -30, 400, Platform::WindowEvent::kButton1);
    Pump(plugin, [&] { return !action->IsTracking(); });
    using namespace ControlMsg;
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kPressed, kDragged, kDragged, kReleased}));
    EXPECT_FALSE(plugin.Editor()->HoldsMouseLock());
    EXPECT_TRUE(LockIsFree(plugin.Plugin()));

    // A click that no frame follows takes and gives back the lock within the press.
    input.Button(plugin.WindowId(), true, 1, 150, 100);
    Pump(plugin, nullptr, 3);
    EXPECT_FALSE(plugin.Editor()->HoldsMouseLock());
    EXPECT_TRUE(LockIsFree(plugin.Plugin()));
    input.Button(plugin.WindowId(), false, 1, 150, 100, Platform::WindowEvent::kButton1);
    Pump(plugin, nullptr, 3);

    // A click toggles the switch.
    input.Button(plugin.WindowId(), true, 1, 15, 15);
    input.Button(plugin.WindowId(), false, 1, 15, 15, Platform::WindowEvent::kButton1);
    Pump(plugin, [&] { return plugin.frames->toggle->GetValue() == 1; });
    EXPECT_EQ(plugin.frames->toggle->GetValue(), 1);
}

TEST_F(X11VstEditorTest, ACloseOrALostCaptureInTheMiddleOfADragEndsItAndFreesTheLock) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    input.Button(plugin.WindowId(), true, 1, 45, 15);
    Pump(plugin, [&] { return plugin.Editor()->HoldsMouseLock(); });
    ASSERT_TRUE(plugin.Editor()->HoldsMouseLock());
    input.PointerGrabbedElsewhere(plugin.WindowId(), 47, 17);
    Pump(plugin, [&] { return !plugin.Editor()->HoldsMouseLock(); });
    EXPECT_FALSE(plugin.Editor()->HoldsMouseLock());
    EXPECT_FALSE(plugin.frames->action->IsTracking());
    EXPECT_TRUE(LockIsFree(plugin.Plugin()));

    input.Button(plugin.WindowId(), true, 1, 45, 15);
    Pump(plugin, [&] { return plugin.Editor()->HoldsMouseLock(); });
    ASSERT_TRUE(plugin.Editor()->HoldsMouseLock());
    plugin.Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(plugin.Editor()->HoldsMouseLock());
    EXPECT_TRUE(LockIsFree(plugin.Plugin()));

    // The editor works again after reopening: idles run and presses reach the frames.
    OpenAndPaint(plugin);
    input.Button(plugin.WindowId(), true, 1, 15, 15);
    input.Button(plugin.WindowId(), false, 1, 15, 15, Platform::WindowEvent::kButton1);
    Pump(plugin, [&] { return plugin.frames->toggle->GetValue() == 1; });
    EXPECT_EQ(plugin.frames->toggle->GetValue(), 1);
}

TEST_F(X11VstEditorTest, TheEditBoxTakesTypingReturnEscapeAndFocusLoss) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    struct Case {
        std::vector<KeySym> keys;
        bool pressElsewhere;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{XK_minus, XK_1, XK_comma, XK_5, XK_Return}, false, std::string("-1,5")},
        {{XK_9, XK_Escape}, false, std::nullopt},
        {{XK_7}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingEditUser user;
        const Rect area{60, 40, 120, 51};
        plugin.Editor()->OpenTextEditor(&area, "7.9", &user);
        ASSERT_TRUE(plugin.Window()->HasWindow());
        const unsigned long edit = plugin.Window()->GetEditWindowId();
        for (KeySym key : c.keys) input.Key(edit, key);
        if (c.pressElsewhere) {
            Pump(plugin, nullptr, 5);
            input.Button(plugin.WindowId(), true, 1, 150, 100);
            input.Button(plugin.WindowId(), false, 1, 150, 100, Platform::WindowEvent::kButton1);
        }
        Pump(plugin, [&] { return user.finished; });
        EXPECT_TRUE(user.finished);
        EXPECT_EQ(user.result, c.expected);
        EXPECT_FALSE(plugin.Window()->HasWindow());
    }
    // At most 64 characters are taken.
    RecordingEditUser user;
    const Rect area{60, 40, 120, 51};
    plugin.Editor()->OpenTextEditor(&area, "", &user);
    const unsigned long edit = plugin.Window()->GetEditWindowId();
    for (int i = 0; i < 70; ++i) input.Key(edit, XK_8);
    input.Key(edit, XK_Return);
    Pump(plugin, [&] { return user.finished; });
    ASSERT_TRUE(user.result.has_value());
    EXPECT_EQ(*user.result, std::string(64, '8'));
}

// A flood of keys (one held down, a long paste) is typed a bounded share per idle, none lost
// and in order, and a host's save from another thread meanwhile waits for one idle at most.
TEST_F(X11VstEditorTest, AFloodOfKeysIsTypedOverSeveralIdlesAndAHostSaveWaitsForOneAtMost) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    RecordingEditUser user;
    const Rect area{60, 40, 120, 51};
    plugin.Editor()->OpenTextEditor(&area, "", &user);
    ASSERT_TRUE(plugin.Window()->HasWindow());
    const unsigned long edit = plugin.Window()->GetEditWindowId();
    const int caretOnly = DarkPixels(input.GetDisplay(), edit);  // an empty box: frame and caret
    // Every character but the first and the last few is taken back at once: a key lost,
    // doubled or out of order leaves other text.
    for (KeySym key : {XK_8, XK_8, XK_8}) input.Key(edit, key);
    for (int i = 0; i < 1500; ++i) {
        input.Key(edit, XK_0 + static_cast<KeySym>(i % 10));
        input.Key(edit, XK_BackSpace);
    }
    for (KeySym key : {XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_minus, XK_1, XK_comma, XK_5, XK_Return}) {
        input.Key(edit, key);
    }

    EXPECT_GT(ChunkAskedForDuringOneIdle(plugin), 0);
    EXPECT_EQ(user.finished, 0);                                 // the keys are still being typed
    EXPECT_GT(DarkPixels(input.GetDisplay(), edit), caretOnly);  // the box shows what was typed so far

    Pump(plugin, [&] { return user.finished; });
    EXPECT_EQ(user.finished, 1);
    EXPECT_EQ(user.result, std::string("-1,5"));
}

TEST_F(X11VstEditorTest, TwoInstancesShareTheWindowClassUntilTheLastCloses) {
    Instance& first = Create();
    Instance& second = Create();
    OpenAndPaint(first);
    OpenAndPaint(second);
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(VSTWinWindowContext::kWindowClassName), 2);
    EXPECT_NE(first.WindowId(), second.WindowId());
    input.Button(second.WindowId(), true, 1, 15, 15);
    input.Button(second.WindowId(), false, 1, 15, 15, Platform::WindowEvent::kButton1);
    Pump(second, [&] { return second.frames->toggle->GetValue() == 1; });
    Pump(first, nullptr, 3);
    EXPECT_EQ(second.frames->toggle->GetValue(), 1);
    EXPECT_EQ(first.frames->toggle->GetValue(), 0);

    first.Dispatch(Vst2::effEditClose);
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(VSTWinWindowContext::kWindowClassName), 1);
    second.Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
}

TEST_F(X11VstEditorTest, AFailedOpenLeavesTheWindowClassConsistent) {
    Instance& plugin = Create();
    const unsigned long noSuchWindow = 0x7ffffff0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(plugin.Open(noSuchWindow), 0);
        EXPECT_FALSE(plugin.Plugin()->IsEditorOpen());
        EXPECT_FALSE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
    }
    OpenAndPaint(plugin);  // a later open works

    // With another editor open the class stays registered and counted once.
    Instance& other = Create();
    EXPECT_EQ(other.Open(noSuchWindow), 0);
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(VSTWinWindowContext::kWindowClassName), 1);
    plugin.Dispatch(Vst2::effEditClose);
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(VSTWinWindowContext::kWindowClassName));
}

// A file dialog that stays open until the test answers for the user.
class HeldFileDialog : public Platform::FileDialog {
public:
    std::string answer;  // empty: the user has not answered yet
    bool Choose(const Platform::FileDialogRequest&, std::string&) override { return false; }
    std::unique_ptr<Platform::FileChoice> Begin(const Platform::FileDialogRequest&) override {
        struct Choice : Platform::FileChoice {
            explicit Choice(HeldFileDialog* d) : dialog(d) {}
            State Poll(std::string& path) override {
                if (dialog->answer.empty()) return State::kOpen;
                path = dialog->answer;
                return State::kChosen;
            }
            HeldFileDialog* dialog;
        };
        return std::make_unique<Choice>(this);
    }
};

TEST_F(X11VstEditorTest, WhileTheFileDialogIsOpenTheEditorIdlesAndAHostSaveIsAnswered) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    HeldFileDialog dialog;
    plugin.Window()->SetFileDialog(&dialog);
    const std::string path = testing::TempDir() + "held_dialog_" + std::to_string(getpid()) + ".kavrel";
    std::remove(path.c_str());

    // The user asks to save the settings, then to open a file; the first choice is open.
    plugin.Window()->SaveSettingsFile("saved text", 11, "Mine", ".kavrel", false);
    std::string opened;
    plugin.Window()->OpenSettingsFileThen(
        ".kavrel", [&](std::unique_ptr<char[]> data, std::uint32_t size) { opened.assign(data.get(), size); });
    EXPECT_TRUE(plugin.Window()->IsFileChoiceOpen());
    Pump(plugin, nullptr, 3);  // the host's idles return
    ASSERT_TRUE(LockIsFree(plugin.Plugin()));
    intptr_t saved = 0;
    std::thread([&] {
        void* data = nullptr;
        saved = plugin.Dispatch(Vst2::effGetChunk, 0, 0, &data);
    }).join();
    EXPECT_GT(saved, 0);
    EXPECT_TRUE(plugin.Window()->IsFileChoiceOpen());

    // The user answers: the next idle writes the file.
    dialog.answer = path;
    Pump(plugin, [&] { return !plugin.Window()->IsFileChoiceOpen(); });
    std::string written;
    ASSERT_EQ(Platform::ReadFileUpTo(path, written, 100), Platform::ReadStatus::Ok);
    EXPECT_EQ(written, std::string("saved text", 11));

    // Opening now: the text reaches the action once chosen.
    dialog.answer.clear();
    plugin.Window()->OpenSettingsFileThen(
        ".kavrel", [&](std::unique_ptr<char[]> data, std::uint32_t size) { opened.assign(data.get(), size); });
    Pump(plugin, nullptr, 2);
    EXPECT_TRUE(opened.empty());
    dialog.answer = path;
    Pump(plugin, [&] { return !opened.empty(); });
    EXPECT_EQ(opened, std::string("saved text", 11));
    plugin.Window()->SetFileDialog(nullptr);
    std::remove(path.c_str());
}

// No file chooser is installed (none on the PATH): the editor's Load and Save ask for a
// typed path in a window of their own, found on the display by its title.
struct TypedPathPrompts {
    EnvironmentVariableScope noChooser{"PATH", "/nonexistent"};
    X11TopLevelWindows server;
    Platform::ExternalFileDialog typedPath{&Platform::PromptForText, &Platform::BeginTextPrompt};
};

// With no file chooser installed the editor asks for a typed path in a window of its own.
// The window manager's close button cancels it, and a killed window (xkill -id) ends that
// window only: the host goes on, nothing is written, and the plug-in saves, loads and
// opens its editor again.
TEST_F(X11VstEditorTest, ClosingOrKillingTheTypedPathPromptCancelsItAndTheHostGoesOn) {
    TypedPathPrompts prompts;
    X11TopLevelWindows& server = prompts.server;
    ASSERT_TRUE(server.IsOpen());
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    plugin.Window()->SetFileDialog(&prompts.typedPath);
    for (const bool kill : {false, true}) {
        plugin.Window()->SaveSettingsFile("saved text", 11, "Prompted", ".kavrel", false);
        ASSERT_TRUE(plugin.Window()->IsFileChoiceOpen());
        const ::Window prompt = server.WaitForOne("Halvane Audio Works");
        ASSERT_NE(prompt, 0u) << "no prompt window on the display";
        if (kill) {
            server.KillClientOf(prompt);
        } else {
            server.RequestClose(prompt);
        }
        Pump(plugin, [&] { return !plugin.Window()->IsFileChoiceOpen(); });
        EXPECT_FALSE(plugin.Window()->IsFileChoiceOpen()) << (kill ? "killed" : "closed");
        EXPECT_TRUE(server.WaitForCount("Halvane Audio Works", 0));
    }
    plugin.Window()->SetFileDialog(nullptr);

    void* data = nullptr;
    const intptr_t size = plugin.Dispatch(Vst2::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    EXPECT_EQ(plugin.Dispatch(Vst2::effSetChunk, 0, size, chunk.data()), 1);
    plugin.Dispatch(Vst2::effEditClose);
    OpenAndPaint(plugin);
    plugin.Dispatch(Vst2::effEditClose);
}

// The typed-path prompt is polled from the editor's idle, which holds the host's calls: a flood
// of keys into it (a key held down, a long paste) is typed a bounded share per idle, so a host's
// save from another thread meanwhile waits for one idle at most; no key is lost and the order
// holds, so the path arrives whole and the settings are written there.
TEST_F(X11VstEditorTest, AFloodOfKeysIntoTheTypedPathPromptIsTypedOverSeveralIdlesAndAHostSaveWaitsForOneAtMost) {
    TypedPathPrompts prompts;
    X11TopLevelWindows& server = prompts.server;
    ASSERT_TRUE(server.IsOpen());
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    plugin.Window()->SetFileDialog(&prompts.typedPath);
    // Characters that the keys of an unshifted keyboard type.
    const std::string path = "/tmp/kvl-typed-path-" + std::to_string(getpid()) + ".kavrel";
    std::remove(path.c_str());
    plugin.Window()->SaveSettingsFile("saved text", 11, "Prompted", ".kavrel", false);
    ASSERT_TRUE(plugin.Window()->IsFileChoiceOpen());
    const ::Window prompt = server.WaitForOne("Halvane Audio Works");
    ASSERT_NE(prompt, 0u) << "no prompt window on the display";

    // The proposed path goes first (Home, then Delete as often as the entry can hold
    // characters); every character typed after that but the path's own is taken back at once,
    // so a key lost, doubled or out of order leaves another path.
    std::vector<KeySym> keys{XK_Home};
    keys.insert(keys.end(), 1023, XK_Delete);
    for (std::size_t i = 0; i < path.size(); ++i) {
        keys.push_back(static_cast<KeySym>(path[i]));  // Latin-1 key symbols are the characters
        for (std::size_t j = 0; j < 40; ++j) {
            keys.push_back(XK_0 + static_cast<KeySym>((i + j) % 10));
            keys.push_back(XK_BackSpace);
        }
    }
    keys.push_back(XK_Return);
    for (const KeySym key : keys) input.Key(prompt, key);

    EXPECT_GT(ChunkAskedForDuringOneIdle(plugin), 0);
    EXPECT_TRUE(plugin.Window()->IsFileChoiceOpen()) << "the idle typed all " << keys.size() << " keys at once";

    Pump(plugin, [&] { return !plugin.Window()->IsFileChoiceOpen(); });
    EXPECT_FALSE(plugin.Window()->IsFileChoiceOpen());
    EXPECT_TRUE(server.WaitForCount("Halvane Audio Works", 0));
    plugin.Window()->SetFileDialog(nullptr);
    std::string written;
    EXPECT_EQ(Platform::ReadFileUpTo(path, written, 100), Platform::ReadStatus::Ok) << "nothing written to " << path;
    EXPECT_EQ(written, std::string("saved text", 11));
    std::remove(path.c_str());
}

// A path typed into the prompt is the file system's text, UTF-8: e acute, u umlaut, the euro
// sign and a Cyrillic letter (keys on spare key codes) name the settings file in an existing
// folder "d\u00E9", byte for byte; the file loads back from a name typed after the proposed
// folder; and the proposed path with that folder, accepted as it is, keeps its bytes.
TEST_F(X11VstEditorTest, APathTypedIntoThePromptIsUtf8AndNamesTheFileAsTyped) {
    TypedPathPrompts prompts;
    X11TopLevelWindows& server = prompts.server;
    ASSERT_TRUE(server.IsOpen());
    X11SpareKeys spare(input.GetDisplay());
    const std::pair<std::string, unsigned> keys[] = {
        {"\xC3\xA9", spare.Map(XK_eacute, XK_Eacute)},
        {"\xC3\xBC", spare.Map(XK_udiaeresis, XK_Udiaeresis)},
        {"\xE2\x82\xAC", spare.Map(XK_EuroSign, XK_EuroSign)},
        {"\xD0\xB6", spare.Map(XK_Cyrillic_zhe, XK_Cyrillic_ZHE)},
    };
    for (const auto& [character, code] : keys) ASSERT_NE(code, 0u) << "no free key code for " << character;
    // Types text into the prompt the editor shows: ASCII by its keys, the rest by the spare ones.
    const auto type = [&](::Window prompt, const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            bool spareKey = false;
            for (const auto& [character, code] : keys) {
                if (text.compare(i, character.size(), character) != 0) continue;
                input.KeyByCode(prompt, code);
                i += character.size();
                spareKey = true;
                break;
            }
            if (!spareKey) input.Key(prompt, static_cast<KeySym>(text[i++]));  // Latin-1 key symbols are the characters
        }
    };
    const std::string dir = "/tmp/kvl-utf8-path-" + std::to_string(getpid());
    const std::string folder = dir + "/d\xC3\xA9";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    plugin.Window()->SetSettingsStore(Platform::SettingsStore(dir + "/store.txt"));
    plugin.Window()->SetFileDialog(&prompts.typedPath);
    const auto answer = [&](const std::function<void(::Window)>& keysInto) {
        const ::Window prompt = server.WaitForOne("Halvane Audio Works");
        ASSERT_NE(prompt, 0u) << "no prompt window on the display";
        keysInto(prompt);
        input.Key(prompt, XK_Return);
        Pump(plugin, [&] { return !plugin.Window()->IsFileChoiceOpen(); });
        EXPECT_FALSE(plugin.Window()->IsFileChoiceOpen());
    };
    const auto contentOf = [](const std::string& path) {
        std::string written;
        EXPECT_EQ(Platform::ReadFileUpTo(path, written, 100), Platform::ReadStatus::Ok) << "nothing at " << path;
        return written;
    };

    // Saved under a typed path (the proposal deleted first).
    const std::string name = "\xC3\xBC\xE2\x82\xAC\xD0\xB6.kavrel";
    plugin.Window()->SaveSettingsFile("saved text", 11, "Prompted", ".kavrel", false);
    answer([&](::Window prompt) {
        input.Key(prompt, XK_Home);
        for (int i = 0; i < 1023; ++i) input.Key(prompt, XK_Delete);
        type(prompt, folder + "/" + name);
    });
    EXPECT_EQ(contentOf(folder + "/" + name), std::string("saved text", 11));

    // Loaded by the name typed after the proposed folder (the one saved into).
    std::string opened;
    plugin.Window()->OpenSettingsFileThen(
        ".kavrel", [&](std::unique_ptr<char[]> data, std::uint32_t size) { opened.assign(data.get(), size); });
    answer([&](::Window prompt) { type(prompt, name); });
    EXPECT_EQ(opened, std::string("saved text", 11));

    // The proposed path accepted as it is.
    plugin.Window()->SaveSettingsFile("other", 6, "Prompted", ".kavrel", false);
    answer([](::Window) {});
    EXPECT_EQ(contentOf(folder + "/Prompted.kavrel"), std::string("other", 6));

    plugin.Window()->SetFileDialog(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(X11VstEditorTest, AProgramChangeDuringADragIsAppliedAfterTheRelease) {
    Instance& plugin = Create();
    OpenAndPaint(plugin);
    input.Button(plugin.WindowId(), true, 1, 45, 15);
    Pump(plugin, [&] { return plugin.Editor()->HoldsMouseLock(); });
    ASSERT_TRUE(plugin.Editor()->HoldsMouseLock());

    plugin.Dispatch(Vst2::effSetProgram, 0, 2);                               // from the host's GUI thread
    std::thread([&] { plugin.Dispatch(Vst2::effSetProgram, 0, 1); }).join();  // and from another
    EXPECT_EQ(plugin.Dispatch(Vst2::effGetProgram), 1);                       // the host reads back what it asked for
    Pump(plugin, nullptr, 3);
    EXPECT_EQ(plugin.Core()->GetCurrentProgram(), 0);  // not during the drag

    input.Button(plugin.WindowId(), false, 1, 45, 15, Platform::WindowEvent::kButton1);
    Pump(plugin, [&] { return plugin.Core()->GetCurrentProgram() == 1; });
    EXPECT_EQ(plugin.Core()->GetCurrentProgram(), 1);
    EXPECT_EQ(plugin.Dispatch(Vst2::effGetProgram), 1);

    // One pending at close is applied by the close.
    input.Button(plugin.WindowId(), true, 1, 45, 15);
    Pump(plugin, [&] { return plugin.Editor()->HoldsMouseLock(); });
    plugin.Dispatch(Vst2::effSetProgram, 0, 2);
    EXPECT_EQ(plugin.Core()->GetCurrentProgram(), 1);
    plugin.Dispatch(Vst2::effEditClose);
    EXPECT_EQ(plugin.Core()->GetCurrentProgram(), 2);
}

TEST_F(X11VstEditorTest, ChunksSetFromAnotherThreadWhileTheEditorIdlesAreNeitherRacedNorLost) {
    Instance& plugin = Create();
    // Chunks of distinct states, saved before the editor opens.
    std::vector<std::vector<char>> chunks;
    for (int level = 1; level <= 20; ++level) {
        plugin.Core()->mState.mLevel = level;
        plugin.Core()->mState.mLabel = "state " + std::to_string(level);
        void* data = nullptr;
        const intptr_t size = plugin.Dispatch(Vst2::effGetChunk, 1, 0, &data);
        ASSERT_GT(size, 0);
        chunks.emplace_back(static_cast<char*>(data), static_cast<char*>(data) + size);
    }
    plugin.Core()->mState.mLevel = 0;
    OpenAndPaint(plugin);

    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 5; ++round) {
            for (auto& chunk : chunks) {
                plugin.Dispatch(Vst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
            }
        }
        done = true;
    });
    // The editor idles and redraws the reader meanwhile; a drag holds the lock for a while.
    input.Button(plugin.WindowId(), true, 1, 45, 15);
    while (!done) {
        plugin.frames->reader->Redraw();
        clock.Advance(30);
        plugin.Idle();
    }
    loader.join();
    input.Button(plugin.WindowId(), false, 1, 45, 15, Platform::WindowEvent::kButton1);
    Pump(plugin, [&] { return !plugin.Editor()->HoldsMouseLock(); });

    // The host reads back the last chunk it set.
    void* data = nullptr;
    ASSERT_GT(plugin.Dispatch(Vst2::effGetChunk, 1, 0, &data), 0);
    EXPECT_EQ(plugin.Core()->mState.mLevel, 20);
    EXPECT_EQ(plugin.Core()->mState.mLabel, "state 20");
    EXPECT_FALSE(plugin.Plugin()->HasPendingLoads());
    EXPECT_GT(plugin.frames->reader->reads, 0);
}

// Without a display the tests' input sender sends nothing and fails the test that uses it,
// saying so, instead of ending the process.
TEST(X11InputSenderTest, WithoutADisplayEveryCallFailsTheTestSayingSo) {
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> saved = display != nullptr ? std::optional<std::string>(display) : std::nullopt;
    unsetenv("DISPLAY");
    X11InputSender sender;
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    EXPECT_FALSE(sender.HasDisplay());
    int x = 1;
    int y = 1;
    unsigned long parent = 1;
    const std::function<void()> calls[] = {
        [&] { sender.Button(1, true, 1, 0, 0); },
        [&] { sender.Move(1, 0, 0, 0); },
        [&] { sender.Key(1, XK_1); },
        [&] { sender.Geometry(1, x, y, parent); },
        [&] { sender.PointerGrabbedElsewhere(1, 0, 0); },
    };
    for (const std::function<void()>& call : calls) EXPECT_NONFATAL_FAILURE(call(), "no X display");
    EXPECT_EQ(parent, 0u);
}

}  // namespace
