// The frame rules: deferred redraw, visibility, redraw through the parent, hit testing with
// the edges outside, layout by attach flags, mouse messages, destruction, offscreen
// buffering and context overlays, checked on the pixels of a headless window.

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/FourCharCode.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/OGWorld.h"
#include "support/EditorHarness.h"
#include "support/PureColors.h"
#include "support/TestFrames.h"

namespace {

using HVWCanvas::ColorSpec;

// Pixel values that the headless surface holds where frames painted kRed, kGreen and kBlue.
constexpr Raster::Pixel kRedPixel = 0xFF0000;
constexpr Raster::Pixel kGreenPixel = 0x00FF00;
constexpr Raster::Pixel kBluePixel = 0x0000FF;

class FrameTest : public ::testing::Test {
protected:
    // Each test starts with the harness window open; if opening fails, the test stops here.
    void SetUp() override { ASSERT_TRUE(h.root.Open()); }

    // True when the frame is in the root's list of pending redraws.
    bool IsDirty(Frame* f) {
        const auto& dirty = h.root.GetDirtyFrames();
        return std::find(dirty.begin(), dirty.end(), f) != dirty.end();
    }

    EditorHarness h;
};

TEST(FrameGeometryTest, SixteenBitArithmeticAndStrictInsideness) {
    using namespace FrameGeometry;
    // Low16 wraps to a signed 16-bit value: 32768 becomes -32768, -32769 becomes 32767, and
    // 0x12345678 keeps its low half.
    EXPECT_EQ(Low16(32767 + 1), -32768);
    EXPECT_EQ(Low16(-32769), 32767);
    EXPECT_EQ(Low16(0x12345678), 0x5678);
    // Offsetting wraps each edge: 32760 + 10 = 32770 becomes -32766, and 32767 + 10 becomes
    // -32759.
    EXPECT_EQ(OffsetRect(Rect{32760, 0, 32767, 10}, 10, 0), (Rect{-32766, 0, -32759, 10}));
    EXPECT_EQ(RectIntersect(Rect{0, 0, 10, 10}, Rect{5, -5, 20, 7}), (Rect{5, 0, 10, 7}));
    // Rectangles that only share an edge intersect to an empty rectangle.
    EXPECT_TRUE(RectIsEmpty(RectIntersect(Rect{0, 0, 10, 10}, Rect{10, 0, 20, 10})));
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 5, false}, {1, 5, true}, {9, 5, true}, {10, 5, false}, {5, 0, false}, {5, 9, true}};
    // PointInRect excludes every edge: x 0 and 10 and y 0 are outside, while 1, 9 and y 9 are
    // inside.
    for (const Case& c : cases) EXPECT_EQ(PointInRect(c.x, c.y, Rect{0, 0, 10, 10}), c.inside) << c.x << "," << c.y;
}

TEST_F(FrameTest, MovingAFrameMovesItsSubtreeAndListsItForRedraw) {
    auto* parent = new ColourFrame(h.Main(), 10, 10, 50, 50, kBlue);
    auto* child = new ColourFrame(parent, 5, 5, 10, 10, kRed);
    h.root.Paint();
    parent->SetPosition(Point{100, 40});
    // The child's window rect is the parent's new position (100, 40) plus the child's offset (5,
    // 5), keeping its 10 x 10 size.
    EXPECT_EQ(child->GetWindowRect(), (Rect{105, 45, 115, 55}));
    EXPECT_EQ(child->LocalToGlobal(1, 2), (Point{106, 47}));
    EXPECT_EQ(child->GlobalToLocal(106, 47), (Point{1, 2}));
    // Only the moved frame is listed for redraw, not its child.
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{parent}));
    h.root.Paint();
    EXPECT_EQ(h.PixelAt(107, 47), kRedPixel);
    // Partly outside the window: the visible rectangle is clipped by the ancestors.
    child->SetPosition(Point{45, 45});
    // The child now covers window (145, 85)-(155, 95). The parent ends at (150, 90), so only the
    // child-local (0, 0)-(5, 5) stays visible.
    EXPECT_EQ(child->GetVisibleRect(), (Rect{0, 0, 5, 5}));
}

TEST_F(FrameTest, RedrawOutsideAnUpdateOnlyListsTheFrameInsideItDrawsAtOnce) {
    auto* f = new ColourFrame(h.Main(), 10, 10, 20, 20, kRed);
    h.root.Paint();
    const int before = f->draws;
    // Outside an update scope, Redraw only lists the frame and does not draw.
    f->Redraw();
    EXPECT_EQ(f->draws, before);
    EXPECT_TRUE(IsDirty(f));
    {
        UIUpdateScope scope(&h.root, false);
        // Inside a non-flushing scope, Redraw draws at once, yet the earlier listed request stays
        // pending.
        f->Redraw();
    }
    EXPECT_EQ(f->draws, before + 1);
    EXPECT_EQ(h.PixelAt(15, 15), kRedPixel);
    // The listed request is still pending until a flushing scope.
    EXPECT_TRUE(IsDirty(f));
    { UIUpdateScope flush(&h.root, true); }
    // The flushing scope draws the pending request and empties the list.
    EXPECT_EQ(f->draws, before + 2);
    EXPECT_TRUE(h.root.GetDirtyFrames().empty());
}

TEST_F(FrameTest, HiddenFramesAndFramesOutsideTheirAncestorsDrawNothing) {
    auto* hidden = new ColourFrame(h.Main(), 10, 10, 20, 20, kRed);
    hidden->SetVisible(false, true);
    auto* outside = new ColourFrame(h.Main(), 300, 300, 20, 20, kGreen);
    // Effective visibility ignores geometry: a frame beyond the main frame still counts as
    // visible, yet it draws nothing.
    EXPECT_TRUE(outside->IsEffectivelyVisible());
    h.root.Paint();
    UIUpdateScope scope(&h.root, false);
    hidden->Redraw();
    outside->Redraw();
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(outside->draws, 0);
    // Neither frame painted, so the pixel keeps the window's white.
    EXPECT_EQ(h.PixelAt(15, 15), Raster::kWhite);
}

TEST_F(FrameTest, FrameDrawingOverItsParentRedrawsThroughTheParentOnce) {
    auto* parent = new ColourFrame(h.Main(), 10, 10, 100, 60, kBlue);
    // kRedrawThroughParent makes the child's Redraw repaint the parent over the child's area; the
    // child is drawn once as part of that.
    auto* child = new ColourFrame(parent, 5, 5, 20, 10, kRed, Frame::kRedrawThroughParent);
    h.root.Paint();
    parent->draws = child->draws = 0;
    {
        UIUpdateScope scope(&h.root, false);
        child->Redraw();
    }
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(child->draws, 1);
    // The parent redrew only the child's area, in its own coordinates.
    EXPECT_EQ(parent->lastArea, (Rect{5, 5, 25, 15}));
    EXPECT_FALSE(child->IsDrawnByParent());
}

TEST_F(FrameTest, HitTestingLeavesAllFourEdgesOutside) {
    // Hit testing excludes all four edges: x 10 and 40 and y 20 and 60 miss, while one pixel
    // inward hits.
    auto* f = new ColourFrame(h.Main(), 10, 20, 30, 40, kRed);  // window rect (10, 20, 40, 60)
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {10, 30, false}, {11, 30, true}, {39, 30, true}, {40, 30, false},
        {20, 20, false}, {20, 21, true}, {20, 59, true}, {20, 60, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.Main()->FindFrameAt(c.x, c.y, true) == f, c.inside) << c.x << "," << c.y;
    }
    f->SetVisible(false, true);
    // A hidden frame is skipped when only visible frames are asked for.
    EXPECT_NE(h.Main()->FindFrameAt(20, 30, true), f);
    // Asked directly with false, the hidden frame still reports itself.
    EXPECT_EQ(f->FindFrameAt(20, 30, false), f);
    // Children are always asked for visible frames only.
    EXPECT_EQ(h.Main()->FindFrameAt(20, 30, false), h.Main());
}

TEST_F(FrameTest, OfOverlappingSiblingsTheFirstGetsTheClickAndTheLastIsDrawnOnTop) {
    auto* first = new ColourFrame(h.Main(), 10, 10, 40, 40, kRed);
    auto* second = new ColourFrame(h.Main(), 30, 30, 40, 40, kGreen);
    h.root.Paint();
    // Hit testing takes the first sibling added, while drawing puts the later green sibling on top
    // at the same point.
    EXPECT_EQ(h.root.FrameAtPoint(40, 40), first);
    EXPECT_EQ(h.PixelAt(40, 40), kGreenPixel);
    h.root.MouseDown(40, 40);
    EXPECT_EQ(first->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseDown}));
    // Window (40, 40) minus first's origin (10, 10) gives the local point (30, 30).
    EXPECT_EQ(first->lastLocal, (Point{30, 30}));
    EXPECT_TRUE(second->handled.empty());
}

TEST_F(FrameTest, HidingInvalidatesTheNearestVisibleAncestorUnlessQuiet) {
    auto* parent = new ColourFrame(h.Main(), 10, 10, 100, 60, kBlue);
    auto* child = new ColourFrame(parent, 5, 5, 20, 10, kRed);
    h.root.Paint();
    child->SetVisible(false, true);
    // With true as the second argument, hiding lists nothing for redraw.
    EXPECT_TRUE(h.root.GetDirtyFrames().empty());
    child->SetVisible(true, true);
    child->SetVisible(false, false);
    // With false, hiding lists the nearest visible ancestor, the parent, rather than the hidden
    // child.
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{parent}));
    child->SetVisible(true, false);
    // The parent is already listed, so the shown child adds nothing.
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{parent}));
    EXPECT_TRUE(child->IsEffectivelyVisible());
}

TEST_F(FrameTest, AttachedChildrenFollowTheParentsResize) {
    auto* parent = new Frame(h.Main(), 0, 0, 100, 80, 0, 0);
    auto* stretch = new Frame(parent, 10, 10, 50, 20, Frame::kAttachLeft | Frame::kAttachRight, 0);
    auto* right = new Frame(parent, 70, 10, 20, 20, Frame::kAttachRight | Frame::kAttachBottom, 0);
    auto* loose = new Frame(parent, 5, 50, 10, 10, 0, 0);
    // Width grows by 30 and height by 20. stretch, attached left and right, widens from 50 to 80
    // in place. right, attached right and bottom, moves from (70, 10) to (100, 30) at its old
    // size. loose keeps its position.
    parent->SetSize(Point{130, 100}, false);
    EXPECT_EQ(stretch->GetPosition(), (Point{10, 10}));
    EXPECT_EQ(stretch->GetSize(), (Point{80, 20}));
    EXPECT_EQ(right->GetPosition(), (Point{100, 30}));
    EXPECT_EQ(right->GetSize(), (Point{20, 20}));
    EXPECT_EQ(loose->GetPosition(), (Point{5, 50}));
    EXPECT_EQ(right->GetWindowRect(), (Rect{100, 30, 120, 50}));
}

TEST_F(FrameTest, MouseMessagesAndDisabledPresses) {
    auto* f = new ColourFrame(h.Main(), 10, 10, 40, 40, kRed, 0, FourCharCode("btn1"));
    std::vector<Point> points;
    MessageLog log(f->GetMsgClass());
    // Each message's second value points to the press point, which the log copies out.
    log.onMessage = [&points](std::int32_t, std::intptr_t c) { points.push_back(*reinterpret_cast<Point*>(c)); };
    f->TrackMouse(Frame::kMouseDown, 3, 4);
    f->SetEnabled(false);
    f->SetCursor(7, false);
    f->TrackMouse(Frame::kMouseEnter, 1, 1);
    f->TrackMouse(Frame::kMouseDown, 5, 6);
    f->TrackMouse(Frame::kMouseUp, 5, 6);
    // The enabled press sends kMouseDown with (3, 4). After SetEnabled(false), the press sends
    // kMouseDownDisabled with (5, 6). Enter and release send no message here.
    EXPECT_EQ(log.codes, (std::vector<std::int32_t>{Frame::kMouseDown, Frame::kMouseDownDisabled}));
    EXPECT_EQ(points, (std::vector<Point>{{3, 4}, {5, 6}}));
    // The frame's own handler saw only the enabled press.
    EXPECT_EQ(f->handled, (std::vector<int>{Frame::kMouseDown}));
    // The disabled frame still tracks hover from the enter.
    EXPECT_TRUE(f->IsMouseOver());
    EXPECT_EQ(h.Window()->GetCursor(), -1);  // disabled: no cursor shown on enter
}

TEST_F(FrameTest, DestructionAnnouncesItselfFirstAndInvalidatesTheParent) {
    const int liveBefore = Frame::GetLiveFrameCount();
    auto* parent = new ColourFrame(h.Main(), 10, 10, 100, 60, kBlue);
    auto* child = new ColourFrame(parent, 5, 5, 20, 10, kRed);
    new ColourFrame(child, 1, 1, 5, 5, kGreen);
    h.root.Paint();
    std::vector<std::size_t> childCountsAtNotice;
    MessageLog log(child->GetMsgClass());
    log.onMessage = [&](std::int32_t code, std::intptr_t c) {
        EXPECT_EQ(code, Frame::kDestroyed);
        EXPECT_EQ(reinterpret_cast<Frame*>(c), child);
        // Records how many children the child still has when the destroyed notice arrives, to show
        // the notice comes before teardown.
        childCountsAtNotice.push_back(child->GetChildren().size());
    };
    delete child;
    EXPECT_EQ(childCountsAtNotice, (std::vector<std::size_t>{1}));  // nothing torn down yet
    // The destroyed child's parent is listed for redraw, and the child has left the parent's
    // children.
    EXPECT_EQ(h.root.GetDirtyFrames(), (std::vector<Frame*>{parent}));
    EXPECT_TRUE(parent->GetChildren().empty());
    delete parent;
    // Deleting the parent brings the live count back, so the grandchild was freed along with the
    // child.
    EXPECT_EQ(Frame::GetLiveFrameCount(), liveBefore);
}

TEST_F(FrameTest, BufferedFramesDrawThroughTheSharedWorldAndCopyOnlyTheArea) {
    auto* small = new ColourFrame(h.Main(), 10, 10, 30, 20, kRed, Frame::kOffscreen);
    auto* wide = new ColourFrame(h.Main(), 50, 60, 60, 10, kGreen, Frame::kOffscreen);
    OGWorld* world = h.root.GetOffscreenWorld();
    ASSERT_NE(world, nullptr);
    Rect bounds;
    world->GetBounds(&bounds);
    // One shared offscreen world serves both buffered frames; it takes the widest width (60) and
    // the tallest height (20).
    EXPECT_EQ(bounds, (Rect{0, 0, 60, 20}));  // grown to the largest width and height
    h.root.Paint();
    EXPECT_EQ(h.PixelAt(10, 10), kRedPixel);
    EXPECT_EQ(h.PixelAt(39, 29), kRedPixel);
    // small covers window x 10..39 and y 10..29, so (40, 30) is outside it and stays white.
    EXPECT_EQ(h.PixelAt(40, 30), Raster::kWhite);
    // wide spans (50, 60) to (110, 70), so (109, 69) is its last pixel.
    EXPECT_EQ(h.PixelAt(109, 69), kGreenPixel);

    small->mColour = kBlue;
    {
        UIUpdateScope scope(&h.root, false);
        const Rect part{0, 0, 5, 5};
        // Only the local area (0, 0)-(5, 5), window (10, 10)-(15, 15), is drawn and copied to the
        // window.
        small->Redraw(&part, true);
    }
    EXPECT_EQ(h.PixelAt(12, 12), kBluePixel);
    EXPECT_EQ(h.PixelAt(20, 20), kRedPixel);  // outside the area: not copied
    (void)wide;
}

TEST_F(FrameTest, OverlayFramesStayOnTopOfSiblingRedrawsAndTakeEveryPress) {
    auto* below = new ColourFrame(h.Main(), 10, 10, 100, 60, kRed);
    auto* overlay = new ColourFrame(h.Main(), 40, 30, 30, 20, kGreen, Frame::kOverlayHigh);
    // kOverlayHigh maps to overlay z 2, and the frame is listed with the root on construction.
    EXPECT_EQ(overlay->GetOverlayZ(), 2);
    EXPECT_EQ(h.root.GetOverlayFrames(), (std::vector<Frame*>{overlay}));
    h.root.Paint();
    EXPECT_EQ(h.PixelAt(50, 40), kGreenPixel);
    below->mColour = kBlue;
    {
        UIUpdateScope scope(&h.root, false);
        below->Redraw();
    }
    EXPECT_EQ(h.PixelAt(15, 15), kBluePixel);
    // The sibling's redraw clip excludes the overlay, so the overlay's green survives the blue
    // repaint.
    EXPECT_EQ(h.PixelAt(50, 40), kGreenPixel);  // kept out of the sibling's clip
    // An overlay takes presses even outside its own rectangle, here at (15, 15) inside below.
    EXPECT_EQ(h.root.FrameAtPoint(15, 15), overlay);
    overlay->SetVisible(false, false);
    // Hiding the overlay removes it from the root's overlay list, and presses reach below again.
    EXPECT_TRUE(h.root.GetOverlayFrames().empty());
    EXPECT_EQ(h.root.FrameAtPoint(15, 15), below);
}

// A frame with an overlay flag may be built before the editor has a window context (for
// instance while a host adapter builds frames ahead of the window); it must not crash, and
// it still takes the presses.
TEST(FrameWithoutWindowTest, OverlayFrameBuiltWithoutAWindowContext) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    // The root is never opened, so the frames below have no window context.
    EditorTestCore core(&platform, IOConfig{2, 2});
    HeadlessUIRoot root(&core, Rect{0, 0, 100, 100});
    const int liveBefore = Frame::GetLiveFrameCount();
    {
        // main lives on the stack; its destruction at the end of the block frees the overlay
        // child, as the live count check shows.
        Frame main(&root, 0, 0, 100, 100, 0, FourCharCode("mstr"));
        auto* overlay = new Frame(&main, 10, 10, 20, 20, Frame::kOverlayLow, 0);
        EXPECT_EQ(overlay->GetContext(), nullptr);
        EXPECT_EQ(root.GetOverlayFrames(), (std::vector<Frame*>{overlay}));
        UIUpdateScope scope(&root, false);
        overlay->Redraw();  // no context: draws nothing
    }
    // Destroying the overlay frame removed it from the root's overlay list.
    EXPECT_TRUE(root.GetOverlayFrames().empty());
    EXPECT_EQ(Frame::GetLiveFrameCount(), liveBefore);
}

}  // namespace
