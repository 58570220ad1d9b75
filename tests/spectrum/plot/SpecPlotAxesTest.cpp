// The plot's level scale, frequency axis and readouts, a mono instance, and
// frames too small for their views.
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/SpecPlotHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using SpecPlotTest::Harness;

TEST(SpecPlotAxesTest, LevelScaleByAmplitudeScaleViewAndLayout) {
    struct Case {
        SpecPlotTest::Layout layout;
        int32_t view, scale;
        float pixelsPerDb;
    };
    // The normal layout's level axis spans 200 rows: scale 0 fits 60 dB, scale 1 fits 100 dB (2
    // pixels per dB) and scale 2 fits 140 dB.
    for (const Case& c : {Case{SpecPlotTest::kNormal, 0, 1, 2.0f}, Case{SpecPlotTest::kNormal, 0, 0, 200.0f / 60.0f},
                          Case{SpecPlotTest::kNormal, 0, 2, 200.0f / 140.0f}, Case{SpecPlotTest::kNormal, 2, 1, 1.8f},
                          Case{SpecPlotTest::kSmall, 2, 1, 1.2f}, Case{SpecPlotTest::kSmall, 0, 1, 1.2f}}) {
        Harness h(c.layout);
        h.Config().SetSpectrumView(c.view, true);
        h.Config().SetAmpScale(c.scale, true);
        EXPECT_FLOAT_EQ(h.plot->GetPixelsPerDb(), c.pixelsPerDb) << c.view << " " << c.scale;
    }
    // 2 pixels per dB: 0 dB on row 0, -10 dB on row 19 (the 0.005 dB offset), -100 dB on row 199.
    Harness h;
    EXPECT_EQ(h.plot->LevelToRow(0.0f), 0);
    EXPECT_EQ(h.plot->LevelToRow(-10.0f), 19);
    EXPECT_EQ(h.plot->LevelToRow(-100.0f), 199);
    // A NaN level lands far below the plot instead of on a visible row.
    EXPECT_GT(h.plot->LevelToRow(std::nanf("")), 10000);
}

TEST(SpecPlotAxesTest, LogarithmicAndLinearAxes) {
    // At 44.1 kHz the logarithmic axis runs from 10 Hz at column 0 to the 22050 Hz Nyquist at
    // column 501; frequencies are passed as fractions of the rate.
    Harness h(SpecPlotTest::kNormal, 44100.0f);
    KVLSpecPlotFrame& p = *h.plot;
    EXPECT_EQ(p.FrequencyToPixel(10.0 / 44100.0), 0);
    EXPECT_EQ(p.FrequencyToPixel(0.5), 501);
    EXPECT_NEAR(p.PixelToFrequency(0) * 44100.0, 10.0, 1e-6);
    EXPECT_NEAR(p.PixelToFrequency(501) * 44100.0, 22050.0, 1e-3);
    EXPECT_EQ(p.FrequencyToPixel(0.0), p.FrequencyToPixel(1.0 / 44100.0));  // below 1 Hz counts as 1 Hz
    h.Config().SetLogScale(false, true);
    // On the linear axis 0.25 of the rate gives 501 × 0.24977 / 0.49977 = 250.39, truncated to
    // column 250.
    EXPECT_EQ(p.FrequencyToPixel(0.25), static_cast<int32_t>(501.0 * (0.25 - 10.0 / 44100.0) / (0.5 - 10.0 / 44100.0)));
    EXPECT_NEAR(p.PixelToFrequency(501) * 44100.0, 22050.0, 1e-3);
    // The bin map follows the axis: bin b at b / N of the rate.
    const std::vector<int32_t>& map = p.GetBinToColumn();
    // 1024 entries are half of the default 2048-point frame, so bin 512 sits at 0.25 of the rate.
    ASSERT_EQ(map.size(), 1024u);
    EXPECT_EQ(map[512], p.FrequencyToPixel(0.25));
}

TEST(SpecPlotAxesTest, ReadoutTexts) {
    EXPECT_EQ(KVLSpecPlotFrame::FftReadoutText(-50.0f, 1234.4), "-50.0 dB   1234 Hz");
    // Levels round to one decimal and frequencies to whole hertz, so 99.6 Hz reads 100.
    EXPECT_EQ(KVLSpecPlotFrame::FftReadoutText(-6.02f, 99.6), "-6.0 dB   100 Hz");
    // The bracketed number is 13 more than the band index in both cases.
    EXPECT_EQ(KVLSpecPlotFrame::BandReadoutText(-12.34f, 17), "-12.3 dB   1kHz (30)");
    EXPECT_EQ(KVLSpecPlotFrame::BandReadoutText(-3.0f, 18), "-3.0 dB   1.25kHz (31)");
    EXPECT_EQ(KVLSpecPlotFrame::SpectrogramReadoutText(440.0, 0.0213333), "440 Hz, 21 msec");
    EXPECT_EQ(KVLSpecPlotFrame::ZoomReadoutText(200.0f, 5000.0f), "Zoom [200Hz -> 5000Hz]");
}

TEST(SpecPlotAxesTest, SpectrogramRowAge) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    // N = 2048 at 48 kHz: 21.3 ms a row; the bottom rows (from h - 10) are age 0.
    EXPECT_NEAR(h.plot->SpectrogramRowAge(189), 0.0213333, 1e-6);
    // Each row up adds one frame's time: row 90 is 99 rows above row 189, so its age is 100 × 21.3
    // ms.
    EXPECT_NEAR(h.plot->SpectrogramRowAge(90), 100 * 0.0213333, 1e-5);
    EXPECT_EQ(h.plot->SpectrogramRowAge(190), 0.0);
    h.Config().SetAnalysisChannel(KVLSpecConfig::chBoth, true);
    // Two images: the upper one ends 2 rows above the lower one (at h - rows - 10 = 96).
    EXPECT_NEAR(h.plot->SpectrogramRowAge(93), 0.0213333, 1e-6);
    EXPECT_EQ(h.plot->SpectrogramRowAge(95), 0.0);
    EXPECT_NEAR(h.plot->SpectrogramRowAge(189), 0.0213333, 1e-6);
}

// Readout-coloured pixels in the readout line at the top right.
int32_t ReadoutPixels(Harness& h, int32_t view) {
    const Raster::Pixel readout = Harness::ToPixel(h.Config().GetColor(view, KVLSpecPlotFrame::clrReadout));
    int32_t count = 0;
    for (int32_t y = 6; y < 19; ++y) {
        for (int32_t x = 250; x < 501; ++x) {
            const Raster::Pixel p = h.PlotPixel(x, y);
            // Summed red, green and blue distance; a limit of 150 lets blended text edges count as
            // well.
            const int d = std::abs(Raster::RedOf(p) - Raster::RedOf(readout)) +
                          std::abs(Raster::GreenOf(p) - Raster::GreenOf(readout)) +
                          std::abs(Raster::BlueOf(p) - Raster::BlueOf(readout));
            count += d < 150 ? 1 : 0;
        }
    }
    return count;
}

TEST(SpecPlotAxesTest, ReadoutOnlyWhileTheMouseIsOverAndReadoutsAreOn) {
    Harness h;
    h.Paint();
    const int32_t idle = ReadoutPixels(h, 0);
    // The window position is the plot point (250, 100) plus (9, 33), the plot's place in the
    // window.
    h.root.GetWindow()->SetMousePosition(Point{9 + 250, 33 + 100});
    h.plot->TrackMouse(Frame::kMouseEnter, 250, 100);
    h.Paint();
    // More than 20 extra matching pixels show that the readout text was drawn.
    EXPECT_GT(ReadoutPixels(h, 0), idle + 20);
    // Clearing display flag 3 hides the readout while the mouse is still over the plot.
    h.Config().SetDisplayFlag(3, false, true);
    h.Paint();
    EXPECT_EQ(ReadoutPixels(h, 0), idle);
    h.Config().SetDisplayFlag(3, true, true);
    h.plot->TrackMouse(Frame::kMouseLeave, 250, 100);
    h.Paint();
    EXPECT_EQ(ReadoutPixels(h, 0), idle);
}

TEST(SpecPlotAxesTest, MonoInstanceShowsTheLeftChannel) {
    Harness h(SpecPlotTest::kNormal, 48000.0f, IOConfig{1, 1});
    EXPECT_EQ(h.plot->GetShownChannels(), 1);
    // 1500 Hz is centred on bin 64 of a 2048-point frame at 48 kHz.
    h.Run(2.0, 64 * 48000.0 / 2048.0);
    // Curve 0 carries the only channel; -6.02 dB is 20·log10(0.5), a full-scale sine's level.
    EXPECT_NEAR(h.plot->GetInstantCurve(0)[64], -6.02f, 0.05f);
}

// Frames smaller than any panel makes: every view updates and draws without
// reaching outside its buffers.
TEST(SpecPlotAxesTest, TinyFramesDrawEveryView) {
    for (const SpecPlotTest::Layout& layout :
         {SpecPlotTest::Layout{2, 2, 1, 1, 20, 20}, SpecPlotTest::Layout{2, 2, 20, 12, 40, 30},
          SpecPlotTest::Layout{2, 2, 299, 9, 320, 30}}) {
        Harness h(layout);
        for (int32_t view : {0, 1, 2}) {
            h.Config().SetSpectrumView(view, true);
            // Channel 3 is the sum; each channel setting is run and painted in every view.
            for (int32_t channel : {0, 2, 3}) {
                h.Config().SetAnalysisChannel(channel, true);
                h.Run(0.2, 1000.0);
                h.Paint();
            }
        }
        // Reaching here without a crash is the pass condition.
        SUCCEED();
    }
}

TEST(SpecPlotAxesTest, ZoomBeyondNyquistDrawsNoCurve) {
    Harness h;
    // 30 to 40 kHz lies wholly above the 24 kHz Nyquist of the default 48 kHz rate.
    h.Config().SetFreqZoomRange(30000.0f, 40000.0f, true);
    h.Config().SetFreqZoom(true, true);
    h.Run(0.5, 1000.0);
    h.Paint();
    const Raster::Pixel lr = Harness::ToPixel(h.Config().GetColor(0, KVLSpecPlotFrame::clrLR));
    for (int32_t x = 0; x < 501; x += 7) {
        // Every 7th column and every 3rd row of rows 30 to 179 is sampled; none may show the L/R
        // curve colour.
        for (int32_t y = 30; y < 180; y += 3) ASSERT_NE(h.PlotPixel(x, y), lr);
    }
}

}  // namespace
