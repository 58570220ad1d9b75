// Pictures 5912 and 5913: the pixels the meter frames read, and snapshots.
#include "meters/pictures/MeterPictures.h"

#include <gtest/gtest.h>

#include "meters/frames/MeterFrameHarness.h"
#include "platform/png/PngWriter.h"
#include "platform/raster/Surface.h"
#include "support/SurfacePixels.h"

namespace {

using Raster::Pixel;
using Raster::Surface;

TEST(MeterPicturesTest, BalanceColourListsAndCorrelationPaletteSitWhereTheMetersReadThem) {
    const Surface s = PaintOnWhite(&Pictures::PaintBalanceCorrelationPicture, Pictures::kBalanceCorrelationPictureWidth,
                                   Pictures::kBalanceCorrelationPictureHeight);
    std::string error;
    // EXPECT rather than ASSERT: a failed snapshot write reports its error text, and the pixel
    // checks still run.
    EXPECT_TRUE(Png::WriteSurface(s, SnapshotPath("picture_5913.png"), &error)) << error;
    // Each list has six colours, sampled 4 pixels apart on rows 5, 19 and 12 (left, right and
    // centre), so i = 5 reads x = 20.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.GetPixel(4 * i, 5), Pictures::MeterColour::kBalanceLeft[i]) << i;
        EXPECT_EQ(s.GetPixel(4 * i, 19), Pictures::MeterColour::kBalanceRight[i]) << i;
        EXPECT_EQ(s.GetPixel(4 * i, 12), Pictures::MeterColour::kBalanceCentre[i]) << i;
    }
    // This pixel was also read as kBalanceRight[5] above, so this line pins that entry to an
    // explicit colour.
    EXPECT_EQ(s.GetPixel(20, 19), Raster::MakePixel(111, 10, 10));
    // (12, 12) is the kBalanceCentre[3] sample, pinned the same way.
    EXPECT_EQ(s.GetPixel(12, 12), Raster::MakePixel(183, 184, 183));
    struct Sample {
        int row, column;
        Pixel colour;
    };
    // Rows are offsets from y = 26 and columns step by 29; row 49 is y = 75, the bottom row used
    // below.
    const Sample palette[] = {
        {0, 0, 0xFF0000},  {0, 29, 0xFF5C00},  {0, 58, 0xFFFA00},  {0, 87, 0x61FF00},  {0, 116, 0x04FF00},
        {10, 0, 0xDF0000}, {10, 29, 0xDF5100}, {10, 58, 0xDFDB00}, {10, 87, 0x54DF00}, {10, 116, 0x04DF00},
        {25, 0, 0x900000}, {25, 29, 0x903400}, {25, 58, 0x908E00}, {25, 87, 0x379000}, {25, 116, 0x029100},
        {40, 0, 0x360000}, {40, 29, 0x361300}, {40, 58, 0x373600}, {40, 87, 0x153700}, {40, 116, 0x003700},
        {49, 0, 0x060000}, {49, 29, 0x040200}, {49, 58, 0x060600}, {49, 87, 0x020400}, {49, 116, 0x000600},
    };
    for (const Sample& p : palette) {
        EXPECT_EQ(s.GetPixel(p.column, 26 + p.row), p.colour) << p.column << "," << p.row;
    }
    // Brightness falls down every column; the backgrounds are where the meters show them.
    for (int c = 0; c < 117; c += 13) {
        // Columns 0, 13 through 104 each compare red plus green at y = 26 against y = 75, and the
        // top must be strictly brighter.
        EXPECT_GT(Raster::RedOf(s.GetPixel(c, 26)) + Raster::GreenOf(s.GetPixel(c, 26)),
                  Raster::RedOf(s.GetPixel(c, 75)) + Raster::GreenOf(s.GetPixel(c, 75)));
    }
    // ASSERT stops at the first non-black pixel of this 117 x 6 block rather than reporting every
    // one.
    for (int x = 233; x < 350; ++x) {
        for (int y = 87; y < 93; ++y) ASSERT_EQ(s.GetPixel(x, y), Raster::kBlack) << x << "," << y;
    }
}

TEST(MeterPicturesTest, ContainerSkinColoursAndReadoutField) {
    const Surface s = PaintOnWhite(&Pictures::PaintMeterContainerPicture, Pictures::kMeterContainerPictureWidth,
                                   Pictures::kMeterContainerPictureHeight);
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(s, SnapshotPath("picture_5912.png"), &error)) << error;
    const Pixel expected[5] = {Raster::MakePixel(68, 68, 68), Raster::MakePixel(230, 230, 230),
                               Raster::MakePixel(255, 176, 0), Raster::MakePixel(217, 217, 217),
                               Raster::MakePixel(255, 255, 255)};
    for (int i = 0; i < 5; ++i) {
        // Each swatch is checked across three pixels, x - 1 to x + 1, centred on 200, 210 through
        // 240 on row 28.
        for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(s.GetPixel(200 + 10 * i + dx, 28), expected[i]) << i;
    }
    // The readout field at (2, 4), 34 x 11, is one plain colour for the hold texts.
    const Pixel field = s.GetPixel(2, 4);
    for (int y = 4; y < 15; ++y) {
        // The field is compared with its own corner pixel, so only its evenness is tested, not its
        // colour.
        for (int x = 2; x < 36; ++x) ASSERT_EQ(s.GetPixel(x, y), field) << x << "," << y;
    }
}

}  // namespace
