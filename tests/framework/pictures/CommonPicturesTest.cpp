/*
 * Renders the control picture once per suite onto white and writes it, along with a four-times
 * magnified corner, as PNG snapshots. It then checks the layout: colour swatches, strips of
 * control states, the logo margin and the seamless master-lamp tiling. Other tests check that
 * registering the common pictures twice still yields each id at its size. They also check that
 * both error panels paint their text area white yet differ from each other.
 */
#include "framework/pictures/CommonPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/pictures/PictureStyle.h"
#include "platform/png/PngWriter.h"
#include "platform/raster/Surface.h"
#include "support/SnapshotPath.h"
#include "support/SurfacePixels.h"

namespace {

using Raster::Box;
using Raster::Pixel;
using Raster::Surface;

// Whether every pixel of the box has the colour.
bool IsPlain(const Surface& s, const Box& box, Pixel colour) {
    // The box is half-open, including left and top but excluding right and bottom. An empty box
    // counts as plain.
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (s.GetPixel(x, y) != colour) return false;
        }
    }
    return true;
}

// Compares two w-by-h blocks of the same surface pixel by pixel, with (x0, y0) and (x1, y1) as
// their top-left corners.
bool SameCell(const Surface& s, int x0, int y0, int x1, int y1, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (s.GetPixel(x0 + x, y0 + y) != s.GetPixel(x1 + x, y1 + y)) return false;
        }
    }
    return true;
}

class ControlPictureTest : public ::testing::Test {
protected:
    // Painting once for the whole suite lets every test read the same shared surface without
    // repainting.
    static void SetUpTestSuite() {
        picture = new Surface(PaintOnWhite(&Pictures::PaintControlPicture, Pictures::kControlPictureWidth,
                                           Pictures::kControlPictureHeight));
        std::string error;
        EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_2000.png"), &error)) << error;
        // A magnified copy of the small controls, for people to look at.
        const int zoom = 4;
        // Each big pixel copies the picture pixel at its coordinates divided by 4, so the top-left
        // 240 by 280 area is enlarged by repeating pixels.
        Surface big(240 * zoom, 280 * zoom);
        for (int y = 0; y < big.GetHeight(); ++y) {
            for (int x = 0; x < big.GetWidth(); ++x) {
                big.SetPixel(x, y, picture->GetPixel(x / zoom, y / zoom));
            }
        }
        EXPECT_TRUE(Png::WriteSurface(big, SnapshotPath("picture_2000_zoom.png"), &error)) << error;
    }
    static void TearDownTestSuite() { delete picture; }
    static Surface* picture;
};
Surface* ControlPictureTest::picture = nullptr;

TEST_F(ControlPictureTest, SampledPixelsSitInsidePlainSwatches) {
    struct Sample {
        int x, y;
        Pixel colour;
    };
    using namespace Pictures::Colour;
    // These are points inside the picture's colour swatches, and each is checked together with its
    // eight neighbours.
    const Sample samples[] = {{198, 4, kText},
                              {199, 5, kText},
                              {198, 14, kTextDisabled},
                              {198, 24, kReadout},
                              {198, 34, kReadoutDisabled},
                              {198, 44, kThreshold},
                              {198, 54, kThresholdDisabled},
                              {200, 65, kFieldFill},
                              {200, 75, kFieldEdge},
                              {6, 325, kPanel},
                              {0, 322, kPanelEdge}};
    // The box is clamped at the left edge, so the sample at x 0 checks a 2-by-3 area instead of
    // reaching x -1.
    for (const Sample& s : samples) {
        // The neighbours agree, so an off-by-one sampler still reads the colour.
        EXPECT_TRUE(IsPlain(*picture, Box{std::max(0, s.x - 1), s.y - 1, s.x + 2, s.y + 2}, s.colour))
            << "at " << s.x << "," << s.y;
    }
    // Distinct enabled and disabled colours keep the swatch checks from passing on a single shade.
    EXPECT_NE(kText, kTextDisabled);
    EXPECT_NE(kFieldFill, kFieldEdge);
}

TEST_F(ControlPictureTest, StatesOfEveryStripLookDifferent) {
    struct Strip {
        const char* name;
        int x, y, stepX, stepY, w, h, count;
    };
    // Each strip holds count cells of w by h, with cell i at (x + stepX * i, y + stepY * i). The
    // "severity" cells, for instance, start at x 2, 15, 28 and so on.
    const Strip strips[] = {
        {"left arrow", 1, 1, 20, 0, 10, 11, 3},        {"right arrow", 11, 1, 20, 0, 9, 11, 3},
        {"import 0", 72, 2, 12, 0, 11, 11, 3},         {"import 1", 110, 2, 12, 0, 11, 11, 3},
        {"import 2", 148, 2, 12, 0, 11, 11, 3},        {"value looks", 1, 47, 0, 12, 37, 11, 4},
        {"severity", 2, 114, 13, 0, 10, 10, 8},        {"sub-alarm severity", 2, 156, 13, 0, 10, 10, 10},
        {"group severity", 1, 228, 11, 0, 10, 10, 8},  {"knobs", 94, 170, 12, 0, 11, 11, 2},
        {"check box", 1, 183, 11, 0, 10, 10, 3},       {"group lamps", 4, 198, 73, 0, 72, 9, 4},
        {"scope switch", 2, 241, 14, 0, 11, 11, 2},    {"hold switch", 32, 241, 13, 0, 11, 11, 2},
        {"trigger severity", 0, 268, 29, 0, 28, 8, 8}, {"load", 173, 334, 32, 0, 14, 14, 2},
        {"save", 187, 334, 32, 0, 14, 14, 2},          {"master lamps", 2, 398, 0, 23, 131, 21, 4},
    };
    for (const Strip& s : strips) {
        for (int i = 0; i < s.count; ++i) {
            const int x = s.x + s.stepX * i;
            const int y = s.y + s.stepY * i;
            // Bounds are asserted first, so IsPlain and SameCell only read inside the picture.
            ASSERT_LE(x + s.w, Pictures::kControlPictureWidth) << s.name;
            ASSERT_LE(y + s.h, Pictures::kControlPictureHeight) << s.name;
            // A cell that is all the colour of its top-left pixel has nothing drawn in it.
            EXPECT_FALSE(IsPlain(*picture, Box{x, y, x + s.w, y + s.h}, picture->GetPixel(x, y)))
                << s.name << " cell " << i << " is empty";
            if (i > 0) {
                EXPECT_FALSE(SameCell(*picture, x, y, x - s.stepX, y - s.stepY, s.w, s.h))
                    << s.name << " cell " << i << " repeats its neighbour";
            }
        }
    }
    // The fifth value look repeats the first.
    EXPECT_TRUE(SameCell(*picture, 1, 47, 1, 95, 37, 11));
}

TEST_F(ControlPictureTest, ProductLogoKeepsAMarginEachSide) {
    // The fill is taken from the logo box's top-left pixel. The m-wide columns at both sides must
    // be that fill while the whole box must not be, so something is drawn between them.
    const Box logo{285, 358, 398, 382};
    const Pixel fill = picture->GetPixel(logo.left, logo.top);
    const int m = Pictures::kProductLogoMargin;
    EXPECT_TRUE(IsPlain(*picture, Box{logo.left, logo.top, logo.left + m, logo.bottom}, fill));
    EXPECT_TRUE(IsPlain(*picture, Box{logo.right - m, logo.top, logo.right, logo.bottom}, fill));
    EXPECT_FALSE(IsPlain(*picture, logo, fill));
}

TEST_F(ControlPictureTest, MasterLampMiddleTilesJoinSeamlessly) {
    // The middle is tiled from columns 10 on in pieces up to 20 wide: every
    // column of 10..29 must be the same.
    for (int look = 0; look < 4; ++look) {
        // The four lamp looks are stacked 23 rows apart, each 21 rows tall, starting at column 2.
        const int y = 398 + 23 * look;
        for (int col = 11; col < 30; ++col) {
            // Column 10 of the lamp (x 12) is compared, one column wide and at full height, with
            // each later column up to 29.
            EXPECT_TRUE(SameCell(*picture, 2 + 10, y, 2 + col, y, 1, 21)) << look << " col " << col;
        }
    }
}

TEST(CommonPicturesTest, RegistersFourPicturesOfTheirSizesOnce) {
    // After two registrations, each id must still be found at its expected size.
    Raster::PictureRegistry registry;
    Pictures::RegisterCommonPictures(registry);
    Pictures::RegisterCommonPictures(registry);  // idempotent
    struct Expected {
        std::uint16_t id;
        int w, h;
    };
    for (const Expected& e :
         {Expected{2000, 720, 490}, Expected{2200, 285, 205}, Expected{8000, 260, 100}, Expected{8001, 260, 100}}) {
        auto picture = registry.Acquire(e.id);
        ASSERT_NE(picture, nullptr) << e.id;
        EXPECT_EQ(picture->GetWidth(), e.w);
        EXPECT_EQ(picture->GetHeight(), e.h);
        std::string error;
        EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_" + std::to_string(e.id) + ".png"), &error))
            << error;
    }
}

TEST(CommonPicturesTest, ErrorPanelsKeepTheTextAreaPlainWhite) {
    for (bool notice : {true, false}) {
        // The panel starts black, so a white text area shows that the painter filled it.
        Surface panel(Pictures::kErrorPanelWidth, Pictures::kErrorPanelHeight, Raster::kBlack);
        Raster::Canvas canvas(&panel);
        Pictures::PaintErrorPanel(canvas, notice);
        EXPECT_TRUE(IsPlain(panel, Box{15, 20, 245, 84}, Raster::kWhite)) << notice;
    }
    // These surfaces keep their default fill. Only the notice flag differs between the two paints,
    // and pixel (130, 5) must tell them apart.
    Surface a(260, 100), b(260, 100);
    Raster::Canvas ca(&a), cb(&b);
    Pictures::PaintErrorPanel(ca, true);
    Pictures::PaintErrorPanel(cb, false);
    EXPECT_NE(a.GetPixel(130, 5), b.GetPixel(130, 5));  // the two panels differ
}

}  // namespace
