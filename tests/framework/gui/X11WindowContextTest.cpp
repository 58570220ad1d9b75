// The editor in a real X11 window (run under Xvfb): a child of a host
// window, clicked, dragged past its edge and typed into. Skipped where no
// display is available.
#include "framework/gui/X11WindowContext.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "framework/controls/ControlTestSupport.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/TextEditDialogUser.h"
#include "framework/gui/TextFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "platform/png/PngWriter.h"
#include "platform/x11/X11Window.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"
#include "support/RecordingEditUser.h"
#include "support/SnapshotPath.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

#include <X11/keysym.h>
#include "support/X11HostErrorHandler.h"
#include "support/X11InputSender.h"
#include "support/X11ServerInput.h"
#undef None
#undef Bool
#undef Status

namespace {

// A UI root whose window is an X11 child window of the given parent.
class X11UIRoot : public HeadlessUIRoot {
public:
    // parent is the X window id the context's window is created under.
    X11UIRoot(EditorCoreInterface* core, const Rect& bounds, unsigned long parent)
        : HeadlessUIRoot(core, bounds), mParent(parent) {}
    // Close runs in the destructor so the window context does not outlive the root.
    ~X11UIRoot() override { Close(); }

    // Connects the new X11 context back to this root: presses go to MouseDown, and each paint
    // request redraws the given area.
    DrawContext* CreateWindowContext() override {
        auto* context = new X11WindowContext(this, *GetBounds(), mParent);
        context->SetMouseDownHandler([this](int32_t x, int32_t y) { MouseDown(x, y); });
        context->SetPaintHandler([this](const Rect& area) { Draw(&area); });
        return context;
    }
    // The cast holds because CreateWindowContext is the only place this root's contexts come from.
    X11WindowContext* Window() const { return static_cast<X11WindowContext*>(GetWindowContext()); }
    // What the editor's idle does: events, timer and drawing in a flushing scope.
    void EditorIdle() {
        // The scope flushes drawing when it ends, after Idle has handled the events and the timer.
        UIUpdateScope scope(this, true);
        Window()->Idle();
    }

private:
    unsigned long mParent;
};

class X11WindowContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the body, but TearDown still runs, which is why TearDown
        // checks root.
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(input.HasDisplay()) << "the test's input sender could not open the display";
        Pictures::RegisterControlPicture();
        // The host is a 240 x 160 window, and the editor's 200 x 120 root is created inside it.
        host = std::make_unique<Platform::X11Window>(0, 240, 160, "host");
        root = std::make_unique<X11UIRoot>(&core, Rect{0, 0, 200, 120}, host->GetWindowId());
        // The editor's main frame holds a toggle, an action button and a text field, the buttons
        // drawn from the registered control picture. The test keeps raw pointers to all three.
        core.mBuildMain = [this](PluginUIRoot* r) {
            picture = std::make_unique<PixMapRef>(r, Pictures::kControlPictureId);
            auto* frame = new Frame(r->GetMainFrame(), 0, 0, 200, 120, 0, 0);
            toggle = new BooleanButton(frame, Point{10, 10}, Point{11, 11}, Point{13, 0}, Point{32, 241},
                                       picture->GetWorld(), 0, 1, nullptr);
            action = new ActionButton(frame, Point{40, 10}, Point{14, 14}, Point{32, 0}, Point{173, 334},
                                      picture->GetWorld(), 0, 2, nullptr);
            field = new TextFrame(frame, 100, 80, 60, 12, 0, 3);
            field->SetText("-12", false);
            field->SetEditMode(2);
            return frame;
        };
        ASSERT_TRUE(root->Open());
        // Waits for the first drawing pass, so every test starts with the frames on screen.
        Pump([this] { return root->Window()->GetDrawingPasses() > 0; });
    }
    void TearDown() override {
        // root is null when SetUp skipped. The picture is released only after the root has closed.
        if (root) root->Close();
        picture.reset();
    }
    // Lets the events reach the context: 200 idles, or until done (at most 5000 idles, so a
    // loaded machine's server has time to deliver them).
    void Pump(const std::function<bool()>& done = nullptr) {
        // With a condition the loop runs up to 5000 idles of about a millisecond and returns as
        // soon as the condition holds; without one it runs a fixed 200.
        for (int i = 0; i < (done ? 5000 : 200); ++i) {
            root->EditorIdle();
            if (done && done()) return;
            usleep(1000);
        }
    }
    unsigned long Window() { return root->Window()->GetWindowId(); }

    FakeClock clock{1000000};
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EditorTestCore core{&platform, IOConfig{2, 2}};
    std::unique_ptr<Platform::X11Window> host;
    std::unique_ptr<X11UIRoot> root;
    std::unique_ptr<PixMapRef> picture;
    BooleanButton* toggle = nullptr;
    ActionButton* action = nullptr;
    TextFrame* field = nullptr;
    X11InputSender input;
};

TEST_F(X11WindowContextTest, IsAChildOfTheHostWindowAndShowsTheFrames) {
    // The tree is queried on a connection of its own, and the child list must be freed with XFree.
    Display* display = XOpenDisplay(nullptr);
    ::Window rootWindow = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, Window(), &rootWindow, &parent, &children, &count));
    if (children != nullptr) XFree(children);
    XCloseDisplay(display);
    EXPECT_EQ(parent, host->GetWindowId());

    const Raster::Surface& drawn = root->Window()->GetSurface();
    const Raster::Surface& skin = picture->GetWorld()->GetSurface();
    // (15,15) is 5,5 into the toggle placed at 10,10, so it matches the picture 5,5 into the off
    // cell at 32,241.
    EXPECT_EQ(drawn.GetPixel(15, 15), skin.GetPixel(32 + 5, 241 + 5));  // the switch's off cell
    std::string error;
    // The drawn surface is saved as a snapshot; if writing fails, the writer's error is printed.
    EXPECT_TRUE(Png::WriteSurface(drawn, SnapshotPath("x11_window_context.png"), &error)) << error;
}

TEST_F(X11WindowContextTest, ClickTogglesAButton) {
    input.Button(Window(), true, 1, 15, 15);
    // The release carries kButton1 as its state, marking button 1 as held when it comes up.
    input.Button(Window(), false, 1, 15, 15, Platform::WindowEvent::kButton1);
    Pump([&] { return toggle->GetValue() == 1; });
    EXPECT_EQ(toggle->GetValue(), 1);
    // In the picture, the on cell lies 13 pixels right of the off cell.
    EXPECT_EQ(root->Window()->GetSurface().GetPixel(15, 15),
              picture->GetWorld()->GetSurface().GetPixel(32 + 13 + 5, 241 + 5));  // the on cell
}

TEST_F(X11WindowContextTest, DragPastTheWindowEdgeReachesTheButton) {
    // Records the action button's control messages from the press onwards.
    MsgRecorder rec(*root->GetServicesOfCore()->GetMessagingServerOrNull(), action->GetControlMsgClass());
    input.Button(Window(), true, 1, 45, 15);
    Pump([&] { return action->IsPressed(); });
    ASSERT_TRUE(action->IsPressed());
    input.Move(Window(), 100, 15, Platform::WindowEvent::kButton1);
    // Moves made while the button is held still reach it, even outside the window, giving two drag
    // messages. The release outside gives kReleased, leaves the value 0 and ends tracking.
    input.Move(Window(), -30, 400, Platform::WindowEvent::kButton1);  // outside the window
    input.Button(Window(), false, 1, -30, 400, Platform::WindowEvent::kButton1);
    Pump([&] { return !action->IsTracking(); });
    using namespace ControlMsg;
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kPressed, kDragged, kDragged, kReleased}));
    EXPECT_EQ(action->GetValue(), 0);
    EXPECT_EQ(root->GetMouseTracker(), nullptr);
}

TEST_F(X11WindowContextTest, RightButtonCountsAsControlWhileHeld) {
    // A right press with no state mask makes IsControlDown true until the release.
    input.Button(Window(), true, 3, 150, 100, 0);
    Pump([&] { return root->Window()->IsRightButtonHeld(); });
    EXPECT_TRUE(root->Window()->IsControlDown());
    input.Button(Window(), false, 3, 150, 100, Platform::WindowEvent::kButton3);
    Pump([&] { return !root->Window()->IsRightButtonHeld(); });
    EXPECT_FALSE(root->Window()->IsControlDown());
}

TEST_F(X11WindowContextTest, EditBoxTakesTypingEnterEscapeAndFocusLoss) {
    struct Case {
        std::vector<KeySym> keys;
        bool pressElsewhere;
        std::optional<std::string> expected;
    };
    // Each case lists the keys typed into the edit window, whether to click elsewhere, and the
    // result the user receives. Return confirms the text, Backspace then Return confirms an empty
    // string, and both Escape and a click elsewhere cancel with no result.
    const Case cases[] = {
        {{XK_3, XK_4, XK_period, XK_5, XK_Return}, false, std::string("34.5")},
        {{XK_BackSpace, XK_Return}, false, std::string("")},
        {{XK_9, XK_Escape}, false, std::nullopt},
        {{XK_7}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingEditUser user;
        const Rect area{60, 40, 120, 51};
        // The editor opens over the area with "-12" in its own X window, and the keys are sent
        // straight to that window.
        root->OpenTextEditor(&area, "-12", &user);
        ASSERT_TRUE(root->Window()->HasWindow());
        const unsigned long edit = root->Window()->GetEditWindowId();
        ASSERT_NE(edit, 0u);
        for (KeySym key : c.keys) input.Key(edit, key);
        if (c.pressElsewhere) {
            // Lets the typed key arrive before the click outside the box.
            Pump();
            input.Button(Window(), true, 1, 150, 100);
            input.Button(Window(), false, 1, 150, 100, Platform::WindowEvent::kButton1);
        }
        Pump([&] { return user.finished; });
        EXPECT_TRUE(user.finished);
        EXPECT_EQ(user.result, c.expected);
        // Every case leaves the edit window closed.
        EXPECT_FALSE(root->Window()->HasWindow());
    }
}

// Takes a confirmed edit into the field, as an editor's subscriber does.
void AcceptEdit(SubscriptionRecord*, void*, int32_t, MsgClassRecord*, int32_t code, intptr_t, intptr_t c) {
    // Only confirmed edits are applied. The record arrives as the last message argument, cast back
    // to TextEditRecord.
    if (code != TextFrame::kEditCodeConfirmed) return;
    const auto* record = reinterpret_cast<const TextEditRecord*>(c);
    record->frame->SetText(*record->text, false);
}

// A person's double click under the server (the pointer moving there, the box mapped under
// it and taking the focus) opens a box that stays open for typing; a real focus loss ends it.
TEST_F(X11WindowContextTest, ADoubleClickUnderTheServerOpensABoxThatStaysForTyping) {
    X11ServerInput server;
    if (!server.IsAvailable()) GTEST_SKIP() << "no XTest extension";
    MessagingServer& messages = *root->GetServicesOfCore()->GetMessagingServerOrNull();
    messages.Subscribe(field->GetEditMsgClass(), &AcceptEdit, nullptr, 0);
    MsgRecorder edits(messages, field->GetEditMsgClass());
    auto doubleClick = [&] {
        // The jump keeps these clicks from pairing with any earlier press.
        clock.Advance(1000);  // long after any earlier press
        // Through XTest the pointer really moves, so the server sends its own crossing and focus
        // events for the box.
        server.MoveTo(Window(), 120, 86);
        server.Click(1);
        server.Click(1);
        Pump([&] { return root->Window()->HasWindow(); });
        ASSERT_TRUE(root->Window()->HasWindow());
        Pump();  // the server's crossing and focus events for the new box
        ASSERT_TRUE(root->Window()->HasWindow());
    };

    doubleClick();
    // The keys go through the server to whatever has the focus, which must be the new box.
    for (KeySym key : {XK_4, XK_2, XK_Return}) server.Type(key);
    Pump([&] { return !root->Window()->HasWindow(); });
    EXPECT_EQ(field->GetText(), "42");

    doubleClick();
    // Moving the focus to the host is a real focus loss. XSync makes the server handle it before
    // pumping.
    XSetInputFocus(server.GetDisplay(), host->GetWindowId(), RevertToParent, CurrentTime);
    XSync(server.GetDisplay(), False);
    Pump([&] { return !root->Window()->HasWindow(); });
    EXPECT_FALSE(root->Window()->HasWindow());
    using Codes = std::vector<int32_t>;
    // Each box reports opening first; the typed value ends with confirmed and the focus loss with
    // cancelled, which leaves "42".
    EXPECT_EQ(edits.Codes(), (Codes{TextFrame::kEditCodeOpening, TextFrame::kEditCodeConfirmed,
                                    TextFrame::kEditCodeOpening, TextFrame::kEditCodeCancelled}));
    EXPECT_EQ(field->GetText(), "42");
}

// The host destroys its window while the editor is open, an edit box included: the editor
// notices, ends the edit without a value, and no X error reaches the host.
TEST_F(X11WindowContextTest, AHostWindowDestroyedUnderTheEditorEndsItQuietly) {
    X11HostErrorHandler hostHandler;
    RecordingEditUser user;
    const Rect area{60, 40, 120, 51};
    root->OpenTextEditor(&area, "-12", &user);
    ASSERT_TRUE(root->Window()->HasWindow());
    // The host window is destroyed on the test's own connection, taking the editor's child window
    // with it.
    XDestroyWindow(input.GetDisplay(), host->GetWindowId());
    XSync(input.GetDisplay(), False);
    Pump([&] { return root->Window()->IsWindowGone(); });
    ASSERT_TRUE(root->Window()->IsWindowGone());
    EXPECT_TRUE(user.finished);
    EXPECT_EQ(user.result, std::nullopt);
    Pump();  // idles after the loss send nothing to the server
    root->Close();
    host.reset();
    // The handler counted no X errors and is still installed after the editor has closed.
    EXPECT_EQ(hostHandler.Errors(), 0);
    EXPECT_TRUE(hostHandler.IsInstalled());
}

class IdleCounter : public DrawContext::MouseCapturer {
public:
    void MouseMoved(const Point&) override {}
    void MouseUp(const Point&) override {}
    // Counts timer idles only; moves and releases are ignored.
    void Idle() override { ++idles; }
    int idles = 0;
};

TEST_F(X11WindowContextTest, TimerReachesTheCapturerEvery30Milliseconds) {
    IdleCounter capturer;
    root->Window()->SetMouseCapturer(&capturer);
    // One idle comes once 30 ms have passed. 29 ms more gives none, and one more millisecond gives
    // the second idle, even though the loop runs twice at that time.
    clock.Advance(30);
    root->EditorIdle();
    EXPECT_EQ(capturer.idles, 1);
    clock.Advance(29);
    root->EditorIdle();
    EXPECT_EQ(capturer.idles, 1);
    clock.Advance(1);
    root->EditorIdle();
    root->EditorIdle();
    EXPECT_EQ(capturer.idles, 2);
    // The capturer is released before it goes out of scope, so the window holds no pointer to it.
    root->Window()->ReleaseMouseCapturer();
}

}  // namespace
