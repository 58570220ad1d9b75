// Picture 5300: the colour entries' captions stay inside their section; a
// snapshot in the build tree.

#include <gtest/gtest.h>

#include "editions/level_meter/LevelMeterPicture.h"
#include "editions/level_meter/VerticalMeterLayout.h"
#include "platform/png/PngWriter.h"
#include "support/SnapshotPath.h"

namespace {

namespace P = LevelMeterPicture;

TEST(LevelMeterPicture, ColourCaptionsStayInsideTheirSection) {
    Raster::PictureRegistry registry;
    P::Register(registry);
    const auto picture = registry.Acquire(P::kPictureId);
    ASSERT_NE(picture, nullptr);
    const Raster::Box& section = P::kColoursSection;
    // The section's left frame line is whole on the swatches' rows, and the
    // panel left of it is plain.
    const Raster::Pixel edge = picture->GetPixel(section.left, section.top);
    const Raster::Pixel panel = picture->GetPixel(section.left - 1, section.top);
    for (const auto& swatch : VerticalMeterLayout::kSwatches) {
        for (int y = swatch.y - 2; y <= swatch.y + VerticalMeterLayout::kSwatchSize; ++y) {
            EXPECT_EQ(picture->GetPixel(section.left, y), edge) << y;
            EXPECT_EQ(picture->GetPixel(section.left - 1, y), panel) << y;
        }
    }
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_5300.png"), &error)) << error;
}

}  // namespace
