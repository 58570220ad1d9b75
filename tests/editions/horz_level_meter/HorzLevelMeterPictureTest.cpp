// Picture 5800: the places the editor reads from it (the panel from (0, 0),
// the meter container's background from (9, 9), the header strip from
// (0, 170)) hold what the editor shows there. Left as picture_5800.png in the
// build tree.

#include <gtest/gtest.h>

#include "HorzLevelMeterHarness.h"
#include "editions/horz_level_meter/HorzLevelMeterPicture.h"
#include "platform/png/PngWriter.h"
#include "support/SnapshotPath.h"

namespace {

namespace Picture = HorzMeterPicture;

std::shared_ptr<const Raster::Surface> AcquirePicture() {
    Picture::Register();
    return Raster::PictureRegistry::Instance().Acquire(Picture::kPictureId);
}

TEST(HorzMeterPicture, HoldsThePanelTheMeterFieldAndTheHeaderStrip) {
    const auto picture = AcquirePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 701);
    EXPECT_EQ(picture->GetHeight(), 194);
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_5800.png"), &error)) << error;

    // The meter container's background: the field over all of (9, 9) 688 x 120.
    for (const Raster::Box& corner : {Raster::Box{9, 9, 0, 0}, Raster::Box{696, 9, 0, 0}, Raster::Box{9, 128, 0, 0},
                                      Raster::Box{696, 128, 0, 0}, Raster::Box{350, 70, 0, 0}}) {
        EXPECT_EQ(picture->GetPixel(corner.left, corner.top), Picture::kMeterField) << corner.left << "," << corner.top;
    }
    // The well's edge just outside it.
    EXPECT_NE(picture->GetPixel(8, 70), Picture::kMeterField);
    EXPECT_NE(picture->GetPixel(697, 70), Picture::kMeterField);
    // The header strip is a gradient from its top to its bottom line.
    EXPECT_NE(picture->GetPixel(300, 171), picture->GetPixel(300, 191));
    EXPECT_NE(picture->GetPixel(300, 170), picture->GetPixel(300, 162));
}

TEST(HorzMeterPicture, EditorShowsThePictureWhereNoChildCoversIt) {
    HorzMeterTest::Harness h;
    ASSERT_TRUE(h.Open());
    const auto picture = AcquirePicture();
    // Panel points outside every child: the margin, a caption gap, the
    // meter field's corner below the lamps.
    for (const Point p : {Point{2, 2}, Point{150, 150}, Point{700, 100}, Point{10, 128}}) {
        EXPECT_EQ(h.PixelAt(p.x, HorzLevelMeterEdition::kPanelY + p.y), picture->GetPixel(p.x, p.y))
            << p.x << "," << p.y;
    }
    // The header strip's background left of its buttons.
    EXPECT_EQ(h.PixelAt(400, 3), picture->GetPixel(400, Picture::kHeaderSourceY + 3));
}

}  // namespace
