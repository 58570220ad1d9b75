// The RTAS editor in a real X11 window (run under Xvfb): the view opened in a
// host window places its window at the bottom, centred; presses, right-button
// drags, the edit box (64 typed, 63 handed over) and gestures reported as
// touches. Skipped where no display is available.

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/gui/TextEditDialogUser.h"
#include "framework/gui/WindowClassRegistry.h"
#include "hosts/rtas/HVWPTPluginView.h"
#include "hosts/rtas/RTASWinWindowContext.h"
#include "platform/png/PngWriter.h"
#include "platform/x11/X11Window.h"
#include "support/EditorHarness.h"
#include "support/FakePluginPlatform.h"
#include "support/RecordingEditUser.h"
#include "support/SnapshotPath.h"
#include "support/TestFrames.h"
#include "support/TestMetaClass.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status

#include "support/X11HostErrorHandler.h"
#include "support/X11InputSender.h"

namespace {

const int32_t kFrameId = FourCharCode("pane");

class X11RtasWindowContext : public testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(input.HasDisplay()) << "the test's input sender could not open the display";
        core.mBuildMain = [this](PluginUIRoot* root) {
            pane = new ColourFrame(root->GetMainFrame(), 0, 0, 100, 50, HVWCanvas::ColorSpec{0x2020, 0x8080, 0xC0C0}, 0,
                                   kFrameId);
            pane->captureOnPress = true;
            return pane;
        };
    }
    void TearDown() override {
        view.reset();
        host.reset();
    }
    // Opens the editor (100 x 50) in a host window of the given size.
    void OpenIn(int32_t width, int32_t height) {
        view.reset();
        host = std::make_unique<Platform::X11Window>(0, width, height, "host");
        view = std::make_unique<HVWPTPluginView>(&core, nullptr, nullptr);
        ASSERT_TRUE(view->ViewOpen(static_cast<intptr_t>(host->GetWindowId()), 0, 0));
        ASSERT_NE(Context(), nullptr);
        // The window's file dialogs report their failures in this editor.
        ASSERT_EQ(Context()->GetCore(), core.GetEditorCore());
        Pump([this] { return Context()->GetDrawingPasses() > 0; });
    }
    RTASWinWindowContext* Context() { return dynamic_cast<RTASWinWindowContext*>(view->GetWindowContext()); }
    unsigned long Window() { return Context()->GetWindowId(); }
    // Lets the events reach the context through the host's idle: 200 rounds, or until done
    // (at most 5000 rounds, so a loaded machine's server has time to deliver them).
    void Pump(const std::function<bool()>& done = nullptr) {
        for (int i = 0; i < (done ? 5000 : 200); ++i) {
            view->ViewIdle();
            if (done && done()) return;
            usleep(1000);
        }
    }

    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EditorTestCore core{&platform, IOConfig{2, 2}};
    std::unique_ptr<Platform::X11Window> host;
    std::unique_ptr<HVWPTPluginView> view;
    ColourFrame* pane = nullptr;
    X11InputSender input;
};

TEST_F(X11RtasWindowContext, SitsAtTheBottomOfTheHostWindowCentredOrAtTheLeftWhenAsWide) {
    struct Case {
        int32_t hostWidth, hostHeight;
        int expectedX, expectedY;
    };
    for (const Case& c : {Case{140, 90, 20, 40}, Case{100, 80, 0, 30}, Case{141, 50, 20, 0}}) {
        OpenIn(c.hostWidth, c.hostHeight);
        int x = -1;
        int y = -1;
        unsigned long parent = 0;
        input.Geometry(Window(), x, y, parent);
        EXPECT_EQ(parent, host->GetWindowId());
        EXPECT_EQ(x, c.expectedX) << c.hostWidth;
        EXPECT_EQ(y, c.expectedY) << c.hostHeight;
        EXPECT_EQ(Context()->GetPlacement(), (Point{c.expectedX, c.expectedY}));
        // The port's origin is the one the context draws with.
        view->SetWindowOrigin(3, 4);
        EXPECT_EQ(Context()->GetOrigin(), (Point{3, 4}));
    }
}

TEST_F(X11RtasWindowContext, PaintsTheFramesFromItsBackBufferIntoTheHostWindow) {
    OpenIn(140, 90);
    view->SetWindowOrigin(0, 0);
    view->ViewDraw(0, 0, 100, 50);
    Pump([this] { return pane->draws > 0; });
    EXPECT_EQ(Context()->GetSurface().GetPixel(50, 25), Raster::MakePixel(0x20, 0x80, 0xC0));
    // The server shows the copy when it gets to it: a loaded machine can take a while.
    Raster::Surface picture(1, 1);
    const Raster::Pixel blue = Raster::MakePixel(0x20, 0x80, 0xC0);
    for (int round = 0; round < 25; ++round) {
        Pump();
        ASSERT_TRUE(host->Capture(picture));
        if (picture.GetPixel(20 + 50, 40 + 25) == blue) break;
    }
    EXPECT_EQ(picture.GetPixel(20 + 50, 40 + 25), blue);
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(picture, SnapshotPath("rtas_window_context.png"), &error)) << error;
}

// The host destroys its window before closing the view, in the middle of a drag: the view
// notices, ends the drag, stops drawing and closes cleanly; no X error reaches the host.
TEST_F(X11RtasWindowContext, AHostWindowDestroyedBeforeTheCloseEndsTheViewQuietly) {
    X11HostErrorHandler hostHandler;
    OpenIn(100, 50);
    view->SetWindowOrigin(0, 0);
    input.Button(Window(), true, 1, 30, 20);
    Pump([this] { return view->GetMouseTracker() != nullptr; });
    ASSERT_NE(view->GetMouseTracker(), nullptr);
    XDestroyWindow(input.GetDisplay(), host->GetWindowId());
    XSync(input.GetDisplay(), False);
    Pump([this] { return Context()->IsWindowGone(); });
    ASSERT_TRUE(Context()->IsWindowGone());
    EXPECT_EQ(view->GetMouseTracker(), nullptr);
    const int draws = pane->draws;
    pane->Redraw();
    Pump();
    EXPECT_EQ(pane->draws, draws);
    view->ViewClose();
    EXPECT_FALSE(view->ViewIsOpen());
    view.reset();
    host.reset();
    EXPECT_EQ(hostHandler.Errors(), 0);
    EXPECT_TRUE(hostHandler.IsInstalled());
}

TEST_F(X11RtasWindowContext, ARightButtonDragIsAPressMovesAndAReleaseWithControlHeld) {
    OpenIn(100, 50);
    view->SetWindowOrigin(0, 0);
    input.Button(Window(), true, 3, 10, 10);
    Pump([this] { return view->GetMouseTracker() != nullptr; });
    EXPECT_TRUE(view->IsControlDown());
    input.Move(Window(), 40, 12, Platform::WindowEvent::kButton3);
    input.Move(Window(), 140, -20, Platform::WindowEvent::kButton3);  // past the window's edge
    input.Button(Window(), false, 3, 140, -20, Platform::WindowEvent::kButton3);
    Pump([this] { return view->GetMouseTracker() == nullptr; });
    EXPECT_FALSE(view->IsControlDown());
    const std::vector<int> expected{Frame::kMouseEnter, Frame::kMouseDown, Frame::kMouseMove, Frame::kMouseMove,
                                    Frame::kMouseUp};
    EXPECT_EQ(pane->handled, expected);
    EXPECT_EQ(pane->lastLocal, (Point{140, -20}));
}

TEST_F(X11RtasWindowContext, TheEditBoxHandsOverAtMost63Of64TypedCharacters) {
    OpenIn(100, 50);
    view->SetWindowOrigin(0, 0);
    RecordingEditUser user;
    const Rect area{10, 10, 90, 21};
    view->OpenTextEditor(&area, "", &user);
    ASSERT_TRUE(Context()->HasWindow());
    const unsigned long edit = Context()->GetEditWindowId();
    int x = -1;
    int y = -1;
    unsigned long parent = 0;
    input.Geometry(edit, x, y, parent);
    EXPECT_EQ(x, 10 - 1);
    EXPECT_EQ(y, 10 - 2);
    // 70 typed (the box keeps 64), Return, then keys for the box that is gone
    // by the time they are read: they reach nothing.
    for (int i = 0; i < 70; ++i) input.Key(edit, i % 2 == 0 ? XK_a : XK_b);
    input.Key(edit, XK_Return);
    for (int i = 0; i < 5; ++i) input.Key(edit, XK_c);
    input.Key(edit, XK_Return);
    Pump([&] { return user.finished > 0; });
    Pump();
    EXPECT_EQ(user.finished, 1);
    ASSERT_TRUE(user.result.has_value());
    EXPECT_EQ(user.result->size(), 63u);
    EXPECT_EQ(user.result->substr(0, 4), "abab");
    EXPECT_FALSE(Context()->HasWindow());
}

TEST_F(X11RtasWindowContext, APressOutsideTheEditBoxEndsItWithoutAValueAndReachesNoFrame) {
    OpenIn(100, 50);
    view->SetWindowOrigin(0, 0);
    RecordingEditUser user;
    const Rect area{10, 10, 60, 21};
    view->OpenTextEditor(&area, "12", &user);
    ASSERT_TRUE(Context()->HasWindow());
    input.Key(Context()->GetEditWindowId(), XK_5);
    Pump();
    input.Button(Window(), true, 1, 80, 40);
    input.Button(Window(), false, 1, 80, 40, Platform::WindowEvent::kButton1);
    Pump([&] { return user.finished > 0; });
    EXPECT_EQ(user.finished, 1);
    EXPECT_EQ(user.result, std::nullopt);
    EXPECT_TRUE(pane->handled.empty());
    EXPECT_FALSE(Context()->HasWindow());
}

}  // namespace

namespace {

TEST_F(X11RtasWindowContext, TwoOpenEditorsShareTheWindowClassUntilTheLastCloses) {
    const std::string name = RTASWinWindowContext::kWindowClassName;
    OpenIn(100, 50);
    auto secondHost = std::make_unique<Platform::X11Window>(0, 120, 60, "second host");
    auto second = std::make_unique<HVWPTPluginView>(&core, nullptr, nullptr);
    ASSERT_TRUE(second->ViewOpen(static_cast<intptr_t>(secondHost->GetWindowId()), 0, 0));
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(name));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(name), 2);
    view->ViewClose();
    EXPECT_TRUE(WindowClassRegistry::IsRegistered(name));
    EXPECT_EQ(WindowClassRegistry::GetLiveCount(name), 1);
    second->ViewClose();
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(name));
    second.reset();
    secondHost.reset();
}

}  // namespace

namespace {

TEST_F(X11RtasWindowContext, AHostWindowThatDoesNotExistFailsTheOpenAndLeavesNothing) {
    view = std::make_unique<HVWPTPluginView>(&core, nullptr, nullptr);
    EXPECT_FALSE(view->ViewOpen(static_cast<intptr_t>(0x7FFFFF0), 0, 0));
    EXPECT_FALSE(view->ViewIsOpen());
    EXPECT_EQ(view->GetWindowContext(), nullptr);
    EXPECT_FALSE(WindowClassRegistry::IsRegistered(RTASWinWindowContext::kWindowClassName));
}

}  // namespace
