// The FFT view of the plot: curves from a real analysis, decay without
// frames, peak hold, memory slots, freeze and the snapshot.
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/SpecConfigTestSupport.h"
#include "spectrum/plot/SpecPlotHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

using SpecPlotTest::Harness;

constexpr int32_t kBin = 64;                                              // of N = 2048
constexpr double kSineHz = kBin * 48000.0 / 2048.0;                       // 1500 Hz, centred on the bin
const float kFullScaleSine = static_cast<float>(20.0 * std::log10(0.5));  // -6.02 dB
const float kSilence2048 = static_cast<float>(-200.0 - 20.0 * std::log10(2048.0));

TEST(SpecPlotFftTest, FullScaleSineSettlesAtMinus6dBInItsColumn) {
    Harness h;
    h.Run(8.0, kSineHz);
    // Analysis channel 3 (sum) fills and shows channel buffer 1.
    EXPECT_EQ(h.plot->GetShownChannels(), 2);
    EXPECT_NEAR(h.plot->GetInstantCurve(1)[kBin], kFullScaleSine, 0.05f);
    EXPECT_NEAR(h.plot->GetAverageCurve(1)[kBin], kFullScaleSine, 0.1f);
    EXPECT_NEAR(h.plot->GetPeakCurve(1)[kBin], kFullScaleSine, 0.05f);
    EXPECT_LT(h.plot->GetInstantCurve(1)[kBin + 10], -60.0f);

    // The bin's column on the logarithmic axis from 10 Hz to 24 kHz.
    const int32_t column = h.plot->GetBinToColumn()[kBin];
    const double expected = 501.0 * (std::log10(kSineHz) - 1.0) / (std::log10(24000.0) - 1.0);
    EXPECT_EQ(column, static_cast<int32_t>(expected));
    EXPECT_EQ(column, h.plot->FrequencyToPixel(kSineHz / 48000.0));

    // The curves on their row (2 pixels per dB: -6.02 dB is row 12); the peak
    // hold is drawn last.
    h.Paint();
    const int32_t row = h.plot->LevelToRow(kFullScaleSine);
    EXPECT_EQ(row, 12);
    const Raster::Pixel lr = Harness::ToPixel(h.Config().GetColor(0, KVLSpecPlotFrame::clrLRPeak));
    bool found = false;
    for (int32_t dy = -1; dy <= 1 && !found; ++dy) found = h.PlotPixel(column, row + dy) == lr;
    EXPECT_TRUE(found);
}

TEST(SpecPlotFftTest, StoppedHostDecaysTowardsTheSilenceFloor) {
    Harness h;
    h.Run(2.0, kSineHz);
    ASSERT_NEAR(h.plot->GetInstantCurve(1)[kBin], kFullScaleSine, 0.05f);
    // No frames for a second: the instantaneous curve falls 60 dB per 0.5 s.
    for (int i = 0; i < 20; ++i) h.Idle();
    EXPECT_LT(h.plot->GetInstantCurve(1)[kBin], -100.0f);
    const float average = h.plot->GetAverageCurve(1)[kBin];
    EXPECT_LT(average, kFullScaleSine - 20.0f);
    // The peak holds for 3 s, then falls 60 dB in 10 s.
    EXPECT_NEAR(h.plot->GetPeakCurve(1)[kBin], kFullScaleSine, 0.05f);
    for (int i = 0; i < 1200; ++i) h.Idle();
    // Silence reads -200 dB below full scale's reference, not -500.
    EXPECT_NEAR(h.plot->GetAverageCurve(1)[kBin], kSilence2048, 0.01f);
    EXPECT_NEAR(h.plot->GetInstantCurve(1)[kBin], kSilence2048, 0.01f);
    EXPECT_NEAR(h.plot->GetPeakCurve(1)[kBin], kSilence2048, 0.5f);
}

// A tick that brings no frame changes nothing until the update times out
// (more than 12 ticks), whether or not the host says it is processing.
TEST(SpecPlotFftTest, EmptyTicksChangeNothingUntilTheUpdateTimesOut) {
    for (const bool processing : {true, false}) {
        Harness h;
        h.platform.mProcessing = processing;
        h.Run(1.0, kSineHz);
        const float settled = h.plot->GetInstantCurve(1)[kBin];
        ASSERT_NEAR(settled, kFullScaleSine, 0.05f);
        for (int i = 0; i < 3; ++i) {
            h.Idle();  // 3 ticks each
            EXPECT_EQ(h.plot->GetInstantCurve(1)[kBin], settled) << "processing " << processing << ", idle " << i;
        }
        for (int i = 0; i < 3; ++i) h.Idle();
        EXPECT_LT(h.plot->GetInstantCurve(1)[kBin], settled - 5.0f) << "processing " << processing;
    }
}

// At N = 8192 and 44.1 kHz a frame comes every 5.6 ticks, so every second
// update has none: a steady tone keeps a steady curve when the host has not
// marked the plug-in as processing.
TEST(SpecPlotFftTest, SteadyToneDoesNotFlickerWithoutTheProcessingMark) {
    Harness h(SpecPlotTest::kNormal, 44100.0f);
    h.Config().SetFftSize(8192, true);
    const double hz = 100 * 44100.0 / 8192.0;  // centred on bin 100
    h.Run(3.0, hz);
    const float settled = h.plot->GetInstantCurve(1)[100];
    ASSERT_NEAR(settled, kFullScaleSine, 0.1f);
    float lowest = settled;
    for (int i = 0; i < 20; ++i) {
        h.Feed(0.051, hz);
        h.Idle();
        lowest = std::min(lowest, h.plot->GetInstantCurve(1)[100]);
    }
    EXPECT_NEAR(lowest, settled, 0.1f);
}

TEST(SpecPlotFftTest, NegativeHoldTimeHoldsForEver) {
    Harness h;
    h.Config().SetPeakHoldTime(-1.0f, true);
    h.Run(1.0, kSineHz);
    for (int i = 0; i < 2000; ++i) h.Idle();
    EXPECT_NEAR(h.plot->GetPeakCurve(1)[kBin], kFullScaleSine, 0.05f);
    h.plot->ResetSpectrumCurves();
    EXPECT_EQ(h.plot->GetPeakCurve(1)[kBin], -200.0f);
}

TEST(SpecPlotFftTest, MemorySlotKeepsItsFrequenciesAtAnotherRate) {
    Harness h;
    h.Run(1.0, kSineHz);
    h.Config().SetMemSlotVisible(0, true, true);
    h.Config().RequestInstantMemorySave();
    const KVLSpecConfig::MemSlotData& slot = h.Config().GetMemSlot(0);
    ASSERT_TRUE(slot.HoldsCurve());
    EXPECT_EQ(slot.bands, 2048);
    EXPECT_EQ(slot.fs, 48000);
    EXPECT_EQ(slot.view, KVLSpecConfig::anaFFT);
    EXPECT_TRUE(slot.vec[0].empty());  // sum: only buffer 1 is shown
    ASSERT_EQ(slot.vec[1].size(), 1024u);

    h.core->SetSampleRate(44100.0f);
    const std::vector<int32_t>& map = h.plot->GetMemorySlotMap(0);
    ASSERT_EQ(map.size(), 2048u);
    EXPECT_EQ(map[kBin], h.plot->FrequencyToPixel(kSineHz / 44100.0));
    EXPECT_NE(h.plot->GetBinToColumn()[kBin], map[kBin]);  // a live bin 64 now lies at 1378 Hz

    // The stored curve's peak is drawn in the slot's colour at 1500 Hz.
    for (int i = 0; i < 400; ++i) h.Idle();  // live curves fall out of sight
    h.Paint();
    const Raster::Pixel mem = Harness::ToPixel(h.Config().GetColor(0, KVLSpecPlotFrame::clrMemM1));
    bool found = false;
    for (int32_t dy = -1; dy <= 1 && !found; ++dy) found = h.PlotPixel(map[kBin], 12 + dy) == mem;
    EXPECT_TRUE(found);
    // The snapshot: the stored curve beside live curves of a quieter 5 kHz tone.
    h.Run(3.0, 5000.0, 0.1);
    h.Paint();
    EXPECT_TRUE(h.Snapshot("spectrum_plot_fft.png"));
}

TEST(SpecPlotFftTest, SavingInTheSpectrogramViewStoresNothing) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::anaSpectrogram, true);
    h.Config().RequestInstantMemorySave();
    EXPECT_FALSE(h.Config().GetMemSlot(0).HoldsCurve());
}

TEST(SpecPlotFftTest, FreezeReleasesCapturesAndStopsTheServices) {
    Harness h;
    h.Run(0.5, kSineHz);
    EXPECT_TRUE(h.Fft().ShouldProcess());
    EXPECT_FALSE(h.Oct().ShouldProcess());
    const float before = h.plot->GetInstantCurve(1)[kBin];

    h.plot->GetFreezeController().SetValue(1);
    EXPECT_FALSE(h.Fft().ShouldProcess());
    EXPECT_FALSE(h.Oct().ShouldProcess());
    h.Run(0.5, kSineHz * 2);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    EXPECT_FALSE(h.Fft().Collect(slots));  // nothing waits, nothing was taken
    EXPECT_EQ(h.plot->GetInstantCurve(1)[kBin], before);

    h.plot->GetFreezeController().SetValue(0);
    EXPECT_TRUE(h.Fft().ShouldProcess());
    h.Run(0.5, kSineHz);
    EXPECT_NEAR(h.plot->GetInstantCurve(1)[kBin], kFullScaleSine, 0.05f);
}

TEST(SpecPlotFftTest, AnalysisOffReleasesFramesAndShowsOff) {
    Harness h;
    // Only a settings load switches the analysis off.
    std::string text = SpecConfigTest::Save(h.Config());
    const size_t at = text.find("name=\"mAnaEnabled\"");
    ASSERT_NE(at, std::string::npos);
    const size_t value = text.find(">", at) + 1;
    text.replace(value, text.find("<", value) - value, "false");
    SpecConfigTest::Load(h.Config(), text);
    ASSERT_FALSE(h.Config().IsAnalysisEnabled());
    h.Run(0.3, kSineHz);
    EXPECT_EQ(h.plot->GetInstantCurve(1)[kBin], -200.0f);
    h.Paint();
    // Only the background and the text: no grid line at the 1 kHz column.
    const Raster::Pixel bg = Harness::ToPixel(h.Config().GetColor(0, KVLSpecPlotFrame::clrBG));
    EXPECT_EQ(h.PlotPixel(h.plot->FrequencyToPixel(1000.0 / 48000.0), 100), bg);
}

TEST(SpecPlotFftTest, ClicksStepThroughTheViewsOnlyInTheSmallLayout) {
    Harness normal;
    normal.plot->HandleMouse(Frame::kMouseDown, Point{10, 10});
    EXPECT_EQ(normal.Config().GetSpectrumView(), KVLSpecConfig::anaFFT);

    Harness small(SpecPlotTest::kSmall);
    for (int32_t expected : {1, 2, 0}) {
        small.plot->HandleMouse(Frame::kMouseDown, Point{10, 10});
        EXPECT_EQ(small.Config().GetSpectrumView(), expected);
    }
    small.plot->HandleMouse(Frame::kMouseUp, Point{10, 10});
    EXPECT_EQ(small.Config().GetSpectrumView(), 0);
    // The multimeter's plot with two tones, for people to look at.
    small.Run(1.0, kSineHz, 0.5);
    small.Run(1.0, 6000.0, 0.05);
    small.Paint();
    EXPECT_TRUE(small.Snapshot("spectrum_plot_fft_small.png"));
}

TEST(SpecPlotFftTest, ZoomReadoutShowsFor300Ticks) {
    Harness h;
    h.Config().SetFreqZoom(true, true);
    EXPECT_TRUE(h.plot->IsZoomReadoutShown());
    for (int i = 0; i < 95; ++i) h.Idle();
    EXPECT_TRUE(h.plot->IsZoomReadoutShown());
    for (int i = 0; i < 10; ++i) h.Idle();
    EXPECT_FALSE(h.plot->IsZoomReadoutShown());
    // The zoomed axis: 200 Hz at column 0, 5 kHz at the right edge.
    EXPECT_NEAR(h.plot->PixelToDisplayFrequency(0) * 48000.0, 200.0, 0.01);
    EXPECT_NEAR(h.plot->PixelToDisplayFrequency(501) * 48000.0, 5000.0, 0.1);
}

TEST(SpecPlotFftTest, ChannelChangeClearsCurvesAndIgnoresWaitingFrames) {
    Harness h;
    h.Run(0.5, kSineHz);
    h.Feed(0.2, kSineHz);
    h.Config().SetAnalysisChannel(KVLSpecConfig::chLeft, true);
    EXPECT_EQ(h.plot->GetInstantCurve(1)[kBin], -200.0f);
    h.Idle();
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    EXPECT_FALSE(h.Fft().Collect(slots));
    EXPECT_LT(h.plot->GetInstantCurve(0)[kBin], -100.0f);  // the waiting frames were not taken
    h.Run(0.5, kSineHz);
    EXPECT_NEAR(h.plot->GetInstantCurve(0)[kBin], kFullScaleSine, 0.05f);
    EXPECT_EQ(h.plot->GetShownChannels(), 1);
}

// A rate change sent from a thread other than the editor's waits for the
// editor's next tick.
TEST(SpecPlotFftTest, CoreConfigurationFromAnotherThreadWaitsForTheTick) {
    Harness h;
    std::thread host([&h] { h.core->SetSampleRate(44100.0f); });
    host.join();
    const int32_t column = static_cast<int32_t>(501.0 * 2.0 / (std::log10(22050.0) - 1.0));  // 1 kHz
    EXPECT_NE(h.plot->FrequencyToPixel(1000.0 / 44100.0), column);                           // still the old axis
    h.Idle();
    EXPECT_EQ(h.plot->FrequencyToPixel(1000.0 / 44100.0), column);
}

}  // namespace
