// The balance bar and the correlation meter, drawn headless over live services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "meters/balance/KavrelBalanceMeterFrame.h"
#include "meters/frames/MeterFrameHarness.h"
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"

namespace {

using meterframes::Constant;
using meterframes::MeterFrameHarness;
using Pictures::MeterColour::kBalanceCentre;
using Pictures::MeterColour::kBalanceLeft;

constexpr size_t kWindow = 2205;  // 50 ms at 44.1 kHz
constexpr Raster::Pixel kWhite = 0xFFFFFF;

TEST(BalanceMeterFrameTest, MapsTheCompressedScaleOntoTheColumns) {
    struct Case {
        float dB;
        int width;
        int column;
    };
    const Case cases[] = {{-10.0f, 189, 1},  {0.0f, 189, 94}, {10.0f, 189, 188}, {-40.0f, 189, 0},
                          {40.0f, 189, 188}, {NAN, 189, 0},   {0.0f, 100, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(KavrelBalanceMeterFrame::MapBalanceToX(c.dB, c.width), c.column) << c.dB;
    }
    // More room near the centre: 1 dB moves further than the step from 9 to 10 dB.
    EXPECT_GT(KavrelBalanceMeterFrame::MapBalanceToX(1.0f, 189) - 94,
              KavrelBalanceMeterFrame::MapBalanceToX(10.0f, 189) - KavrelBalanceMeterFrame::MapBalanceToX(9.0f, 189));
}

TEST(BalanceMeterFrameTest, DrawsHistoryOverFadingTrailsAndMarksTheAverage) {
    MeterFrameHarness h(IOConfig{2, 2}, Rect{0, 0, 220, 50});
    auto* frame = new KavrelBalanceMeterFrame(h.core.get(), h.Main(), 10, 20, 0, 0);
    EXPECT_EQ(frame->GetSize().x, 189);
    EXPECT_EQ(frame->GetSize().y, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frame->GetLeftColor(i).red & 0xFF, Raster::RedOf(kBalanceLeft[i]));
        EXPECT_EQ(frame->GetCentreColor(i).green & 0xFF, Raster::GreenOf(kBalanceCentre[i]));
    }
    h.root.Paint();
    // A silent history sits at the centre; the marker covers it.
    EXPECT_EQ(h.PixelAt(10 + 94, 22), kWhite);

    // Right at half the amplitude of the left for a whole history: -6 dB.
    h.Feed(Constant(59 * kWindow, 0.5f), Constant(59 * kWindow, 0.25f));
    const float average = h.Service<KavrelBalanceService>().GetBalanceHistory(nullptr);
    EXPECT_NEAR(average, -6.02f, 0.05f);
    h.root.Paint();
    h.Snapshot("balance_meter.png");
    const int x = KavrelBalanceMeterFrame::MapBalanceToX(average, 189);
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(h.PixelAt(10 + x + dx, 22), kWhite) << dx;
    // The oldest trail (still the silent history read at construction) in the darkest centre shade.
    EXPECT_EQ(h.PixelAt(10 + 94, 20), kBalanceCentre[5]);
    EXPECT_EQ(h.PixelAt(10 + 94, 25), kBalanceCentre[5]);
    // Between them the background.
    EXPECT_NE(h.PixelAt(10 + 60, 22), kWhite);
    EXPECT_NE(h.PixelAt(10 + 60, 22), kBalanceLeft[0]);

    // Half the history louder on the left: lines at -6 dB in the current shade beside a marker
    // that moved toward the centre.
    h.Feed(Constant(30 * kWindow, 0.5f), Constant(30 * kWindow, 0.5f));
    const float mixed = h.Service<KavrelBalanceService>().GetBalanceHistory(nullptr);
    h.root.Paint();
    const int m = KavrelBalanceMeterFrame::MapBalanceToX(mixed, 189);
    EXPECT_GT(m, x + 2);
    EXPECT_EQ(h.PixelAt(10 + x, 22), kBalanceLeft[0]);
    EXPECT_EQ(h.PixelAt(10 + m, 22), kWhite);
}

TEST(CorrelationMeterFrameTest, ColumnsCoverMinusOneToPlusOne) {
    struct Case {
        float r;
        int column;
    };
    const Case cases[] = {{-1.0f, 0}, {-2.0f, 0}, {0.0f, 58}, {1.0f, 116}, {1.0001f, 116}, {0.5f, 87}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(KVLPhaseCorrelationMeterFrame::ColumnOf(c.r), c.column) << c.r;
}

TEST(CorrelationMeterFrameTest, TrailHistogramPaletteAndMarker) {
    MeterFrameHarness h(IOConfig{2, 2}, Rect{0, 0, 220, 50});
    auto* frame = new KVLPhaseCorrelationMeterFrame(h.core.get(), h.Main(), 10, 30);
    EXPECT_EQ(frame->GetPaletteColor(58, 0).green & 0xFF, 250);
    EXPECT_EQ(frame->GetPaletteColor(116, 49).green & 0xFF, 6);

    // A still correlation of +1 adds 1.0 to its column, then decays by 0.97.
    h.DrawOnce(frame);
    EXPECT_FLOAT_EQ(frame->GetHistogram()[116], 0.97f);
    EXPECT_FLOAT_EQ(frame->GetHistogram()[115], 0.0f);

    // Opposite phase: the trail from column 116 to column 0 doubles its weight per column;
    // everything that reaches 50 becomes 49.
    std::vector<float> left(3 * kWindow);
    for (size_t i = 0; i < left.size(); ++i) left[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    std::vector<float> right(left);
    for (float& v : right) v = -v;
    h.Feed(left, right);
    EXPECT_EQ(KVLPhaseCorrelationMeterFrame::ColumnOf(h.Service<KavrelPhaseService>().GetCorrelation()), 0);
    h.DrawOnce(frame);
    const std::vector<float>& histogram = frame->GetHistogram();
    EXPECT_FLOAT_EQ(histogram[0], 49.0f * 0.97f);
    EXPECT_FLOAT_EQ(histogram[103], 49.0f * 0.97f);
    EXPECT_NEAR(histogram[104], 4096.0f / 117.0f * 0.97f, 1e-3f);
    EXPECT_NEAR(histogram[116], (0.97f + 1.0f / 117.0f) * 0.97f, 1e-5f);
    // Each column in its palette colour at the level of the smoothed histogram: the swept
    // columns bright (red at column 0, yellow at 58), the untouched ones darker.
    const std::vector<float>& smoothed = frame->GetSmoothed();
    EXPECT_GE(smoothed[0], 47.0f);
    for (int c : {0, 29, 58, 87, 110, 116}) {
        const int level = std::min(49, static_cast<int>(smoothed[static_cast<size_t>(c)]));
        if (c >= 108 && c <= 116) continue;  // under the marker, checked below
        EXPECT_EQ(h.PixelAt(10 + c, 32), Pictures::CorrelationPaletteColour(c, 49 - level)) << c;
    }
    EXPECT_EQ(Raster::GreenOf(h.PixelAt(10, 32)), 0);
    EXPECT_GT(Raster::RedOf(h.PixelAt(10, 32)), 240);
    EXPECT_GT(Raster::GreenOf(h.PixelAt(10 + 58, 32)), 240);
    // The marker: three white columns at the average correlation (which moves slowly from +1).
    const int m = KVLPhaseCorrelationMeterFrame::ColumnOf(h.Service<KavrelPhaseService>().GetAverageCorrelation());
    EXPECT_LT(m, 116);
    for (int x = m - 1; x <= m + 1; ++x) {
        if (x >= 0 && x < 117) {
            EXPECT_EQ(h.PixelAt(10 + x, 33), kWhite) << x;
        }
    }
    h.Snapshot("correlation_meter.png");
}

TEST(CorrelationMeterFrameTest, MoveOfOneColumnWeighsTheSameBothWays) {
    MeterFrameHarness h(IOConfig{2, 2}, Rect{0, 0, 220, 50});
    auto* frame = new KVLPhaseCorrelationMeterFrame(h.core.get(), h.Main(), 10, 30);
    // From the initial +1 (column 116) to the column below: 0.5 to the start, 1.0 to the end.
    std::vector<float> left(kWindow), right(kWindow);
    for (size_t i = 0; i < kWindow; ++i) {
        left[i] = std::sin(0.05f * static_cast<float>(i));
        right[i] = left[i] + 0.15f * std::sin(0.71f * static_cast<float>(i));
    }
    h.Feed(left, right);
    const int column = KVLPhaseCorrelationMeterFrame::ColumnOf(h.Service<KavrelPhaseService>().GetCorrelation());
    ASSERT_EQ(column, 115);
    h.DrawOnce(frame);
    EXPECT_FLOAT_EQ(frame->GetHistogram()[116], 0.5f * 0.97f);
    EXPECT_FLOAT_EQ(frame->GetHistogram()[115], 1.0f * 0.97f);
}

}  // namespace
