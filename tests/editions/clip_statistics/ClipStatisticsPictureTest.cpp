// Picture 5400: the strips the counter bars copy from are where the bars
// look for them, in white, blue, yellow and red, each mark darker than its
// bar; the counter track lies under every row. Left as picture_5400.png in
// the build tree.

#include <gtest/gtest.h>

#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "platform/png/PngWriter.h"
#include "support/SnapshotPath.h"

namespace {

namespace Picture = ClipStatsPicture;
using Raster::BlueOf;
using Raster::GreenOf;
using Raster::Pixel;
using Raster::RedOf;

// Sums the three channels (0 to 765). It is used only to compare a mark with its bar.
int Brightness(Pixel p) { return RedOf(p) + GreenOf(p) + BlueOf(p); }

std::shared_ptr<const Raster::Surface> AcquirePicture() {
    // Register comes before Acquire so that the registry holds the picture; each test goes through
    // this helper.
    Picture::Register();
    return Raster::PictureRegistry::Instance().Acquire(Picture::kPictureId);
}

TEST(ClipStatsPicture, StripsHoldTheSeverityColoursWhereTheBarsReadThem) {
    const auto picture = AcquirePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), Picture::kWidth);
    EXPECT_EQ(picture->GetHeight(), Picture::kHeight);
    std::string error;
    // A failed write fails the test and prints the writer's error text.
    EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_5400.png"), &error)) << error;

    // What a colour looks like in the middle row of each strip kind.
    const auto isColour = [](int index, Pixel p) {
        // Strip indices 0 to 3 stand for white, blue, yellow and red. The margins allow for
        // shading and are tested only on a strip's middle row.
        const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
        switch (index) {
            case 0: return r > 200 && g > 200 && b > 200;  // white
            case 1: return b > r + 60 && b > g;            // blue
            case 2: return r > b + 80 && g > b + 80;       // yellow
            default: return r > g + 80 && r > b + 80;      // red
        }
    };
    const auto isMark = [](int index, Pixel p) {
        const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
        switch (index) {
            case 0: return std::abs(r - g) < 20 && std::abs(g - b) < 20;  // grey
            // Marks are darker, so only the dominant hue is required, and for the white strip only
            // a near-grey.
            case 1: return b > r && b > g;
            case 2: return r > b && g > b;
            default: return r > g && r > b;
        }
    };
    // Full strips are 9 rows and half strips 4, so y + height / 2 picks row 4 or row 2.
    const struct {
        int y, height;
        bool mark;
    } rows[] = {{Picture::kBarY, 9, false},
                {Picture::kHalfBarY, 4, false},
                {Picture::kMarkY, 9, true},
                {Picture::kHalfMarkY, 4, true}};
    for (int index = 0; index < 4; ++index) {
        // The strips sit side by side, kStripStep apart, in colour-index order.
        const int x0 = Picture::kStripX + Picture::kStripStep * index;
        for (const auto& row : rows) {
            // Samples the first two columns, the middle one and column 91, near the end of the
            // 93-wide bar.
            for (int x : {x0, x0 + 1, x0 + 45, x0 + 91}) {
                const Pixel p = picture->GetPixel(x, row.y + row.height / 2);
                EXPECT_TRUE(row.mark ? isMark(index, p) : isColour(index, p))
                    << "strip " << index << " y " << row.y << " x " << x << std::hex << " pixel " << p;
            }
        }
        // Compares the same pixel, column 1 and row 4, of the full mark strip and the full bar
        // strip.
        EXPECT_LT(Brightness(picture->GetPixel(x0 + 1, Picture::kMarkY + 4)),
                  Brightness(picture->GetPixel(x0 + 1, Picture::kBarY + 4)))
            << "the mark is darker than its bar";
    }
}

TEST(ClipStatsPicture, EveryRowShowsTheTrackTheBarsUseAsBackground) {
    const auto picture = AcquirePicture();
    // For every row, the 93 × 9 bar area at kBarX must equal the track strip. It is sampled every
    // 7 columns (0, 7, …, 91) on all 9 rows.
    for (const ClipStatsLayout::StatisticRow& row : ClipStatsLayout::kRows) {
        for (int dy = 0; dy < 9; ++dy) {
            for (int x = 0; x < 93; x += 7) {
                EXPECT_EQ(picture->GetPixel(ClipStatsLayout::kBarX + x, row.y + 1 + dy),
                          picture->GetPixel(Picture::kTrackX + x, Picture::kTrackY + dy))
                    << row.caption << " " << x << "," << dy;
            }
        }
    }
}

}  // namespace
