// The UI root: opening and closing (also failed opens), double clicks and mouse tracking,
// the dirty list and update scopes, idle, the pixmap cache and parameter highlights.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <type_traits>

#include "framework/core/TimerManager.h"
#include "framework/gui/ErrorFrame.h"
#include "framework/gui/OGWorld.h"
#include "support/EditorHarness.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/PureColors.h"
#include "support/TestFrames.h"

namespace {

using HVWCanvas::ColorSpec;

// Resource id under which RegisterPixMapPicture registers its 8 x 6 picture; the pixmap test uses
// 9199, which nothing registers, to get a load failure.
constexpr std::uint16_t kTestPixMapId = 9101;

// The drawing callback paints nothing, because the pixmap test checks only the registered size,
// which it reads back as bounds 0, 0, 8, 6.
void RegisterPixMapPicture() {
    RegisterTestPicture(kTestPixMapId, 8, 6, [](Raster::Canvas&) {});
}

// A second Open on an open root returns true without building again, so mMainFramesBuilt stays 1.
// Close must bring the live frame count back to its value before Open, so every frame the open
// built is deleted, and it clears the core's root pointer, the window context, the main frame and
// the highlight agent.
TEST(PluginUIRootOpenTest, OpenBuildsTheTreeOnceAndCloseTearsItDown) {
    EditorHarness h;
    const int liveBefore = Frame::GetLiveFrameCount();
    // The returned frame is expected to become the top frame under the main frame, as the parent
    // check below shows.
    h.core.mBuildMain = [](PluginUIRoot* root) { return new ColourFrame(root->GetMainFrame(), 0, 0, 50, 50, kRed); };
    ASSERT_TRUE(h.root.Open());
    EXPECT_TRUE(h.root.Open());
    EXPECT_EQ(h.core.mMainFramesBuilt, 1);
    EXPECT_EQ(h.core.GetUIRoot(), &h.root);
    EXPECT_EQ(h.core.GetNotifyDepth().Get(), 0);
    EXPECT_EQ(h.Main()->GetSize(), (Point{200, 120}));
    EXPECT_EQ(h.root.GetTopFrame()->GetParent(), h.Main());
    EXPECT_TRUE(h.root.GetDirtyFrames().empty());
    ASSERT_NE(h.root.GetHighlightAgent(), nullptr);
    h.root.Close();
    EXPECT_EQ(h.core.GetUIRoot(), nullptr);
    EXPECT_EQ(h.root.GetWindowContext(), nullptr);
    EXPECT_EQ(h.root.GetMainFrame(), nullptr);
    EXPECT_EQ(h.root.GetHighlightAgent(), nullptr);
    EXPECT_EQ(Frame::GetLiveFrameCount(), liveBefore);
}

// A failed open must not leave its window context and half-built tree behind: the retry
// builds afresh (a leak or a second tree would show under the sanitizer and in the count).
TEST(PluginUIRootOpenTest, FailedOpenLeavesNothingBehindAndCanBeRetried) {
    // Each case pairs the kind of exception the builder throws with the message text the root must
    // report for it.
    struct Case {
        bool outOfMemory;
        const char* message;
    };
    // A std::bad_alloc gives the insufficient-memory text and any other exception gives the
    // generic text. Both come under the caption "Cannot open editor window.".
    const Case cases[] = {{false, "An unknown error has occurred."}, {true, "There is insufficient memory available."}};
    for (const Case& c : cases) {
        ErrorRecorder errors;
        // A fresh recorder and harness for each case keep the reported errors and the live frame
        // count from carrying over between cases.
        EditorHarness h;
        const int liveBefore = Frame::GetLiveFrameCount();
        bool fail = true;
        // Before throwing, the builder adds a child on the kOverlayLow layer, so the failed open
        // leaves a partly built tree with an overlay. The overlay-list and live-count checks below
        // prove that all of it was torn down.
        h.core.mBuildMain = [&](PluginUIRoot* root) -> Frame* {
            new ColourFrame(root->GetMainFrame(), 0, 0, 10, 10, kRed, Frame::kOverlayLow);
            if (fail) {
                if (c.outOfMemory) throw std::bad_alloc();
                throw std::runtime_error("builder failed");
            }
            // On the retry the builder returns nullptr. The main frame then holds exactly one
            // child, the colour frame made above, so nothing from the failed attempt survived.
            return nullptr;
        };
        EXPECT_FALSE(h.root.Open());
        EXPECT_FALSE(h.root.IsOpen());
        EXPECT_EQ(h.core.GetUIRoot(), nullptr);
        EXPECT_EQ(h.root.GetWindowContext(), nullptr);
        EXPECT_EQ(h.root.GetMainFrame(), nullptr);
        EXPECT_TRUE(h.root.GetOverlayFrames().empty());
        EXPECT_EQ(h.core.GetNotifyDepth().Get(), 0);
        EXPECT_EQ(Frame::GetLiveFrameCount(), liveBefore);
        EXPECT_EQ(errors.mErrors, (std::vector<ShownError>{{"Cannot open editor window.", c.message, 0, 2}}));

        fail = false;
        EXPECT_TRUE(h.root.Open());
        EXPECT_EQ(h.Main()->GetChildren().size(), 1u);
        // The failed attempt also counts as a build, so the retry makes the count 2.
        EXPECT_EQ(h.core.mMainFramesBuilt, 2);
    }
}

// The fixture opens the root before each test. An ASSERT in SetUp stops that test if Open fails.
class PluginUIRootTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.root.Open()); }
    EditorHarness h;
};

// Fourteen ticks and 4 pixels in either direction still pair as a double click, while 15 ticks, or
// 5 pixels on a single axis, do not. The clock moves on 100 ticks per case, so each case's first
// press is at least 85 ticks after the previous case's second press and cannot pair with it.
TEST_F(PluginUIRootTest, DoubleClickNeedsFewerThan15TicksAndFewerThan5Pixels) {
    struct Case {
        std::uint64_t ticks;
        int dx, dy;
        bool doubleClick;
    };
    const Case cases[] = {{14, 4, 4, true}, {14, -4, -4, true}, {15, 0, 0, false},
                          {0, 5, 0, false}, {0, 0, -5, false},  {3, 0, 0, true}};
    FakeClock clock;
    std::uint64_t now = 1000;
    for (const Case& c : cases) {
        clock.SetTicks(now);
        h.root.MouseDown(50, 50);
        clock.SetTicks(now + c.ticks);
        h.root.MouseDown(50 + c.dx, 50 + c.dy);
        EXPECT_EQ(h.root.IsDoubleClick(), c.doubleClick) << c.ticks << " " << c.dx << " " << c.dy;
        now += 100;
    }
}

// The holder takes the mouse on its press, so it becomes the tracker and the root becomes the
// window's capturer. A press on the other frame first cancels the holder's tracking with a
// mouse-up and a leave. The cancel's up arrives at local 0, 0 as points[2], and the window capture
// stays with the root.
TEST_F(PluginUIRootTest, APressWhileAnotherFrameHoldsTheMouseReleasesItFirst) {
    auto* holder = new ColourFrame(h.Main(), 10, 10, 30, 30, kRed);
    holder->captureOnPress = true;
    auto* other = new ColourFrame(h.Main(), 100, 10, 30, 30, kRed);
    h.root.MouseDown(20, 20);
    EXPECT_EQ(h.root.GetMouseTracker(), holder);
    EXPECT_EQ(h.Window()->GetCapturer(), &h.root);

    h.root.MouseDown(110, 20);
    EXPECT_EQ(holder->handled,
              (std::vector<int>{Frame::kMouseEnter, Frame::kMouseDown, Frame::kMouseUp, Frame::kMouseLeave}));
    EXPECT_EQ(holder->points[2], (Point{0, 0}));
    EXPECT_EQ(h.root.GetMouseTracker(), nullptr);
    EXPECT_EQ(other->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseDown}));
    EXPECT_EQ(h.Window()->GetCapturer(), &h.root);  // not released by the cancel

    // Moves and the release reach a tracker in its own coordinates.
    other->captureOnPress = true;
    // The other frame sits at 100, 10, so window point 105, 15 reaches it as local 5, 5, and 120,
    // 30 reaches it as local 20, 20.
    h.root.MouseDown(110, 20);
    h.root.MouseMoved(Point{105, 15});
    EXPECT_EQ(other->lastLocal, (Point{5, 5}));
    h.root.MouseUp(Point{120, 30});
    EXPECT_EQ(other->handled.back(), Frame::kMouseUp);
    EXPECT_EQ(other->lastLocal, (Point{20, 20}));
    EXPECT_EQ(h.root.GetMouseTracker(), nullptr);
}

// Paint empties the list first. When a frame is marked dirty, any listed descendants are dropped
// and the frame is appended, so the order is sibling, child. Marking a frame whose ancestor is
// already listed changes nothing, marking the parent replaces the child, and marking a listed
// frame again adds no duplicate.
TEST_F(PluginUIRootTest, DirtyListNeverHoldsAFrameTogetherWithItsAncestor) {
    auto* parent = new ColourFrame(h.Main(), 10, 10, 100, 60, kRed);
    auto* child = new ColourFrame(parent, 5, 5, 20, 10, kRed);
    auto* grandchild = new ColourFrame(child, 1, 1, 5, 5, kRed);
    auto* sibling = new ColourFrame(h.Main(), 150, 10, 20, 20, kRed);
    h.root.Paint();
    grandchild->Redraw();
    sibling->Redraw();
    child->Redraw();
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{sibling, child}));
    grandchild->Redraw();
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{sibling, child}));
    parent->Redraw();
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{sibling, parent}));
    sibling->Redraw();
    EXPECT_EQ(h.root.GetDirtyFrames().size(), 2u);
}

// The outer scope does not flush and only raises the count to 1. Constructing the flushing inner
// scope draws the dirty frame once and empties the list at once, while both scopes are still open.
TEST_F(PluginUIRootTest, FlushingScopeInsideAnotherScopeStillRedrawsTheList) {
    auto* f = new ColourFrame(h.Main(), 10, 10, 20, 20, kRed);
    h.root.Paint();
    f->draws = 0;
    f->Redraw();
    {
        UIUpdateScope outer(&h.root, false);
        EXPECT_EQ(h.root.GetUpdateScopeCount(), 1);
        UIUpdateScope inner(&h.root, true);
        EXPECT_EQ(f->draws, 1);
        EXPECT_TRUE(h.root.GetDirtyFrames().empty());
        EXPECT_EQ(h.root.GetUpdateScopeCount(), 2);
    }
    EXPECT_EQ(h.root.GetUpdateScopeCount(), 0);
    // This temporary scope opens and closes with no outer scope, and the count stays at 0 rather
    // than going negative.
    UIUpdateScope(&h.root, false);  // a scope on its own never drops below 0
    EXPECT_EQ(h.root.GetUpdateScopeCount(), 0);
}

// A periodic timer with period 1 increments fired through its client pointer. HostIdle ignores it
// until the first Paint, and after that a single idle fires it exactly once.
TEST_F(PluginUIRootTest, HostIdleDoesNothingBeforeTheFirstDraw) {
    int fired = 0;
    TimerManager* timers = h.core.GetTimerManagerOrNull();
    timers->AddTimer([](Timer*, int32_t, void* client, uint32_t) { ++*static_cast<int*>(client); }, 1, &fired,
                     TimerManager::kPeriodic, 0);
    h.root.HostIdle();
    EXPECT_EQ(fired, 0);
    h.root.Paint();
    h.root.HostIdle();
    EXPECT_EQ(fired, 1);
}

// Frame a spans 10 to 40 and frame b spans 100 to 130. At idle the cursor enters a, then leaves a
// and enters b. The third position sends b a move only because b was made with kHoverMoves, and it
// arrives as local 11, 11. Deleting b clears the hover frame, so the root keeps no pointer to a
// dead frame.
TEST_F(PluginUIRootTest, HoverFollowsTheCursorAtIdle) {
    auto* a = new ColourFrame(h.Main(), 10, 10, 30, 30, kRed);
    auto* b = new ColourFrame(h.Main(), 100, 10, 30, 30, kRed, Frame::kHoverMoves);
    h.root.Paint();
    h.Window()->SetMousePosition(Point{20, 20});
    h.root.HostIdle();
    h.Window()->SetMousePosition(Point{110, 20});
    h.root.HostIdle();
    h.Window()->SetMousePosition(Point{111, 21});
    h.root.HostIdle();
    EXPECT_EQ(a->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseLeave}));
    EXPECT_EQ(b->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseMove}));
    EXPECT_EQ(b->lastLocal, (Point{11, 11}));
    delete b;
    EXPECT_EQ(h.root.GetHoverFrame(), nullptr);
}

static_assert(!std::is_copy_constructible_v<PixMapRef> && !std::is_copy_assignable_v<PixMapRef>,
              "a copied reference would be released twice");

// Acquiring the same id twice returns one world and counts 2 references, and each release lowers
// the count by one. A release after the count reaches 0 is ignored. PixMapRef acquires in its
// constructor and releases when its scope ends. An unregistered id throws AppFrame::ResAlloc and
// leaves a count of 0.
TEST_F(PluginUIRootTest, PixMapCacheLoadsEachResourceOnceAndFreesItWithTheLastReference) {
    RegisterPixMapPicture();
    OGWorld* first = h.root.AcquirePixMap(kTestPixMapId);
    OGWorld* second = h.root.AcquirePixMap(kTestPixMapId);
    EXPECT_EQ(first, second);
    EXPECT_EQ(h.root.GetPixMapReferences(kTestPixMapId), 2);
    h.root.ReleasePixMap(first);
    EXPECT_EQ(h.root.GetPixMapReferences(kTestPixMapId), 1);
    h.root.ReleasePixMap(first);
    EXPECT_EQ(h.root.GetPixMapReferences(kTestPixMapId), 0);
    h.root.ReleasePixMap(first);  // no longer held: ignored

    {
        PixMapRef ref(&h.root, kTestPixMapId);
        ASSERT_NE(ref.GetWorld(), nullptr);
        Rect bounds;
        ref.GetWorld()->GetBounds(&bounds);
        EXPECT_EQ(bounds, (Rect{0, 0, 8, 6}));
        EXPECT_EQ(h.root.GetPixMapReferences(kTestPixMapId), 1);
    }
    EXPECT_EQ(h.root.GetPixMapReferences(kTestPixMapId), 0);

    EXPECT_THROW(PixMapRef(&h.root, 9199), AppFrame::ResAlloc);
    EXPECT_EQ(h.root.GetPixMapReferences(9199), 0);
}

// A frame that also implements ParameterHiliteAwareFrame gets parameter highlights as (id, value)
// pairs in its own HighlightList instead of as an overlay.
class AwareFrame : public Frame, public ParameterHiliteAwareFrame {
public:
    explicit AwareFrame(Frame* parent) : Frame(parent, 0, 0, 10, 10, 0, 0), mList(this) {}
    HighlightList& GetHighlightList() override { return mList; }
    HighlightList mList;
};

// Index 1 is registered three times: plain with corner set 5, skipped with corner set 1, and aware
// with corner set 0.
TEST_F(PluginUIRootTest, ParameterHighlightsReachOverlaysAndAwareFrames) {
    auto* plain = new ColourFrame(h.Main(), 10, 10, 20, 20, kRed);
    auto* skipped = new ColourFrame(h.Main(), 40, 10, 20, 20, kRed);
    auto* aware = new AwareFrame(h.Main());
    ASSERT_TRUE(h.root.AddHighlightFrame(1, plain, 5));
    ASSERT_TRUE(h.root.AddHighlightFrame(1, skipped, 1));
    ASSERT_TRUE(h.root.AddHighlightFrame(1, aware, 0));
    EXPECT_FALSE(h.root.AddHighlightFrame(2, plain, 0));  // the table has two parameters

    // Index 2 and index -1 both lie outside the two-entry table, so neither one creates an
    // overlay.
    h.root.SetParameterHighlight(2, true, 0);  // index equal to the table size: nothing
    h.root.SetParameterHighlight(-1, true, 0);
    EXPECT_EQ(plain->GetOverlay(), nullptr);

    // Turning index 1 on gives plain a DefaultParameterHighlighter carrying its registered corner
    // set 5. It gives skipped no overlay, and it gives aware the pair of kTestGainId and the value
    // 3 passed here.
    h.root.SetParameterHighlight(1, true, 3);
    auto* highlighter = dynamic_cast<DefaultParameterHighlighter*>(plain->GetOverlay());
    ASSERT_NE(highlighter, nullptr);
    EXPECT_EQ(highlighter->GetCornerSet(), 5);
    EXPECT_EQ(skipped->GetOverlay(), nullptr);
    EXPECT_EQ(aware->mList.GetPairs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kTestGainId, 3}}));
    EXPECT_TRUE(h.root.GetHighlightState(1)->on);

    // Turning the highlight on again with 2 replaces the pair rather than adding a second one.
    // Turning it off removes plain's overlay and empties aware's list.
    h.root.SetParameterHighlight(1, true, 2);
    EXPECT_EQ(aware->mList.GetPairs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kTestGainId, 2}}));
    h.root.SetParameterHighlight(1, false, 2);
    EXPECT_EQ(plain->GetOverlay(), nullptr);
    EXPECT_TRUE(aware->mList.GetPairs().empty());

    delete plain;  // a destroyed frame leaves the highlight table
    EXPECT_EQ(h.root.GetHighlightEntry(1)->size(), 2u);
}

// The case table maps each corner set to the number of MoveTo calls, one per corner drawn: set 0
// draws 4 corners, sets 1 and 12 draw none, sets 2 and 5 draw one, and sets 6 to 9 draw two.
TEST(DefaultParameterHighlighterTest, CornerSetsDrawTheirCorners) {
    EditorHarness h;
    ASSERT_TRUE(h.root.Open());
    Frame frame(h.Main(), 0, 0, 20, 10, 0, 0);
    struct Case {
        std::int32_t set;
        std::size_t corners;
    };
    const Case cases[] = {{0, 4}, {1, 0}, {2, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {12, 0}};
    for (const Case& c : cases) {
        RecordingContext context;
        DefaultParameterHighlighter(3, c.set).Draw(&frame, &context, nullptr);
        EXPECT_EQ(context.Named("MoveTo").size(), c.corners) << c.set;
    }
    // On the 20 x 10 frame, corner set 5 draws one corner at the bottom right. It moves to 16, 9,
    // then lines go to 19, 9 and up to 19, 6, so each arm spans 3 pixels from the last pixel
    // column and row. With first argument 0, the fore colour's first component is 65535.
    RecordingContext bottomRight;
    DefaultParameterHighlighter(0, 5).Draw(&frame, &bottomRight, nullptr);
    const auto lines = bottomRight.Named("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(bottomRight.Named("MoveTo")[0].a, 16);
    EXPECT_EQ(bottomRight.Named("MoveTo")[0].b, 9);
    EXPECT_EQ(lines[0].a, 19);
    EXPECT_EQ(lines[0].b, 9);
    EXPECT_EQ(lines[1].a, 19);
    EXPECT_EQ(lines[1].b, 6);
    EXPECT_EQ(bottomRight.Named("SetForeColor")[0].a, 65535);
    EXPECT_EQ(DefaultParameterHighlighter::ColourOf(1), (ColorSpec{18247, 35209, 65278}));
    EXPECT_EQ(DefaultParameterHighlighter::ColourOf(7), (ColorSpec{0, 0, 0}));
}

// Overlays are deleted through the frame's base pointer; their own members must be
// destroyed too.
TEST_F(PluginUIRootTest, FramesDestroyTheirOverlaysCompletely) {
    // The destroyed count rises by one for each CountingOverlay destroyed. SetOverlay returns the
    // previous overlay, which is nullptr the first time, and leaves deleting it to the caller, so
    // replacing the overlay destroys one. Deleting the frame destroys the overlay it still holds.
    int destroyed = 0;
    auto* frame = new ColourFrame(h.Main(), 10, 10, 20, 20, kRed);
    auto* overlay = new CountingOverlay(&destroyed);
    EXPECT_EQ(frame->SetOverlay(overlay), nullptr);
    h.root.Paint();
    EXPECT_GT(overlay->draws, 0);
    delete frame->SetOverlay(new CountingOverlay(&destroyed));
    EXPECT_EQ(destroyed, 1);
    delete frame;
    EXPECT_EQ(destroyed, 2);
}

}  // namespace

namespace {

// Throws from the operation chosen by the test.
class ThrowingFrame : public Frame {
public:
    // The where field picks which override throws. The outOfMemory flag picks std::bad_alloc or
    // std::runtime_error, and the root reports these with different texts. The frame covers 10 to
    // 60, so a press at 20, 20 hits it.
    enum class Where { Nowhere, Draw, Mouse, Active };
    ThrowingFrame(Frame* parent) : Frame(parent, 10, 10, 50, 50, 0, 0) {}
    void Draw(DrawContext*, const Rect*) override {
        if (where == Where::Draw) Throw();
    }
    void HandleMouse(int, Point) override {
        if (where == Where::Mouse) Throw();
    }
    void ActiveChanged(bool) override {
        if (where == Where::Active) Throw();
    }
    void Throw() {
        if (outOfMemory) throw std::bad_alloc();
        throw std::runtime_error("frame failed");
    }
    Where where = Where::Nowhere;
    bool outOfMemory = false;
};

// This subscriber throws from inside message delivery, so the failure reaches the root through
// HostIdle's dispatch of queued messages. It throws only when the code equals Frame::kMouseUp.
void ThrowFromQueuedMessage(SubscriptionRecord*, void* client, int32_t, MsgClassRecord*, int32_t code, intptr_t,
                            intptr_t) {
    if (code == Frame::kMouseUp) static_cast<ThrowingFrame*>(client)->Throw();
}

}  // namespace

// Each entry point of the root reports a failure with its own texts, inside the editor.
TEST(PluginUIRootFailureTest, EntryPointsReportFailuresWithTheirTexts) {
    // For each entry point and exception kind, the table gives the caption and message of the
    // single ErrorFrame that must appear under the main frame. The same exception gets different
    // texts at different entry points, and failures other than out-of-memory come with an empty
    // message.
    enum class Op { Draw, MouseDown, HostIdle, SetActive };
    struct Case {
        Op op;
        bool outOfMemory;
        const char* caption;
        const char* message;
    };
    const char* noMemory = "There is insufficient memory available.";
    const Case cases[] = {
        {Op::Draw, false, "An unknown error occurred.", ""},
        {Op::Draw, true, "Cannot open editor window.", noMemory},
        {Op::MouseDown, false, "An unknown error occurred.", ""},
        {Op::MouseDown, true, "Cannot handle mouse click.", noMemory},
        {Op::HostIdle, false, "An unknown error occurred.", ""},
        {Op::HostIdle, true, "An unknown error occurred.", noMemory},
        {Op::SetActive, false, "An unknown error has occurred.", ""},
        {Op::SetActive, true, "An error occurred.", noMemory},
    };
    for (const Case& c : cases) {
        EditorHarness h(Rect{0, 0, 400, 300});
        ThrowingFrame* frame = nullptr;
        h.core.mBuildMain = [&frame](PluginUIRoot* root) { return frame = new ThrowingFrame(root->GetMainFrame()); };
        ASSERT_TRUE(h.root.Open());
        // The first paint runs before any failure is armed, so the tree is drawn once normally.
        h.root.Paint();
        frame->outOfMemory = c.outOfMemory;
        switch (c.op) {
            case Op::Draw: {
                frame->where = ThrowingFrame::Where::Draw;
                UIUpdateScope scope(&h.root, false);
                h.root.Draw(nullptr);
                break;
            }
            case Op::MouseDown:
                frame->where = ThrowingFrame::Where::Mouse;
                h.root.MouseDown(20, 20);
                break;
            case Op::HostIdle: {
                MessagingServer* server = h.core.GetMessagingServerOrNull();
                server->Subscribe(frame->GetMsgClass(), &ThrowFromQueuedMessage, frame, 0);
                server->QueueMessage(frame->GetMsgClass(), 1, 0, 0, false);
                h.root.HostIdle();
                break;
            }
            case Op::SetActive:
                frame->where = ThrowingFrame::Where::Active;
                h.root.SetActive(false);
                break;
        }
        // Disarming the frame before the checks keeps any later drawing during inspection or
        // teardown from throwing again.
        frame->where = ThrowingFrame::Where::Nowhere;
        std::vector<std::pair<std::string, std::string>> shown;
        for (Frame* child : h.Main()->GetChildren()) {
            if (auto* error = dynamic_cast<ErrorFrame*>(child))
                shown.emplace_back(error->GetCaption(), error->GetMessage());
        }
        EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{c.caption, c.message}}))
            << static_cast<int>(c.op) << " " << c.outOfMemory;
        // A balanced count shows that no failing entry point left an update scope open.
        EXPECT_EQ(h.root.GetUpdateScopeCount(), 0);
    }
}

// A flushing scope whose redraw throws must not leave the root inside an update for good.
TEST(PluginUIRootFailureTest, AFlushThatThrowsLeavesTheUpdateCountBalanced) {
    // Redraw puts the throwing frame on the dirty list, so constructing the flushing scope throws
    // from its own flush. The count must then be back at 0 and the root out of its update, so the
    // increment made on entry is undone when the flush fails.
    EditorHarness h;
    ThrowingFrame* frame = nullptr;
    h.core.mBuildMain = [&frame](PluginUIRoot* root) { return frame = new ThrowingFrame(root->GetMainFrame()); };
    ASSERT_TRUE(h.root.Open());
    frame->where = ThrowingFrame::Where::Draw;
    frame->Redraw();
    EXPECT_THROW(UIUpdateScope(&h.root, true), std::runtime_error);
    EXPECT_EQ(h.root.GetUpdateScopeCount(), 0);
    EXPECT_FALSE(h.root.IsInUpdate());
}

namespace {

// Records the gestures the root reports to its host adapter.
class GestureRoot : public HeadlessUIRoot {
public:
    using HeadlessUIRoot::HeadlessUIRoot;
    // Both overrides record each report in order, true for a begin and false for an end, with the
    // frame it concerns.
    void BeginParameterEdit(Frame* frame) override { gestures.emplace_back(frame, true); }
    void EndParameterEdit(Frame* frame) override { gestures.emplace_back(frame, false); }
    std::vector<std::pair<Frame*, bool>> gestures;
};

// Takes the mouse on a press and gives it back itself on the release.
class SelfReleasingFrame : public ColourFrame {
public:
    using ColourFrame::ColourFrame;
    // The base handler runs first and records the event, then the frame gives the mouse back
    // itself on release.
    void HandleMouse(int code, Point local) override {
        ColourFrame::HandleMouse(code, local);
        if (code == kMouseUp) ReleaseMouse();
    }
};

// The keeper relies on the root to end its capture on release, while the releaser ends its own.
// Either way each begin must get exactly one end. A press on another frame ends the keeper's
// gesture before the releaser's begins, and afterwards no tracker remains.
TEST(PluginUIRootGestureTest, EveryGestureEndsOnceWhetherOrNotTheFrameReleasesTheMouse) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EditorTestCore core{&platform, IOConfig{2, 2}};
    GestureRoot root(&core, Rect{0, 0, 200, 120});
    ASSERT_TRUE(root.Open());
    auto* keeper = new ColourFrame(root.GetMainFrame(), 10, 10, 30, 30, kRed);
    keeper->captureOnPress = true;
    auto* releaser = new SelfReleasingFrame(root.GetMainFrame(), 100, 10, 30, 30, kRed);
    releaser->captureOnPress = true;
    using Gestures = std::vector<std::pair<Frame*, bool>>;

    root.MouseDown(20, 20);
    root.MouseUp(Point{20, 20});
    EXPECT_EQ(root.gestures, (Gestures{{keeper, true}, {keeper, false}}));
    root.gestures.clear();
    root.MouseDown(110, 20);
    root.MouseUp(Point{110, 20});
    EXPECT_EQ(root.gestures, (Gestures{{releaser, true}, {releaser, false}}));
    root.gestures.clear();
    // A press elsewhere cancels the first gesture before the second begins.
    root.MouseDown(20, 20);
    root.MouseDown(110, 20);
    EXPECT_EQ(root.gestures, (Gestures{{keeper, true}, {keeper, false}, {releaser, true}}));
    root.MouseUp(Point{110, 20});
    EXPECT_EQ(root.gestures.back(), (std::pair<Frame*, bool>{releaser, false}));
    EXPECT_EQ(root.GetMouseTracker(), nullptr);
    root.Close();
}

}  // namespace
