// Mouse routing on its own: double clicks, the target of a press, the hover frame and the
// end of a gesture whose frame keeps the mouse.

#include <gtest/gtest.h>

#include <climits>

#include "framework/gui/MouseRouter.h"
#include "support/EditorHarness.h"
#include "support/PureColors.h"
#include "support/TestFrames.h"

namespace {

TEST(DoubleClickDetectorTest, ClosePressesInTimeAndPlaceMakeADoubleClick) {
    struct Case {
        std::uint32_t firstTick, secondTick;
        std::int32_t x1, y1, x2, y2;
        bool doubleClick;
    };
    const Case cases[] =
        {
            {100, 114, 10, 10, 14, 6, true},           {100, 115, 10, 10, 10, 10, false},
            {100, 101, 10, 10, 15, 10, false},         {100, 101, 10, 10, 10, 5, false},
            {100, 90, 10, 10, 10, 10, true},            // the tick count went backwards: still close in time
            {UINT32_MAX - 2, 5, 0, 0, 0, 0, true},      // across the wrap of the tick count
            {100, 101, INT_MIN, 0, INT_MAX, 0, false},  // far apart, without overflow
        };
    for (const Case& c : cases) {
        DoubleClickDetector clicks;
        clicks.Press(c.firstTick, c.x1, c.y1);
        EXPECT_EQ(clicks.Press(c.secondTick, c.x2, c.y2), c.doubleClick) << c.firstTick << " " << c.secondTick;
        EXPECT_EQ(clicks.IsDoubleClick(), c.doubleClick);
        EXPECT_EQ(clicks.LastPress(), (Point{c.x2, c.y2}));
    }
    DoubleClickDetector fresh;  // the first press is compared with tick 0 at (0, 0)
    EXPECT_TRUE(fresh.Press(3, 1, 1));
}

class MouseRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.root.Open());
        left = new ColourFrame(h.Main(), 10, 10, 30, 30, kGreen);
        right = new ColourFrame(h.Main(), 100, 10, 30, 30, kGreen, Frame::kHoverMoves);
    }
    EditorHarness h;
    ColourFrame* left = nullptr;
    ColourFrame* right = nullptr;
    std::vector<Frame*> ended;
    MouseRouter router{[this](Frame* f) { ended.push_back(f); }};
};

TEST_F(MouseRouterTest, PressesGoToTheFrameUnderThemOrToTheFirstOverlay) {
    EXPECT_EQ(router.FrameAt(nullptr, 20, 20), nullptr);
    EXPECT_FALSE(router.Press(h.Main(), 20, 20, 1000));
    EXPECT_EQ(left->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseDown}));
    EXPECT_EQ(left->lastLocal, (Point{10, 10}));

    router.AddOverlay(right);
    router.AddOverlay(left);
    router.AddOverlay(right);
    EXPECT_EQ(router.Overlays(), (std::vector<Frame*>{right, left}));
    router.Press(h.Main(), 20, 20, 2000);  // over left, but the overlay takes it
    EXPECT_EQ(left->handled.back(), Frame::kMouseLeave);
    EXPECT_EQ(right->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseDown}));
    router.RemoveOverlay(right);
    EXPECT_EQ(router.FrameAt(h.Main(), 110, 20), left);
}

TEST_F(MouseRouterTest, AGestureWhoseFrameKeepsTheMouseEndsOnce) {
    router.SetTracker(left);
    EXPECT_FALSE(router.Press(h.Main(), 110, 20, 1000));  // the press cancels left's gesture first
    EXPECT_EQ(left->handled, (std::vector<int>{Frame::kMouseUp}));
    EXPECT_EQ(left->lastLocal, (Point{0, 0}));
    EXPECT_EQ(ended, (std::vector<Frame*>{left}));

    router.SetTracker(right);
    router.Move(Point{105, 15});
    EXPECT_EQ(right->lastLocal, (Point{5, 5}));
    router.Release(Point{120, 30});
    EXPECT_EQ(right->handled.back(), Frame::kMouseUp);
    EXPECT_EQ(right->lastLocal, (Point{20, 20}));
    EXPECT_EQ(ended, (std::vector<Frame*>{left, right}));
    EXPECT_EQ(router.GetTracker(), nullptr);
    router.Release(Point{0, 0});  // no tracker: nothing
    router.CancelTracking();
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(MouseRouterTest, HoverMovesReachOnlyFramesThatWantThemAndTheCursorSkipsKnownSpots) {
    router.UpdateHover(left, 20, 20);
    router.UpdateHover(left, 21, 21);  // left does not ask for every move
    router.UpdateHover(right, 110, 20);
    router.UpdateHover(right, 111, 21);
    EXPECT_EQ(left->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseLeave}));
    EXPECT_EQ(left->points.back(), (Point{-1, -1}));
    EXPECT_EQ(right->handled, (std::vector<int>{Frame::kMouseEnter, Frame::kMouseMove}));

    router.Press(h.Main(), 20, 20, 5000);
    const std::size_t leftCalls = left->handled.size();
    router.HoverFromCursor(h.Main(), Point{20, 20});  // where the press was: nothing
    EXPECT_EQ(left->handled.size(), leftCalls);
    router.HoverFromCursor(h.Main(), Point{110, 20});
    router.HoverFromCursor(h.Main(), Point{110, 20});  // the last hover spot: nothing
    EXPECT_EQ(router.GetHoverFrame(), right);
    EXPECT_EQ(right->handled.back(), Frame::kMouseEnter);

    router.Forget(right);
    EXPECT_EQ(router.GetHoverFrame(), nullptr);
    router.AddOverlay(left);
    router.SetTracker(left);
    router.Reset();
    EXPECT_EQ(router.GetTracker(), nullptr);
    EXPECT_TRUE(router.Overlays().empty());
}

}  // namespace
