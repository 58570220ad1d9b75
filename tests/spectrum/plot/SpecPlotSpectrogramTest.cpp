// The spectrogram view and its colour-map picture.
#include "framework/gui/OGWorld.h"
#include "platform/png/PngWriter.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/SpecPlotHarness.h"
#include "spectrum/plot/SpectrogramColorMaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SpecPlotTest::Harness;

// The picture is 32 by 200: two columns for each of the 16 maps (2m and 2m + 1) and one row per
// colour index, from 0 (loudest) down to 199, the range LevelToColorIndex returns. The loop checks
// only the even column of each map at the sampled rows.
TEST(SpectrogramColorMapsTest, EveryMapHasTheSampledColours) {
    SpectrogramColorMaps::Register();
    auto picture = Raster::PictureRegistry::Instance().Acquire(SpectrogramColorMaps::kPictureId);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 32);
    EXPECT_EQ(picture->GetHeight(), 200);
    const auto& samples = SpectrogramColorMaps::SampleColors();
    for (int32_t m = 0; m < 16; ++m) {
        for (size_t s = 0; s < SpectrogramColorMaps::kSampleRows.size(); ++s) {
            const auto& c = samples[static_cast<size_t>(m)][s];
            EXPECT_EQ(picture->GetPixel(2 * m, SpectrogramColorMaps::kSampleRows[s]), Raster::MakePixel(c.r, c.g, c.b))
                << "map " << m << " row " << SpectrogramColorMaps::kSampleRows[s];
        }
    }
    // The table itself: map 2 (the default) runs red, yellow, green, blue to black.
    EXPECT_EQ(picture->GetPixel(4, 0), Raster::MakePixel(255, 0, 0));
    EXPECT_EQ(picture->GetPixel(4, 100), Raster::MakePixel(0, 255, 0));
    EXPECT_EQ(picture->GetPixel(4, 199), Raster::MakePixel(0, 0, 0));
    // Column 27 is 2 × 13 + 1, the odd column of map 13, which the sample loop never reaches.
    EXPECT_EQ(picture->GetPixel(27, 150), Raster::MakePixel(224, 225, 225));  // map 13, column 2m + 1
    // Four pixels a pixel, for people to look at.
    Raster::Surface zoom(128, 800);
    // Each output pixel (x, y) takes the picture pixel (x / 4, y / 4), so 128 × 800 is the 32 ×
    // 200 picture magnified four times.
    for (int32_t y = 0; y < 800; ++y) {
        for (int32_t x = 0; x < 128; ++x) zoom.SetPixel(x, y, picture->GetPixel(x / 4, y / 4));
    }
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(zoom, SnapshotPath("picture_5901.png"), &error)) << error;
}

TEST(SpecPlotSpectrogramTest, RowsPerChannelAndTheRowAge) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    // The plot is 200 high and its image is 191 rows of the plot's full 501 width. With both
    // channels the two images share that height at 94 rows each.
    EXPECT_EQ(h.plot->GetSpectrogramRows(), 191);
    Rect bounds;
    h.plot->GetSpectrogramImage(0)->GetBounds(&bounds);
    EXPECT_EQ(bounds, (Rect{0, 0, 501, 191}));
    h.Config().SetAnalysisChannel(KVLSpecConfig::chBoth, true);
    EXPECT_EQ(h.plot->GetSpectrogramRows(), 94);
    h.Config().SetAnalysisChannel(KVLSpecConfig::chLeft, true);
    EXPECT_EQ(h.plot->GetSpectrogramRows(), 191);
}

TEST(SpecPlotSpectrogramTest, TimeMarksEveryHalfSecondOfRows) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    // 48000 / 1024 gives 46.875 rows a second, so half a second is 23.4375 rows. Counting up from
    // row 189 and dropping the fraction gives 165.56 → 165, 142.1 → 142 and 118.7 → 118.
    h.Paint();
    // 46.875 rows a second: marks on rows 189, 165 (189 - 23.4), 142, 118 ...
    for (int32_t row : {189, 165, 142, 118}) {
        EXPECT_EQ(h.PlotPixel(0, row), Raster::kBlack) << row;
        EXPECT_EQ(h.PlotPixel(3, row), Raster::kWhite) << row;
        EXPECT_EQ(h.PlotPixel(4, row), Raster::kWhite) << row;
        EXPECT_EQ(h.PlotPixel(251, row), Raster::kWhite) << row;
    }
    EXPECT_NE(h.PlotPixel(3, 177), Raster::kWhite);
    // With display flag 2 cleared, a row that carried a mark is no longer white.
    h.Config().SetDisplayFlag(2, false, true);
    h.Paint();
    EXPECT_NE(h.PlotPixel(3, 165), Raster::kWhite);
}

// Rows (at the sine's column) that show the map's loudest colour.
int32_t LoudRows(Harness& h, int32_t image, int32_t column) {
    OGWorld* world = h.plot->GetSpectrogramImage(image);
    // The map's entry 0 is its loudest colour. Only rows that match it exactly are counted, in the
    // plot's current number of rows.
    const Raster::Pixel loud = Harness::ToPixel(h.plot->GetColorMapEntry(image, 0));
    int32_t rows = 0;
    for (int32_t y = 0; y < h.plot->GetSpectrogramRows(); ++y)
        rows += world->GetSurface().GetPixel(column, y) == loud ? 1 : 0;
    return rows;
}

TEST(SpecPlotSpectrogramTest, OneRowPerFrameAtTheFrameRate) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    // 64 × 48000 / 2048 = 1500 Hz lies exactly on bin 64 of a 2048-point FFT.
    const double hz = 64 * 48000.0 / 2048.0;
    const int32_t column = h.plot->GetBinToColumn()[64];
    // Run(2.0) makes 39 steps. Each asks for 2448 frames, but Feed rounds up to whole 512-sample
    // blocks, so each step adds 2560 samples and position ends at 99840.
    h.Run(2.0, hz);
    h.Idle();
    // One row per hop of 1024 samples: 46.875 rows a second at 48 kHz.
    const int32_t rows = LoudRows(h, 1, column);
    // These are the 2048-sample frames at a hop of 1024 that fit in the fed samples: (99840 −
    // 2048) / 1024 = 95, plus 1 gives 96.
    const auto frames = static_cast<int32_t>((h.position - 2048) / 1024 + 1);
    EXPECT_GE(frames, 93);
    EXPECT_NEAR(rows, frames, 1);
    // The newest row sits at the bottom; above the first frame the image stays quiet.
    const Raster::Pixel quiet = Harness::ToPixel(h.plot->GetColorMapEntry(1, 199));
    const Raster::Surface& image = h.plot->GetSpectrogramImage(1)->GetSurface();
    // Row 190 is the last of the 191 rows.
    EXPECT_NE(image.GetPixel(column, 190), quiet);
    EXPECT_EQ(image.GetPixel(column, 190 - rows - 2), quiet);
    // A stopped host leaves the picture standing.
    for (int i = 0; i < 40; ++i) h.Idle();
    EXPECT_EQ(LoudRows(h, 1, column), rows);
}

class SpectrogramFftSizeTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(SpectrogramFftSizeTest, FullScaleSineIsIndexZero) {
    const int32_t n = GetParam();
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    h.Config().SetFftSize(n, true);
    // n / 32 × 48000 / n is 1500 Hz for every size, so the tone always sits exactly on a bin.
    const int32_t bin = n / 32;
    const double hz = bin * 48000.0 / n;
    h.Run(1.0, hz);
    h.Idle();
    EXPECT_GT(LoudRows(h, 1, h.plot->GetBinToColumn()[static_cast<size_t>(bin)]), 0);
    // 0.45 of full scale is 6.94 dB down: index 13, not the loudest colour.
    Harness quieter;
    quieter.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    quieter.Config().SetFftSize(n, true);
    quieter.Run(1.0, hz, 0.45);
    quieter.Idle();
    const int32_t column = quieter.plot->GetBinToColumn()[static_cast<size_t>(bin)];
    EXPECT_EQ(LoudRows(quieter, 1, column), 0);
    const Raster::Pixel index13 = Harness::ToPixel(quieter.plot->GetColorMapEntry(1, 13));
    // The newest row shows index 13 where the tone is.
    EXPECT_EQ(quieter.plot->GetSpectrogramImage(1)->GetSurface().GetPixel(column, 190), index13);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpectrogramFftSizeTest, ::testing::Values(2048, 4096, 8192));

TEST(SpecPlotSpectrogramTest, MoreFramesThanRowsDrawsTheNewestAndReleasesAll) {
    // A plot 40 high gives 14 rows per channel when both channels are shown.
    Harness h(SpecPlotTest::Layout{9, 33, 501, 40, 520, 100});
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    h.Config().SetAnalysisChannel(KVLSpecConfig::chBoth, true);
    ASSERT_EQ(h.plot->GetSpectrogramRows(), 14);
    const double hz = 64 * 48000.0 / 2048.0;
    // 0.8 s is 38400 samples in 75 whole blocks: (38400 − 2048) / 1024 + 1 = 36 frames, well over
    // the 14 rows.
    h.Feed(0.8, hz);  // more than 14 frames wait
    h.Idle();
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    // After one idle no slot is left to collect, so the frames that were not drawn were released
    // as well.
    EXPECT_FALSE(h.Fft().Collect(slots));
    const int32_t column = h.plot->GetBinToColumn()[64];
    EXPECT_EQ(LoudRows(h, 0, column), 14);
    EXPECT_EQ(LoudRows(h, 1, column), 14);
}

TEST(SpecPlotSpectrogramTest, LevelToColorIndex) {
    // The index is the level times −2 with the fraction dropped, held to 0…199. For example, −6.02
    // dB gives 12.04 → 12, −99.4 dB gives 198.8 → 198, and −0.4 dB gives 0.8 → 0.
    for (const auto& [level, index] : std::vector<std::pair<float, int32_t>>{{3.0f, 0},
                                                                             {0.0f, 0},
                                                                             {-0.4f, 0},
                                                                             {-0.5f, 1},
                                                                             {-6.02f, 12},
                                                                             {-99.4f, 198},
                                                                             {-99.5f, 199},
                                                                             {-300.0f, 199}}) {
        EXPECT_EQ(KVLSpecPlotFrame::LevelToColorIndex(level), index) << level;
    }
    EXPECT_EQ(KVLSpecPlotFrame::LevelToColorIndex(std::nanf("")), 199);
}

TEST(SpecPlotSpectrogramTest, SweepSnapshotInBothLayouts) {
    for (const SpecPlotTest::Layout& layout : {SpecPlotTest::kNormal, SpecPlotTest::kSmall}) {
        Harness h(layout);
        h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
        h.Config().SetAnalysisChannel(KVLSpecConfig::chBoth, true);
        // A rising logarithmic sweep from 50 Hz to 16 kHz in about 2.5 s, block by block.
        const double block = 512.0 / 48000.0;
        int blocks = 0;
        for (double hz = 50.0; hz < 16000.0; hz *= 1.025, ++blocks) {
            h.Feed(block, hz, 0.5);
            // An idle every fifth block comes every 2560 samples, about 53 ms, close to the
            // spacing Run uses.
            if (blocks % 5 == 4) h.Idle();
        }
        // The extra idles draw the frames still waiting after the last block.
        for (int i = 0; i < 3; ++i) h.Idle();
        h.Paint();
        EXPECT_TRUE(
            h.Snapshot(layout.w > 300 ? "spectrum_plot_spectrogram.png" : "spectrum_plot_spectrogram_small.png"));
    }
}

}  // namespace
