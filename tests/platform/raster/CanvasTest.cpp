/*
 * Tests Canvas drawing onto a Surface. Lines may include or leave out their end pixel and are cut
 * to the surface even for extreme coordinates. Boxes are half-open for fills and frames. Region
 * clips, including ones with holes or split into several boxes, limit every operation. Blits copy
 * correctly between overlapping areas of one surface and combine pixels by raster operation.
 * Ellipses stay in their box, coverage blending scales a colour, and Surface sizes are checked on
 * construction.
 */
#include "platform/raster/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/SurfacePixels.h"

namespace {

using Raster::Box;
using Raster::Canvas;
using Raster::LineEnd;
using Raster::Pixel;
using Raster::RasterOp;
using Raster::Region;
using Raster::Surface;

constexpr Pixel kInk = 0x123456;
constexpr Pixel kPaper = 0xFFFFFF;

// Counts the pixels of the surface that equal the colour exactly.
int CountInk(const Surface& s, Pixel colour = kInk) { return CountPixels(s, colour); }

TEST(CanvasTest, LinesPaintBothEndsWhenAsked) {
    struct Case {
        int x0, y0, x1, y1;
        LineEnd end;
        int pixels;
    };
    // A line paints one pixel per step along its longer axis plus the end: 0..10 gives 11, and the
    // shallow line moves 9 across and 6 up, so it gets 10. Excluded drops only the final pixel, so
    // a single point then paints nothing.
    const Case cases[] = {
        {0, 0, 10, 0, LineEnd::Included, 11},  // horizontal: 11 pixels, both ends
        {10, 0, 0, 0, LineEnd::Included, 11},  // reversed
        {2, 1, 2, 8, LineEnd::Included, 8},    // vertical
        {0, 0, 7, 7, LineEnd::Included, 8},    // diagonal
        {0, 9, 9, 3, LineEnd::Included, 10},   // shallow, upwards
        {4, 4, 4, 4, LineEnd::Included, 1},    // a point
        {0, 0, 10, 0, LineEnd::Excluded, 10},  // without the end pixel
        {4, 4, 4, 4, LineEnd::Excluded, 0},
    };
    for (const Case& c : cases) {
        Surface s(16, 16, kPaper);
        Canvas canvas(&s);
        canvas.DrawLine(c.x0, c.y0, c.x1, c.y1, kInk, c.end);
        EXPECT_EQ(CountInk(s), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        // The start pixel is painted whenever anything is painted.
        EXPECT_EQ(s.GetPixel(c.x0, c.y0) == kInk, c.pixels > 0);
        if (c.end == LineEnd::Included)
            EXPECT_EQ(s.GetPixel(c.x1, c.y1), kInk);
        else
            EXPECT_EQ(s.GetPixel(c.x1, c.y1), kPaper);
    }
}

TEST(CanvasTest, AbsurdlyLongLinesStillPaintTheVisiblePart) {
    Surface s(20, 10, kPaper);
    Canvas canvas(&s);
    // The distance between these ends does not fit in an int, yet every visible pixel of row 3
    // must still be painted.
    canvas.DrawLine(INT32_MIN, 3, INT32_MAX, 3, kInk, LineEnd::Included);
    canvas.DrawLine(5, INT32_MIN, 5, INT32_MAX, kInk, LineEnd::Included);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(s.GetPixel(x, 3), kInk) << x;
    for (int y = 0; y < 10; ++y) EXPECT_EQ(s.GetPixel(5, y), kInk) << y;
    // 20 pixels across plus 10 down, less the crossing pixel (5, 3), which both lines paint.
    EXPECT_EQ(CountInk(s), 20 + 10 - 1);
}

TEST(CanvasTest, FillsExcludeRightAndBottomEdges) {
    Surface s(12, 12, kPaper);
    Canvas canvas(&s);
    // Box is {left, top, right, bottom} with right and bottom excluded: columns 2 to 5 and rows 3
    // to 7, 4 * 5 = 20 pixels.
    canvas.FillBox(Box{2, 3, 6, 8}, kInk);
    EXPECT_EQ(CountInk(s), 4 * 5);
    EXPECT_EQ(s.GetPixel(2, 3), kInk);
    EXPECT_EQ(s.GetPixel(5, 7), kInk);
    EXPECT_EQ(s.GetPixel(6, 7), kPaper);
    EXPECT_EQ(s.GetPixel(5, 8), kPaper);
    canvas.FillBox(Box{4, 0, 4, 12}, 0);  // zero width: nothing
    canvas.FillBox(Box{9, 9, 7, 11}, 0);  // inverted: nothing
    EXPECT_EQ(CountInk(s, 0), 0);
    canvas.FillBox(Box{-100, -100, 100, 100}, 0);  // beyond the surface: cut to it
    // The box is cut to the 12 by 12 surface, so every one of its 144 pixels is painted.
    EXPECT_EQ(CountInk(s, 0), 144);
}

TEST(CanvasTest, FrameOutlinesTheInsideOfTheBox) {
    Surface s(10, 10, kPaper);
    Canvas canvas(&s);
    // The inside is columns 1 to 5 and rows 1 to 4: two rows of 5 plus the two side columns on
    // rows 2 and 3, 10 + 4 = 14 pixels.
    canvas.FrameBox(Box{1, 1, 6, 5}, kInk);
    EXPECT_EQ(CountInk(s), 2 * 5 + 2 * 2);
    EXPECT_EQ(s.GetPixel(5, 4), kInk);
    EXPECT_EQ(s.GetPixel(6, 4), kPaper);
    EXPECT_EQ(s.GetPixel(3, 3), kPaper);
    Surface one(4, 4, kPaper);
    Canvas small(&one);
    // A 1 by 1 box frames to its single pixel.
    small.FrameBox(Box{1, 1, 2, 2}, kInk);
    EXPECT_EQ(CountInk(one), 1);
}

TEST(CanvasTest, ClipWithAHoleKeepsTheHole) {
    Surface s(10, 10, kPaper);
    Canvas canvas(&s);
    Region clip(Box{0, 0, 10, 10});
    // The clip is a 10 by 10 frame with a 4 by 4 hole at columns and rows 3 to 6.
    clip.Subtract(Region(Box{3, 3, 7, 7}));
    canvas.SetClip(clip);
    canvas.FillBox(Box{0, 0, 10, 10}, kInk);
    // The line crosses the hole, and the clip keeps it out of columns 3 to 6.
    canvas.DrawLine(0, 5, 9, 5, 0x00FF00, LineEnd::Included);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool hole = x >= 3 && x < 7 && y >= 3 && y < 7;
            const Pixel expected = hole ? kPaper : (y == 5 ? 0x00FF00 : kInk);
            ASSERT_EQ(s.GetPixel(x, y), expected) << x << "," << y;
        }
    }
    // An empty clip stops all drawing; it does not mean unclipped.
    canvas.SetClip(Region());  // an empty clip: nothing at all
    canvas.FillBox(Box{0, 0, 10, 10}, 0);
    EXPECT_EQ(CountInk(s, 0), 0);
    // ResetClip allows the whole surface again.
    canvas.ResetClip();
    canvas.PlotPixel(4, 4, 0);
    EXPECT_EQ(s.GetPixel(4, 4), 0u);
}

// A surface whose pixel value tells its position.
Surface Numbered(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.SetPixel(x, y, static_cast<Pixel>(y * 256 + x));
    return s;
}

TEST(CanvasTest, OverlappingCopiesWithinOneSurfaceReadTheOriginalPixels) {
    struct Case {
        const char* name;
        int dx, dy, w, h, sx, sy;
    };
    // Each case copies a block of the surface onto itself shifted by one to three pixels, so
    // source and destination overlap.
    const Case cases[] = {
        {"scroll up", 0, 0, 8, 5, 0, 1},    {"scroll down", 0, 1, 8, 5, 0, 0}, {"scroll left", 0, 0, 6, 6, 2, 0},
        {"scroll right", 3, 0, 5, 6, 0, 0}, {"diagonal", 1, 1, 6, 4, 0, 0},
    };
    // Whole rows move at once without a clip; a clip split into two boxes makes a naive
    // in-place copy read pixels it has already written.
    for (const bool splitClip : {false, true}) {
        for (const Case& c : cases) {
            Surface s = Numbered(8, 6);
            // The expected pixels come from this copy, so any pixel read after being overwritten
            // shows as a mismatch.
            const Surface before = s;
            Canvas canvas(&s);
            if (splitClip) {
                Region clip(Box{0, 0, 8, 3});
                // The two halves cover the whole surface, so only the shape of the clip changes,
                // not which pixels it allows.
                clip.Union(Region(Box{0, 3, 8, 6}));
                canvas.SetClip(clip);
            }
            canvas.Blit(c.dx, c.dy, c.w, c.h, s, c.sx, c.sy, RasterOp::Copy);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool inDest = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
                    const Pixel expected =
                        inDest ? before.GetPixel(x - c.dx + c.sx, y - c.dy + c.sy) : before.GetPixel(x, y);
                    ASSERT_EQ(s.GetPixel(x, y), expected)
                        << c.name << (splitClip ? " (split clip)" : "") << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(CanvasTest, CopiesAreCutToSourceAndDestination) {
    Surface source = Numbered(4, 4);
    Surface s(6, 6, kPaper);
    Canvas canvas(&s);
    // Source starts one pixel outside: the copy starts one pixel later at the destination.
    canvas.Blit(-2, 1, 5, 2, source, -1, 0, RasterOp::Copy);
    EXPECT_EQ(s.GetPixel(0, 1), source.GetPixel(1, 0));
    EXPECT_EQ(s.GetPixel(1, 2), source.GetPixel(2, 1));
    EXPECT_EQ(s.GetPixel(2, 1), source.GetPixel(3, 0));
    EXPECT_EQ(s.GetPixel(3, 1), kPaper);                      // beyond the source's right edge
    canvas.Blit(0, 0, 3, 3, source, 10, 10, RasterOp::Copy);  // nothing to copy
    // The destination ends lie past INT32_MAX, so nothing is visible and nothing is painted.
    canvas.Blit(INT32_MAX - 1, INT32_MAX - 1, 3, 3, source, 0, 0, RasterOp::Copy);
    // Only the 3 by 2 block from the first copy changed, leaving 30 paper pixels.
    EXPECT_EQ(CountInk(s, kPaper), 36 - 3 * 2);
}

TEST(CanvasTest, XorAndXorCopiesTheSourceWhereTheMaskIsBlack) {
    Surface dest(4, 1, 0x112233);
    Surface source(4, 1, 0xA0B0C0);
    Surface mask(4, 1, Raster::kWhite);
    mask.SetPixel(1, 0, Raster::kBlack);
    mask.SetPixel(2, 0, Raster::kBlack);
    Canvas canvas(&dest);
    // Where the mask is white, And keeps dest ^ source, and the second Xor restores the
    // destination: 0x112233 ^ 0xA0B0C0 = 0xB192F3, then back to 0x112233. Where it is black, And
    // clears the pixel to 0 and the Xor leaves the source.
    canvas.Blit(0, 0, 4, 1, source, 0, 0, RasterOp::Xor);
    canvas.Blit(0, 0, 4, 1, mask, 0, 0, RasterOp::And);
    canvas.Blit(0, 0, 4, 1, source, 0, 0, RasterOp::Xor);
    const Pixel expected[] = {0x112233, 0xA0B0C0, 0xA0B0C0, 0x112233};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.GetPixel(x, 0), expected[x]) << x;
}

TEST(CanvasTest, EllipsesStayInsideTheirBoxAndAreSymmetric) {
    struct Case {
        Box box;
    };
    // The boxes cover a single pixel, even and odd widths and heights, and the whole surface.
    const Case cases[] = {{Box{0, 0, 1, 1}}, {Box{2, 2, 12, 8}}, {Box{1, 0, 8, 15}}, {Box{0, 0, 16, 16}}};
    for (const Case& c : cases) {
        Surface filled(16, 16, kPaper), framed(16, 16, kPaper);
        // The fill colour is kInk and the outline colour is 0x0000FF.
        Canvas(&filled).FillEllipse(c.box, kInk, 0x0000FF);
        Canvas(&framed).FrameEllipse(c.box, 0x0000FF);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Pixel p = filled.GetPixel(x, y);
                if (!c.box.Contains(x, y)) {
                    ASSERT_EQ(p, kPaper) << x << "," << y;
                }
                // Mirror images across both axes of the box agree.
                const int mx = c.box.left + c.box.right - 1 - x, my = c.box.top + c.box.bottom - 1 - y;
                if (c.box.Contains(x, y)) {
                    ASSERT_EQ(p, filled.GetPixel(mx, y));
                    ASSERT_EQ(p, filled.GetPixel(x, my));
                }
                // The outline alone is the filled ellipse's outline.
                ASSERT_EQ(framed.GetPixel(x, y) == 0x0000FFu, p == 0x0000FFu);
            }
        }
        // The ellipse touches the middle of each side of its box.
        const int cx = (c.box.left + c.box.right - 1) / 2, cy = (c.box.top + c.box.bottom - 1) / 2;
        EXPECT_EQ(filled.GetPixel(cx, c.box.top), 0x0000FFu);
        EXPECT_EQ(filled.GetPixel(c.box.left, cy), 0x0000FFu);
    }
    Surface big(16, 16, kPaper);
    Canvas(&big).FillEllipse(Box{0, 0, 16, 16}, kInk, 0x0000FF);
    // The centre of a large ellipse is filled, and the corner lies outside the curve.
    EXPECT_EQ(big.GetPixel(8, 8), kInk);
    EXPECT_EQ(big.GetPixel(0, 0), kPaper);
}

TEST(CanvasTest, ReadsAndBlends) {
    Surface s(3, 1, 0x000000);
    Canvas canvas(&s);
    const std::uint8_t coverage[] = {0, 255, 128};
    // Coverage scales the colour toward it from the existing black: 0 leaves black, 255 gives the
    // full colour, and 128 gives 0xFF * 128 / 255, about 0x80, and 0x40 * 128 / 255, about 0x20,
    // that is 0x802080.
    canvas.BlendCoverage(0, 0, coverage, 3, 1, 3, 0xFF40FF);
    EXPECT_EQ(canvas.ReadPixel(0, 0), Pixel{0x000000});
    EXPECT_EQ(canvas.ReadPixel(1, 0), Pixel{0xFF40FF});
    EXPECT_EQ(canvas.ReadPixel(2, 0), Pixel{0x802080});
    // Outside the surface ReadPixel answers with no value.
    EXPECT_FALSE(canvas.ReadPixel(3, 0).has_value());
    EXPECT_FALSE(canvas.ReadPixel(-1, 0).has_value());
    // A default Canvas has no surface; drawing does nothing and reading answers with no value.
    Canvas none;
    none.FillBox(Box{0, 0, 5, 5}, kInk);  // no surface: nothing happens
    EXPECT_FALSE(none.ReadPixel(0, 0).has_value());
}

TEST(SurfaceTest, RejectsSizesOutOfRange) {
    // A negative size or one above kMaxDimension throws length_error; a zero size is accepted and
    // gives empty bounds.
    EXPECT_THROW(Surface(-1, 4), std::length_error);
    EXPECT_THROW(Surface(4, Surface::kMaxDimension + 1), std::length_error);
    Surface empty(0, 5);
    EXPECT_TRUE(empty.GetBounds().IsEmpty());
}

}  // namespace
