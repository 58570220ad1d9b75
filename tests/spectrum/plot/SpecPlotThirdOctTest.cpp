// The third-octave view of the plot: bar geometry in both layouts, levels
// from the service, the loudest-band marker, a rate change with the frame
// open, and the core's dying configuration class.
#include "framework/plugin/CoreMessages.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/SpecPlotHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using SpecPlotTest::Harness;

constexpr int32_t k1kBand = 17;  // band number 30

struct GeometryCase {
    SpecPlotTest::Layout layout;
    int32_t x0, pitch, pairWidth, channelWidth, bottom;
};

TEST(SpecPlotThirdOctTest, BarGeometryInBothLayouts) {
    for (const GeometryCase& g : {GeometryCase{SpecPlotTest::kNormal, 5, 16, 10, 5, 180},
                                  GeometryCase{SpecPlotTest::kSmall, 12, 8, 5, 2, 110}}) {
        Harness h(g.layout);
        h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
        KVLSpecPlotFrame& p = *h.plot;
        ASSERT_EQ(p.GetBandCount(), 31);
        EXPECT_EQ(p.BandBottomRow(), g.bottom);
        for (int32_t b : {0, 1, 30}) {
            EXPECT_EQ(p.BandBarX(b, 0, true), g.x0 + b * g.pitch);
            EXPECT_EQ(p.BandBarX(b, 0, false), g.x0 + b * g.pitch);
            EXPECT_EQ(p.BandBarX(b, 1, false), g.x0 + b * g.pitch + g.channelWidth);
        }
        EXPECT_EQ(p.BandBarWidth(true), g.pairWidth);
        EXPECT_EQ(p.BandBarWidth(false), g.channelWidth);
        const int32_t start = g.x0 + 3 * g.pitch;
        EXPECT_EQ(p.BandAtPixel(start - 1), 3);
        EXPECT_EQ(p.BandAtPixel(start + g.pairWidth + 1), 3);
        if (!p.IsSmallLayout()) {
            for (int32_t dx : {12, 13, 14}) EXPECT_EQ(p.BandAtPixel(start + dx), -1) << dx;
        }
        EXPECT_EQ(p.BandAtPixel(-5), -1);
    }
}

// Pixels of a colour (text is blended: near the colour counts).
int32_t CountNear(Harness& h, Raster::Pixel colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  int tolerance = 60) {
    int32_t count = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const Raster::Pixel p = h.PlotPixel(x, y);
            const int d = std::abs(Raster::RedOf(p) - Raster::RedOf(colour)) +
                          std::abs(Raster::GreenOf(p) - Raster::GreenOf(colour)) +
                          std::abs(Raster::BlueOf(p) - Raster::BlueOf(colour));
            count += d < tolerance ? 1 : 0;
        }
    }
    return count;
}

TEST(SpecPlotThirdOctTest, SineFillsItsBand) {
    for (const SpecPlotTest::Layout& layout : {SpecPlotTest::kNormal, SpecPlotTest::kSmall}) {
        Harness h(layout);
        KVLSpecConfig& config = h.Config();
        config.SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
        EXPECT_TRUE(h.Oct().ShouldProcess());
        EXPECT_FALSE(h.Fft().ShouldProcess());
        h.Run(6.0, 1000.0);

        KVLSpecPlotFrame& p = *h.plot;
        // The band runs at 3 kHz after decimation: its sampled peak lies a little below 0 dB.
        EXPECT_GT(p.GetBandInstant(0)[k1kBand], -2.0f);
        EXPECT_LT(p.GetBandInstant(0)[k1kBand], 0.5f);
        EXPECT_NEAR(p.GetBandAverage(0)[k1kBand], -3.01f, 0.5f);
        EXPECT_LT(p.GetBandInstant(0)[k1kBand - 4], -30.0f);

        // Sum: one channel, bars the pair width wide in the clrLR colour, from the level down.
        const Raster::Pixel bar = Harness::ToPixel(config.GetColor(2, KVLSpecPlotFrame::clrLR));
        const int32_t x = p.BandBarX(k1kBand, 0, true);
        const int32_t top = p.LevelToRow(p.GetBandInstant(0)[k1kBand]);
        EXPECT_EQ(h.PlotPixel(x + 1, p.BandBottomRow() - 1), bar);
        EXPECT_EQ(h.PlotPixel(x + p.BandBarWidth(true) - 1, top + 4), bar);
        EXPECT_NE(h.PlotPixel(x + p.BandBarWidth(true), top + 4), bar);
        EXPECT_NE(h.PlotPixel(p.BandBarX(k1kBand - 4, 0, true) + 1, p.BandBottomRow() - 3), bar);
    }
}

TEST(SpecPlotThirdOctTest, BandAlarmMarksTheLoudestBandAndItsRange) {
    for (const SpecPlotTest::Layout& layout : {SpecPlotTest::kNormal, SpecPlotTest::kSmall}) {
        Harness h(layout);
        KVLSpecConfig& config = h.Config();
        config.SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
        // Average bars only, so the marker above them shows.
        config.SetThirdOctBarView(2, true);
        config.SetInstantaneous(false, true);
        config.SetPeakHold(false, true);
        config.SetShowAverage(true, true);
        // The band-level alarm on, watching 100 Hz to 1 kHz.
        KVLAlarmManager::AlarmParams params;
        params.severity = 2;
        h.core->GetAlarmManager()->RegisterAlarm(ValueNames::kBandLevelL, params);
        config.SetBandLevelRange(20, 30, true);
        h.Run(3.0, 1000.0);

        KVLSpecPlotFrame& p = *h.plot;
        const Raster::Pixel readout = Harness::ToPixel(config.GetColor(2, KVLSpecPlotFrame::clrReadout));
        const int32_t x = p.BandBarX(k1kBand, 0, true);
        const int32_t right = x + p.BandBarWidth(true) - 1;
        const int32_t barTop = p.LevelToRow(p.GetBandAverage(0)[k1kBand]);
        ASSERT_GT(barTop, 2);
        // The marker line at the loudest level (about 0 dB: row 0) and the dotted edges.
        EXPECT_EQ(h.PlotPixel(x + 3, 0), readout);
        EXPECT_EQ(h.PlotPixel(x, 1), readout);
        EXPECT_EQ(h.PlotPixel(right, 1), readout);
        EXPECT_NE(h.PlotPixel(x, 3), readout);
        // The labels of the watched range are drawn in the readout colour, the others not.
        const int32_t bottom = p.BandBottomRow();
        const int32_t h0 = layout.h;
        EXPECT_GT(CountNear(h, readout, p.BandBarX(7, 0, true) - 6, bottom, p.BandBarX(18, 0, true) - 6, h0), 0);
        EXPECT_EQ(CountNear(h, readout, 0, bottom, p.BandBarX(6, 0, true) + 4, h0), 0);
        EXPECT_TRUE(
            h.Snapshot(layout.w > 300 ? "spectrum_plot_third_octave.png" : "spectrum_plot_third_octave_small.png"));
    }
}

TEST(SpecPlotThirdOctTest, BarViewPeakHoldFilledWithMarksOverIt) {
    Harness h;
    KVLSpecConfig& config = h.Config();
    config.SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    config.SetThirdOctBarView(1, true);
    config.SetShowAverage(true, true);
    h.Run(1.0, 1000.0);
    const Raster::Pixel peak = Harness::ToPixel(config.GetColor(2, KVLSpecPlotFrame::clrLRPeak));
    const Raster::Pixel instant = Harness::ToPixel(config.GetColor(2, KVLSpecPlotFrame::clrLR));
    KVLSpecPlotFrame& p = *h.plot;
    const int32_t x = p.BandBarX(k1kBand, 0, true) + 2;
    EXPECT_EQ(h.PlotPixel(x, p.BandBottomRow() - 3), peak);
    const int32_t markRow = p.LevelToRow(p.GetBandInstant(0)[k1kBand]);
    EXPECT_EQ(h.PlotPixel(x, markRow), instant);
}

TEST(SpecPlotThirdOctTest, MemorySlotStoresTheBandsAndDrawsThemAsMarks) {
    Harness h;
    KVLSpecConfig& config = h.Config();
    config.SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    h.Run(1.0, 1000.0);
    config.SetMemSlotVisible(1, true, true);
    config.GetPeakHoldSaveLocationController().SetValue(1);
    config.RequestPeakHoldMemorySave();
    const KVLSpecConfig::MemSlotData& slot = config.GetMemSlot(1);
    EXPECT_EQ(slot.type, KVLSpecConfig::dtPeakHold);
    EXPECT_EQ(slot.bands, 31);
    EXPECT_EQ(slot.fs, 48000);
    ASSERT_EQ(slot.vec.size(), 2u);
    ASSERT_EQ(slot.vec[0].size(), 31u);  // sum: channel buffer 0 in this view
    EXPECT_TRUE(slot.vec[1].empty());
    const float stored = slot.vec[0][k1kBand];

    // Another tone: the live bar of the 1 kHz band falls, the stored mark stays.
    config.SetPeakHold(false, true);
    h.Run(2.0, 100.0);
    h.Paint();
    const Raster::Pixel mark = Harness::ToPixel(config.GetColor(2, KVLSpecPlotFrame::clrMemM1 + 1));
    const int32_t x = h.plot->BandBarX(k1kBand, 0, true) + 3;
    const int32_t row = h.plot->LevelToRow(stored);
    EXPECT_EQ(h.PlotPixel(x, row), mark);
    EXPECT_EQ(h.PlotPixel(x, row + 1), mark);
    EXPECT_NE(h.PlotPixel(x, row + 2), mark);
}

TEST(SpecPlotThirdOctTest, RateChangeTo32kWithTheFrameOpen) {
    Harness h(SpecPlotTest::kNormal, 44100.0f);
    h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    h.Run(0.5, 1000.0);
    ASSERT_EQ(h.plot->GetBandCount(), 31);

    h.core->SetSampleRate(32000.0f);
    EXPECT_EQ(h.plot->GetBandCount(), 30);
    EXPECT_EQ(h.plot->GetBandInstant(0).size(), 30u);
    h.Run(1.0, 1000.0);
    EXPECT_GT(h.plot->GetBandInstant(0)[k1kBand], -2.0f);

    // No "20k" label without its bar: right of the last bar the label rows stay clear.
    h.Paint();
    const Raster::Pixel bg = Harness::ToPixel(h.Config().GetColor(2, KVLSpecPlotFrame::clrBG));
    const int32_t lastBarEnd = h.plot->BandBarX(29, 0, true) + 10;
    for (int32_t y = 183; y < 200; ++y) {
        for (int32_t x = lastBarEnd + 3; x < 501; ++x) ASSERT_EQ(h.PlotPixel(x, y), bg) << x << "," << y;
    }
    h.core->SetSampleRate(44100.0f);
    EXPECT_EQ(h.plot->GetBandCount(), 31);
}

TEST(SpecPlotThirdOctTest, UnsupportedRateShowsTheMessageInsteadOfBars) {
    Harness h(SpecPlotTest::kNormal, 22050.0f);
    h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    h.Run(0.2, 1000.0);
    EXPECT_EQ(h.plot->GetBandCount(), 0);
    const Raster::Pixel readout = Harness::ToPixel(h.Config().GetColor(2, KVLSpecPlotFrame::clrReadout));
    EXPECT_GT(CountNear(h, readout, 100, 14, 400, 27, 250), 20);
    EXPECT_EQ(CountNear(h, readout, 0, 30, 501, 200, 250), 0);
}

// The class-removal notice of a dying core's 'cfg ' class reconfigures nothing.
TEST(SpecPlotThirdOctTest, CoreClassRemovalIsIgnored) {
    Harness h;
    h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    h.Run(0.5, 1000.0);
    const float level = h.plot->GetBandInstant(0)[k1kBand];
    ASSERT_GT(level, -10.0f);
    h.core->Unpublish(CoreMessages::kConfigClass);
    EXPECT_EQ(h.plot->GetBandInstant(0)[k1kBand], level);
    EXPECT_EQ(h.plot->GetBandCount(), 31);
}

// The band service stops while another view is shown or the plot is frozen,
// and restarts when it runs again: its filters hold nothing of the signal of
// before, so bands far from a steady tone hold no peak above their bars.
TEST(SpecPlotThirdOctTest, NoFalsePeakHoldsWhenTheBandsRunAgain) {
    for (const bool viaFreeze : {false, true}) {
        Harness h;
        h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
        h.Run(4.0, 1000.0);
        h.plot->ResetSpectrumCurves();  // the tone's onset is not what this test looks at
        h.Run(1.0, 1000.0);
        if (viaFreeze) {
            h.plot->GetFreezeController().SetValue(1);
            h.Run(1.3, 1000.0);
            h.plot->GetFreezeController().SetValue(0);
        } else {
            h.Config().SetSpectrumView(KVLSpecConfig::anaFFT, true);
            h.Run(1.3, 1000.0);
            h.Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
        }
        h.Run(1.0, 1000.0);
        KVLSpecPlotFrame& p = *h.plot;
        const int32_t bottom = p.BandBottomRow();
        const auto row = [&](float level) { return std::min(p.LevelToRow(level), bottom); };
        for (int32_t b = 0; b < p.GetBandCount(); ++b) {
            if (std::abs(b - k1kBand) < 3) continue;
            EXPECT_GE(row(p.GetBandPeak(0)[b]), row(p.GetBandInstant(0)[b]) - 1)
                << (viaFreeze ? "unfreeze" : "view") << ", band " << b << ": hold " << p.GetBandPeak(0)[b]
                << " dB over a bar at " << p.GetBandInstant(0)[b] << " dB";
        }
        EXPECT_GT(p.GetBandInstant(0)[k1kBand], -2.0f);
    }
}

}  // namespace
