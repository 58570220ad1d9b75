// Picture 5200: the size, the sampled bar colours, the picker's two images,
// the antiphase lamp cells; a snapshot in the build tree.

#include <gtest/gtest.h>

#include "editions/stereo_analyzer/StereoAnalyzerLayout.h"
#include "editions/stereo_analyzer/StereoAnalyzerPicture.h"
#include "framework/pictures/PictureStyle.h"
#include "platform/png/PngWriter.h"
#include "support/SnapshotPath.h"

namespace {

namespace P = StereoAnalyzerPicture;
namespace L = StereoAnalyzerLayout;

std::shared_ptr<const Raster::Surface> Picture() {
    P::Register();
    return Raster::PictureRegistry::Instance().Acquire(P::kPictureId);
}

TEST(StereoAnalyzerPicture, HoldsEveryPartThePanelReads) {
    const auto picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 399);
    EXPECT_GE(picture->GetHeight(), P::kHeaderSourceY + 24);
    EXPECT_EQ(picture->GetPixel(380, 383), P::kMidColour);
    EXPECT_EQ(picture->GetPixel(380, 398), P::kSideColour);
    EXPECT_EQ(picture->GetPixel(380, 412), P::kRatioColour);
    // The picker picks from its hover image inside the panel; the normal
    // image is a dimmed copy.
    for (int x : {0, 20, 40, 69, 70, 75}) {
        for (int y : {0, 4, 8}) {
            EXPECT_EQ(picture->GetPixel(L::kPicker.x + x, L::kPicker.y + y), P::PickerFieldColour(x, y))
                << x << "," << y;
            EXPECT_NE(picture->GetPixel(P::kPickerNormalX + x, P::kPickerNormalY + y), P::PickerFieldColour(x, y));
        }
    }
    EXPECT_EQ(P::PickerFieldColour(0, 0), 0xFF0000u);
    EXPECT_EQ(P::PickerFieldColour(70, 0), 0xFFFFFFu);
    // Antiphase lamp: quiet, then the severity colours, in 72 x 9 cells.
    for (int s = 1; s < 4; ++s) {
        const Raster::Pixel middle = picture->GetPixel(P::kLampX + 73 * s + 3, P::kLampY + 4);
        EXPECT_NE(middle, picture->GetPixel(P::kLampX + 73 * (s - 1) + 3, P::kLampY + 4)) << s;
    }
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_5200.png"), &error)) << error;
}

}  // namespace
