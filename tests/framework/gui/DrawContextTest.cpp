/*
 * Exercises the overlay list of an OGWorld and the clip built from it. Overlays are keyed by
 * pointer, kept in ascending z order, and merged into one overlay region. The tests check that
 * region pixel by pixel on a 40 x 40 grid. Suspending an overlay drops it and every overlay below
 * it from the region. SetClipExcludingOverlays makes fills skip the region's pixels.
 */
#include "framework/gui/DrawContext.h"

#include <gtest/gtest.h>

#include "framework/gui/OGWorld.h"
#include "support/PureColors.h"
#include "support/SurfacePixels.h"

namespace {

struct Keys {
    int a = 0, b = 0, c = 0;
};

// The region holds exactly the pixels of the given rectangles (checked on a 40 x 40 grid).
void ExpectRegionCovers(const DrawContext::Region* region, std::initializer_list<Rect> rects) {
    ASSERT_NE(region, nullptr);
    // The cast assumes the region returned by the world is a WinContext::WinRegion; its shape
    // answers Contains per pixel.
    const auto& shape = static_cast<const WinContext::WinRegion*>(region)->GetShape();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inside = false;
            // Rectangles are half-open: left and top are inside, right and bottom are not, so {0,
            // 0, 5, 5} covers 25 pixels.
            for (const Rect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(shape.Contains(x, y), inside) << x << "," << y;
        }
    }
}

// b (z 0) comes first; a and c share z 1 and keep the order they were added in, so a stays ahead
// of c.
TEST(DrawContextTest, OverlaysStandInZOrderAndKeysAreUnique) {
    OGWorld world(Rect{0, 0, 40, 40});
    Keys k;
    world.AddOverlay(&k.a, Rect{0, 0, 5, 5}, 1);
    world.AddOverlay(&k.b, Rect{10, 10, 15, 15}, 0);
    world.AddOverlay(&k.c, Rect{20, 20, 25, 25}, 1);
    world.AddOverlay(&k.a, Rect{30, 30, 40, 40}, 0);  // present: nothing changes
    const auto& list = world.GetOverlays();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, &k.b);
    EXPECT_EQ(list[1].key, &k.a);
    EXPECT_EQ(list[2].key, &k.c);
    // The second AddOverlay of a was ignored, so a keeps its first rectangle rather than {30, 30,
    // 40, 40}.
    EXPECT_EQ(list[1].rect, (Rect{0, 0, 5, 5}));
    ExpectRegionCovers(world.GetOverlayRegion(), {{0, 0, 5, 5}, {10, 10, 15, 15}, {20, 20, 25, 25}});
}

TEST(DrawContextTest, ASuspendedOverlayAndThoseBelowItLeaveTheRegion) {
    OGWorld world(Rect{0, 0, 40, 40});
    Keys k;
    world.AddOverlay(&k.a, Rect{0, 0, 5, 5}, 0);
    world.AddOverlay(&k.b, Rect{10, 10, 15, 15}, 1);
    world.AddOverlay(&k.c, Rect{20, 20, 25, 25}, 2);
    // Suspending b (z 1) also removes a (z 0, below it), so only c's rectangle is left in the
    // region.
    world.SetOverlaySuspended(&k.b, true);
    ExpectRegionCovers(world.GetOverlayRegion(), {{20, 20, 25, 25}});
    world.SetOverlaySuspended(&k.c, true);  // the topmost: empty, but kept
    ASSERT_NE(world.GetOverlayRegion(), nullptr);
    EXPECT_TRUE(world.GetOverlayRegion()->IsEmpty());
    world.SetOverlaySuspended(&k.b, false);
    world.SetOverlaySuspended(&k.c, false);
    ExpectRegionCovers(world.GetOverlayRegion(), {{0, 0, 5, 5}, {10, 10, 15, 15}, {20, 20, 25, 25}});
    world.SetOverlaySuspended(&world, true);  // unknown key: nothing
    EXPECT_EQ(world.GetOverlays().size(), 3u);
}

TEST(DrawContextTest, RemovingTheLastOverlayDeletesTheRegion) {
    OGWorld world(Rect{0, 0, 40, 40});
    Keys k;
    world.AddOverlay(&k.a, Rect{0, 0, 5, 5}, 0);
    world.AddOverlay(&k.b, Rect{5, 5, 9, 9}, 0);
    world.RemoveOverlay(&k.a);
    // Removing a takes its rectangle out of the region and leaves b's.
    ExpectRegionCovers(world.GetOverlayRegion(), {{5, 5, 9, 9}});
    world.RemoveOverlay(&k.c);  // unknown key
    world.RemoveOverlay(&k.b);
    // Once no overlay is left, the region itself is gone and the getter returns null.
    EXPECT_EQ(world.GetOverlayRegion(), nullptr);
    world.AddOverlay(&k.a, Rect{0, 0, 5, 5}, 0);
    world.ClearOverlays();
    EXPECT_TRUE(world.GetOverlays().empty());
    EXPECT_EQ(world.GetOverlayRegion(), nullptr);
}

// Counts the surface pixels that equal the given colour exactly.
int CountColour(const OGWorld& world, Raster::Pixel colour) { return CountPixels(world.GetSurface(), colour); }

TEST(DrawContextTest, ClippingLeavesOverlaysUndrawn) {
    struct Case {
        const char* name;
        bool suspended;
        Rect overlay;
        int expectedRed;
    };
    const Case cases[] = {
        // area (10,10)-(30,30) minus an overlay (15,15)-(20,20): a frame with a hole
        {"hole", false, {15, 15, 20, 20}, 20 * 20 - 5 * 5},
        {"suspended topmost: plain rectangle", true, {15, 15, 20, 20}, 20 * 20},
        {"overlay covers everything", false, {0, 0, 40, 40}, 0},
    };
    for (const Case& c : cases) {
        OGWorld world(Rect{0, 0, 40, 40});
        int key = 0;
        world.AddOverlay(&key, c.overlay, 0);
        world.SetOverlaySuspended(&key, c.suspended);
        // The clip is the area minus the overlay region. For "hole" that is 20 * 20 = 400 pixels
        // minus 5 * 5 = 25, so 375. Suspending the only overlay empties the region, which leaves
        // all 400. A full-window overlay leaves 0.
        world.SetClipExcludingOverlays(Rect{10, 10, 30, 30});
        world.SetForeColor(kRed);
        world.FillRect(Rect{0, 0, 40, 40});
        EXPECT_EQ(CountColour(world, 0xFF0000), c.expectedRed) << c.name;
        // Where the overlay is not suspended and some red was drawn, (17, 17) lies inside the
        // excluded overlay and must not be red.
        if (!c.suspended && c.expectedRed > 0) {
            HVWCanvas::ColorSpec inHole{};
            world.GetPixelColor(Point{17, 17}, &inHole);
            EXPECT_EQ(inHole.red, 0) << c.name;
        }
    }
}

TEST(DrawContextTest, OverlayClippingSubtractsTheOriginFromTheAreaOnly) {
    OGWorld world(Rect{0, 0, 40, 40});
    int key = 0;
    world.AddOverlay(&key, Rect{0, 0, 10, 40}, 0);  // window coordinates
    world.SetOrigin(Point{-20, 0});
    // The origin moves the area to device x 0..20, but the overlay stays at device x 0..10. The
    // fill therefore lands only on x 10..20, giving 10 * 40 = 400 red pixels.
    world.SetClipExcludingOverlays(Rect{-20, 0, 0, 40});  // device (0, 0)-(20, 40)
    world.SetForeColor(kRed);
    world.FillRect(Rect{-100, -100, 100, 100});
    EXPECT_EQ(CountColour(world, 0xFF0000), 10 * 40);
    HVWCanvas::ColorSpec c{};
    world.GetPixelColor(Point{-5, 5}, &c);  // device (15, 5)
    EXPECT_EQ(c.red, 0xFF);
}

}  // namespace
