/*
 * Checks the offscreen world and its drawing context by painting and then reading pixels back
 * through GetSurface, or by comparing with what the raster font, wrapped-text and picture-registry
 * code paint directly. The tests pin down the coordinate rules: lines include both ends, fills
 * leave out their right and bottom edges, and origins shift rectangles but not polyline points.
 * They also cover colour truncation to each component's low byte and how missing or failing
 * pictures become ResAlloc with a recorded throw site. Finally they check region kinds, resizing,
 * and the neutral answers an offscreen world gives to window queries.
 */
#include "framework/gui/WinContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "framework/core/AppFrameException.h"
#include "framework/gui/OGWorld.h"
#include "platform/raster/PictureRegistry.h"
#include "platform/text/WrappedText.h"
#include "support/SurfacePixels.h"

namespace {

using HVWCanvas::ColorSpec;

const ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const ColorSpec kInk{0x1111, 0x2222, 0x3333};
// kInk reduced to the low byte of each component (0x1111 keeps 0x11, and so on), the rule
// ColoursUseTheLowByteOfEachComponent checks.
constexpr Raster::Pixel kInkPixel = 0x112233;

// A world painted white with the ink colour selected.
struct Fixture {
    // The whole world is filled white first, so Count sees only what a test paints. BeginDrawing
    // comes before any drawing call, and the ink colour stays selected for the test.
    explicit Fixture(int w = 24, int h = 24) : world(Rect{0, 0, w, h}) {
        world.BeginDrawing();
        world.SetForeColor(kWhite);
        world.FillRect(Rect{0, 0, w, h});
        world.SetForeColor(kInk);
    }
    Raster::Pixel At(int x, int y) const { return world.GetSurface().GetPixel(x, y); }
    // Count looks for the ink pixel unless another colour is passed, as the picture test does for
    // its fill colour.
    int Count(Raster::Pixel colour = kInkPixel) const { return CountPixels(world.GetSurface(), colour); }
    OGWorld world;
};

TEST(WinContextTest, LinesPaintTheirEndPixel) {
    Fixture f;
    f.world.MoveTo(Point{0, 0});
    f.world.LineTo(Point{10, 0});
    // A line from x 0 to x 10 paints both ends, 11 pixels, and leaves the pen on its end point.
    EXPECT_EQ(f.Count(), 11);
    EXPECT_EQ(f.At(10, 0), kInkPixel);
    EXPECT_EQ(f.world.GetPenPosition(), (Point{10, 0}));

    Fixture g;
    g.world.MoveTo(Point{5, 5});
    g.world.LineTo(Point{5, 5});  // to the pen itself: exactly one pixel
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.At(5, 5), kInkPixel);
}

TEST(WinContextTest, FillsLeaveOutTheirRightAndBottomEdges) {
    struct Case {
        Rect r;
        int pixels;
    };
    // Each case gives the rectangle and the pixels its fill covers. {2,2,6,5} covers (6-2) x (5-2)
    // = 12. Empty or inverted rectangles paint nothing. In the last case 65536+2 and 65536+4 act
    // as 2 and 4, giving a 2 x 1 fill.
    const Case cases[] = {
        {{2, 2, 6, 5}, 4 * 3},
        {{4, 0, 4, 10}, 0},                 // left equal to right
        {{3, 8, 9, 8}, 0},                  // top equal to bottom
        {{9, 9, 3, 3}, 0},                  // inverted
        {{65536 + 2, 2, 65536 + 4, 3}, 2},  // coordinates count by their low 16 bits
    };
    for (const Case& c : cases) {
        Fixture f;
        f.world.FillRect(c.r);
        EXPECT_EQ(f.Count(), c.pixels) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    }
    Fixture f;
    f.world.FrameRect(Rect{1, 1, 5, 4});
    // The frame {1,1,5,4} is 4 wide and 3 tall: two rows of 4 plus one left and one right pixel on
    // the middle row, 10 in all. Its bottom-right corner (5,3) stays white.
    EXPECT_EQ(f.Count(), 4 + 4 + 1 + 1);
    EXPECT_EQ(f.At(5, 3), 0xFFFFFFu);
}

TEST(WinContextTest, RectanglesTakeTheOriginPolylinesDoNot) {
    Fixture f(120, 70);
    // With origin {100,50}, local (100,50) is surface (0,0), so the 10 x 10 fill covers surface
    // pixels 0..9 in each direction.
    f.world.SetOrigin(Point{100, 50});
    f.world.FillRect(Rect{100, 50, 110, 60});
    EXPECT_EQ(f.Count(), 100);
    EXPECT_EQ(f.At(0, 0), kInkPixel);
    EXPECT_EQ(f.At(9, 9), kInkPixel);
    EXPECT_EQ(f.At(10, 10), 0xFFFFFFu);
    // The polyline ignores that origin: its points land on surface (100,50)..(102,50) while the
    // fill above was shifted by -100,-50.
    f.world.Polyline({100, 100, 103}, {50, 50, 50}, 3);
    EXPECT_EQ(f.At(100, 50), kInkPixel);
    EXPECT_EQ(f.At(102, 50), kInkPixel);
    EXPECT_EQ(f.At(103, 50), 0xFFFFFFu);  // the last point itself stays unpainted
    EXPECT_EQ(f.world.GetPenPosition(), (Point{103, 50}));
}

TEST(WinContextTest, PolylineNeverReadsPastItsPoints) {
    Fixture f;
    f.world.MoveTo(Point{7, 7});
    f.world.Polyline({}, {}, 5);  // nothing: the pen stays
    EXPECT_EQ(f.world.GetPenPosition(), (Point{7, 7}));
    EXPECT_EQ(f.Count(), 0);
    // A count larger than the ys: only the points both vectors hold.
    f.world.Polyline({0, 4, 4, 20}, {0, 0, 4}, 100);
    EXPECT_EQ(f.world.GetPenPosition(), (Point{4, 4}));
    // Two segments are drawn, (0,0)->(4,0) and (4,0)->(4,4), each painting 4 pixels without its
    // end point, 8 in all. The fourth x has no matching y and is never used.
    EXPECT_EQ(f.Count(), 4 + 4);
}

TEST(WinContextTest, ColoursUseTheLowByteOfEachComponent) {
    Fixture f;
    f.world.SetForeColor(ColorSpec{0x1234, 0x5678, 0x9ABC});
    f.world.FillRect(Rect{0, 0, 2, 2});
    // Only the low bytes 0x34, 0x78 and 0xBC reach the pixel, and GetPixelColor gives each back as
    // that byte alone.
    EXPECT_EQ(f.At(1, 1), 0x3478BCu);
    ColorSpec read{};
    f.world.GetPixelColor(Point{1, 1}, &read);
    EXPECT_EQ(read.red, 0x34);
    EXPECT_EQ(read.green, 0x78);
    EXPECT_EQ(read.blue, 0xBC);
    f.world.GetPixelColor(Point{-1, 500}, &read);  // outside: white
    EXPECT_EQ(read.red, 0xFF);
    EXPECT_EQ(read.blue, 0xFF);
}

TEST(WinContextTest, TextGoesOnePixelLeftOfThePenOnTheBaseline) {
    // Index 0 selects the normal raster font and index 1 the small one, as the expected rendering
    // below shows.
    for (int index : {0, 1}) {
        Fixture f(80, 30);
        f.world.SetFont(index, kInk);
        f.world.SetFont(7, kInk);  // an unknown index keeps the font
        f.world.MoveTo(Point{10, 20});
        f.world.DrawString("Peak -3.2");
        const Text::RasterFont font(index == 0 ? Text::kNormalFontPixels : Text::kSmallFontPixels);
        EXPECT_EQ(f.world.StringWidth("Peak -3.2"), font.MeasureWidth("Peak -3.2"));
        Raster::Surface expected(80, 30, Raster::kWhite);
        Raster::Canvas canvas(&expected);
        // The expected text starts at x 9, one pixel left of the pen at 10, with y 20 as its
        // baseline. DrawString leaves the pen where it was.
        font.DrawText(canvas, 9, 20, "Peak -3.2", kInkPixel);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(f.At(x, y), expected.GetPixel(x, y)) << index << ": " << x << "," << y;
        EXPECT_EQ(f.world.GetPenPosition(), (Point{10, 20}));
    }
}

TEST(WinContextTest, TextInARectangleIsMovedLeftAndDown) {
    Fixture f(120, 60);
    f.world.SetOrigin(Point{-3, 0});
    f.world.SetFont(1, kInk);
    f.world.DrawStringInRect("Clip count reset", Rect{7, 4, 57, 40});
    const Text::RasterFont font(Text::kSmallFontPixels);
    Raster::Surface expected(120, 60, Raster::kWhite);
    Raster::Canvas canvas(&expected);
    // With origin -3, local x 7 and 57 become surface 10 and 60. The wrapped text box is then
    // moved 5 left and 12 down from the rectangle, which is what this box spells out.
    Text::DrawWrappedText(canvas, font, Raster::Box{10 - 5, 4 + 12, 60 - 5, 40 + 12}, "Clip count reset", kInkPixel);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(f.At(x, y), expected.GetPixel(x, y)) << x << "," << y;
}

// A world whose rows are coloured by their index, like a spectrogram's rows.
void PaintRows(OGWorld& world, int w, int rows) {
    // Row y gets red y*10, so a pixel's colour shows which source row a copy brought there.
    for (int y = 0; y < rows; ++y) {
        world.SetForeColor(ColorSpec{static_cast<std::uint16_t>(y * 10), 0, 0});
        world.FillRect(Rect{0, y, w, y + 1});
    }
}

TEST(WinContextTest, CopyingWithinOneWorldScrolls) {
    OGWorld image(Rect{0, 0, 6, 8});
    PaintRows(image, 6, 8);
    // Source rows 3..7 land on rows 0..4 of the same surface, and rows 5..7 keep their old
    // contents, which is what expectedRow encodes.
    image.CopyBits(&image, Rect{0, 3, 6, 8}, Point{0, 0}, false);  // up by 3 rows
    for (int y = 0; y < 8; ++y) {
        const int expectedRow = y < 5 ? y + 3 : y;
        EXPECT_EQ(image.GetSurface().GetPixel(2, y), Raster::MakePixel(expectedRow * 10, 0, 0)) << y;
    }
}

TEST(WinContextTest, CopiesTakeSourceCoordinatesAsTheyAre) {
    OGWorld source(Rect{0, 0, 6, 8});
    PaintRows(source, 6, 8);
    source.SetOrigin(Point{50, 50});  // the source's origin plays no part
    Fixture f;
    f.world.SetOrigin(Point{-2, -2});
    // The source rectangle, rows 4..5 and columns 0..2, is read as given. The destination point
    // (0,0) takes this world's origin -2,-2 and lands on surface (2,2), so column 3 of the surface
    // at x 5 is never reached.
    f.world.CopyBits(&source, Rect{0, 4, 3, 6}, Point{0, 0}, true);
    EXPECT_EQ(f.At(2, 2), Raster::MakePixel(40, 0, 0));
    EXPECT_EQ(f.At(4, 3), Raster::MakePixel(50, 0, 0));
    EXPECT_EQ(f.At(5, 3), 0xFFFFFFu);
    // Under the origin, local (-2,-2) is surface (0,0), so this one-pixel fill shows up there.
    f.world.FillRect(Rect{-2, -2, -1, -1});  // reset colours: the fore colour is black now
    EXPECT_EQ(f.At(0, 0), 0u);
}

TEST(WinContextTest, MaskedCopyDrawsTheSourceWhereTheMaskIsBlack) {
    OGWorld sprite(Rect{0, 0, 4, 1});
    sprite.SetForeColor(ColorSpec{0xA0, 0xB0, 0xC0});
    sprite.FillRect(Rect{0, 0, 4, 1});
    OGWorld mask(Rect{0, 0, 10, 1});
    mask.SetForeColor(kWhite);
    mask.FillRect(Rect{0, 0, 10, 1});
    mask.SetForeColor(ColorSpec{0, 0, 0});
    mask.FillRect(Rect{6, 0, 8, 1});  // black at mask columns 6 and 7
    Fixture f;
    // Sprite column i meets mask column 5+i and lands on destination x 10+i. Only sprite columns 1
    // and 2 meet the black mask columns 6 and 7, so only x 11 and 12 take the sprite colour.
    f.world.CopyBitsMasked(&sprite, Rect{0, 0, 4, 1}, &mask, Point{5, 0}, Point{10, 0}, false);
    const Raster::Pixel expected[] = {0xFFFFFF, 0xA0B0C0, 0xA0B0C0, 0xFFFFFF};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f.At(10 + x, 0), expected[x]) << x;
}

TEST(WinContextTest, PicturesAreDrawnByResourceId) {
    auto& registry = Raster::PictureRegistry::Instance();
    // Picture 64001 is a 4 x 4 fill of 0x00FF00 with a 0x0000FF top-left pixel. The ASSERT stops
    // the test if registration does not succeed.
    ASSERT_TRUE(registry.Register(64001, 4, 4, [](Raster::Canvas& c) {
        c.FillBox(Raster::Box{0, 0, 4, 4}, 0x00FF00);
        c.PlotPixel(0, 0, 0x0000FF);
    }));
    Fixture f;
    f.world.SetOrigin(Point{10, 10});
    // Under origin 10,10, {12,12,15,14} is surface (2,2)..(4,3). That 3 x 2 area shows the
    // picture's top-left pixel at (2,2) and five 0x00FF00 pixels.
    f.world.DrawBitmapResource(64001, Rect{12, 12, 15, 14});  // 3 x 2 of the picture
    EXPECT_EQ(f.At(2, 2), 0x0000FFu);
    EXPECT_EQ(f.Count(0x00FF00), 3 * 2 - 1);
    EXPECT_THROW(f.world.DrawBitmapResource(64002, Rect{0, 0, 4, 4}), AppFrame::ResAlloc);

    // A world built from a picture id takes the picture's 4 x 4 size and holds its pixels.
    OGWorld fromPicture(std::uint16_t{64001});
    Rect bounds;
    EXPECT_EQ(*fromPicture.GetBounds(&bounds), (Rect{0, 0, 4, 4}));
    ColorSpec c{};
    fromPicture.GetPixelColor(Point{0, 0}, &c);
    EXPECT_EQ(c.blue, 0xFF);
    EXPECT_THROW(OGWorld(std::uint16_t{64002}), AppFrame::ResAlloc);
    // The registry is a process-wide instance, so the id is unregistered once the test is done
    // with it.
    registry.Unregister(64001);

    // A picture whose painting fails is a resource that cannot be had.
    ASSERT_TRUE(registry.Register(64003, 2, 2, [](Raster::Canvas&) { throw std::bad_alloc(); }));
    // The painter's bad_alloc comes out as ResAlloc, both when drawing the picture and when
    // building a world from it.
    EXPECT_THROW(f.world.DrawBitmapResource(64003, Rect{0, 0, 2, 2}), AppFrame::ResAlloc);
    EXPECT_THROW(OGWorld(std::uint16_t{64003}), AppFrame::ResAlloc);
    registry.Unregister(64003);
}

// Each failure to make a bitmap or to get a picture records its throw site.
TEST(WinContextTest, ResourceFailuresRecordTheirThrowSites) {
    OGWorld world(Rect{0, 0, 4, 4});
    const struct Case {
        const char* what;
        std::function<void()> fail;
        const char* path;
        int line;
    } cases[] = {
        {"picture drawn",
         [&] {
             // No picture is registered under 64009, so drawing it fails.
             world.DrawBitmapResource(64009, Rect{0, 0, 4, 4});
         },
         "VSTFramework\\Source\\(Win)\\WinContext", 808},
        {"world of a size",
         [] {
             // Left 10 beyond right 0 is a negative width, which the constructor refuses.
             OGWorld(Rect{10, 0, 0, 10});
         },
         "VSTFramework\\Source\\(Win)\\OGWorld", 59},
        {"new size",
         [&] {
             // A negative width given to SetSize fails at the same recorded site as the
             // constructor case.
             world.SetSize(Rect{0, 0, -4, 3});
         },
         "VSTFramework\\Source\\(Win)\\OGWorld", 59},
        {"world of a picture", [] { OGWorld(std::uint16_t{64009}); }, "VSTFramework\\Source\\(Win)\\OGWorld", 95},
    };
    for (const Case& c : cases) {
        // Clearing the last location first keeps a site left over from an earlier failure from
        // passing the checks.
        AppFrame::RecordErrorLocation(nullptr, 0);
        EXPECT_THROW(c.fail(), AppFrame::ResAlloc) << c.what;
        EXPECT_STREQ(AppFrame::LastErrorLocation().path, c.path) << c.what;
        EXPECT_EQ(AppFrame::LastErrorLocation().line, c.line) << c.what;
    }
}

TEST(WinContextTest, RegionsCombineOnlyWithTheirOwnKind) {
    OGWorld world(Rect{0, 0, 4, 4});
    // A fresh region from the same world, united into the emptied one, leaves it empty.
    std::unique_ptr<DrawContext::Region> a(world.CreateRegion());
    a->MakeEmpty();
    std::unique_ptr<DrawContext::Region> none(world.CreateRegion());
    a->Union(*none);
    EXPECT_TRUE(a->IsEmpty());
    // Foreign implements the region interface but is not the world's own region kind. Intersecting
    // with it, or selecting it as the clip, throws BadParameter.
    struct Foreign : DrawContext::Region {
        void MakeEmpty() override {}
        void SetRect(const Rect&) override {}
        void Union(const Region&) override {}
        void Subtract(const Region&) override {}
        void Intersect(const Region&) override {}
        bool IsEmpty() const override { return true; }
    } foreign;
    EXPECT_THROW(a->Intersect(foreign), AppFrame::BadParameter);
    EXPECT_THROW(world.SelectClipRegion(&foreign), AppFrame::BadParameter);
}

TEST(OGWorldTest, SetSizeReplacesTheSurfaceOnlyForANewSize) {
    // Bounds {5,5,15,13} give a 10 x 8 surface. SetSize compares only width and height, so a moved
    // rectangle of the same size leaves even the bounds as they were.
    OGWorld world(Rect{5, 5, 15, 13});
    Rect bounds;
    EXPECT_EQ(world.GetSurface().GetWidth(), 10);
    EXPECT_EQ(world.GetSurface().GetHeight(), 8);
    world.SetSize(Rect{100, 100, 110, 108});  // same size elsewhere: nothing at all
    EXPECT_EQ(*world.GetBounds(&bounds), (Rect{5, 5, 15, 13}));
    world.SetSize(Rect{0, 0, 20, 3});
    EXPECT_EQ(*world.GetBounds(&bounds), (Rect{0, 0, 20, 3}));
    EXPECT_EQ(world.GetSurface().GetWidth(), 20);
    // A negative width throws ResAlloc and keeps the previous bounds and surface.
    EXPECT_THROW(world.SetSize(Rect{0, 0, -4, 3}), AppFrame::ResAlloc);
    EXPECT_EQ(*world.GetBounds(&bounds), (Rect{0, 0, 20, 3}));  // unchanged after the failure
    EXPECT_THROW(OGWorld(Rect{10, 0, 0, 10}), AppFrame::ResAlloc);
}

TEST(OGWorldTest, OffscreenWindowServicesAnswerNeutrally) {
    OGWorld world(Rect{0, 0, 4, 4});
    Point p{3, 3};
    // An offscreen world has no mouse, update area, modifier keys or settings file. The outputs
    // come back zeroed, every key query is false, and OpenSettingsFile returns null with size 0.
    EXPECT_EQ(*world.GetMousePosition(&p), Point{});
    Rect r{1, 1, 2, 2};
    EXPECT_EQ(*world.GetUpdateRect(&r, 0, 0), Rect{});
    EXPECT_FALSE(world.IsControlDown() || world.IsShiftDown() || world.IsControlShiftDown() || world.IsAltDown());
    std::uint32_t size = 99;
    EXPECT_EQ(world.OpenSettingsFile(".kavrel", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

}  // namespace
