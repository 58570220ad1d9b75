// The bar meter and the mirrored gain-reduction meter: value limits, the
// scale, ballistics per tick, the hold, and what the bars paint.

#include <limits>

#include <gtest/gtest.h>

#include "editions/stereo_analyzer/AudioMeter.h"
#include "editions/stereo_analyzer/GainReductionMeter.h"
#include "product/editor/ProductEditorHarness.h"

namespace {

using ProductEditorTest::Harness;

constexpr HVWCanvas::ColorSpec kBlack{0, 0, 0};
constexpr HVWCanvas::ColorSpec kViolet{0xB4, 0x8C, 0xF0};
constexpr Raster::Pixel kVioletPixel = 0xB48CF0;

struct MeterFixture : ::testing::Test {
    void Open() {
        ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
            // The level meter is 137 by 7 pixels at (10, 10) in the window, with its floor at -100
            // dB; the ratio meter is 137 by 3 pixels at (10, 30).
            meter = new AudioMeter(main, 10, 10, 137, 7, 0, 0, -100.0f);
            ratio = new GainReductionMeter(main, 10, 30, 137, 3, 0, 0);
            ratio->SetFloor(-40.0f);
            ratio->SetCurvature(0.5f);
            // All three bar colours are the same violet on black, and the hold is off. Every
            // painted column of the ratio bar therefore matches kVioletPixel, and RatioColumns
            // counts only the bar.
            ratio->SetColors(kBlack, kViolet, kViolet, kViolet, false);
            ratio->SetFallRate(9.0f);
            ratio->SetHoldEnabled(false);
        }));
    }
    // Columns of the ratio bar painted in its colour.
    int RatioColumns() {
        h.Paint();
        int columns = 0;
        // Row 31 lies inside the 3-pixel ratio bar, one pixel below its top edge.
        for (int x = 0; x < 137; ++x) columns += h.PixelAt(10 + x, 31) == kVioletPixel ? 1 : 0;
        return columns;
    }

    Harness h;
    AudioMeter* meter = nullptr;
    GainReductionMeter* ratio = nullptr;
};

TEST_F(MeterFixture, ValuesAreLimited) {
    Open();
    struct Case {
        float in, meterStores, ratioStores;
    };
    // The level meter keeps values between its -100 dB floor and 60. The ratio meter keeps values
    // between -200 and 0, even though its floor is -40.
    for (const Case c : {Case{75.0f, 60.0f, 0.0f}, Case{3.0f, 3.0f, 0.0f}, Case{-300.0f, -100.0f, -200.0f},
                         Case{-20.0f, -20.0f, -20.0f}}) {
        meter->SetValue(c.in);
        ratio->SetValue(c.in);
        EXPECT_FLOAT_EQ(meter->GetValue(), c.meterStores) << c.in;
        EXPECT_FLOAT_EQ(ratio->GetValue(), c.ratioStores) << c.in;
    }
    // A NaN input stores the level meter's floor but the ratio meter's 0.
    meter->SetValue(std::numeric_limits<float>::quiet_NaN());
    ratio->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(meter->GetValue(), -100.0f);
    EXPECT_FLOAT_EQ(ratio->GetValue(), 0.0f);
}

TEST_F(MeterFixture, ScaleRunsFromTheFloorToZeroDecibels) {
    Open();
    EXPECT_EQ(meter->LevelToPixels(-100.0f), 0);
    EXPECT_EQ(meter->LevelToPixels(0.0f), 137);
    EXPECT_EQ(meter->LevelToPixels(-101.0f), 137 + 1000);
    EXPECT_EQ(ratio->LevelToPixels(-40.0f), 0);
    EXPECT_EQ(ratio->LevelToPixels(0.0f), 137);
    // Curvature 0.5 spreads the top of the scale.
    EXPECT_LT(ratio->LevelToPixels(-20.0f), 137 / 2);
}

TEST_F(MeterFixture, RatioBarGrowsFromTheTopEndDownToTheLevel) {
    Open();
    ratio->SetValue(0.0f);
    EXPECT_EQ(RatioColumns(), 0);
    ratio->SetValue(-40.0f);
    EXPECT_EQ(RatioColumns(), 137);
    ratio->SetValue(-60.0f);  // below the floor: still the full bar
    EXPECT_EQ(RatioColumns(), 137);
    ratio->SetValue(-20.0f);
    // The tests advance the clock by 17 per tick, so this is 6000 ticks.
    h.clock.Advance(17 * 6000);  // long enough to rise all the way
    const int columns = RatioColumns();
    // The ratio bar fills leftward from its right end. The columns painted are the full width
    // minus the pixels the level maps to.
    EXPECT_EQ(columns, 137 - ratio->LevelToPixels(-20.0f));
    // The bar ends at the bar's right edge.
    EXPECT_EQ(h.PixelAt(10 + 136, 31), kVioletPixel);
}

TEST_F(MeterFixture, RatioRisesNoFasterThanItsFallRateAndDropsAtOnce) {
    Open();
    ratio->SetValue(-30.0f);
    h.Paint();
    // Right after a value is set and painted, the displayed value equals the value set.
    EXPECT_FLOAT_EQ(ratio->GetDisplayed(), -30.0f);
    ratio->SetValue(0.0f);
    // Two ticks between draws at 9 dB per second: 0.3 dB per draw.
    for (int draw = 0; draw < 5; ++draw) {
        const float before = ratio->GetDisplayed();
        // At 60 ticks per second, 9 dB/s gives 0.15 dB per tick. Two ticks between paints give 0.3
        // dB per paint.
        h.clock.Advance(2 * 17);
        h.Paint();
        EXPECT_NEAR(ratio->GetDisplayed() - before, 0.3f, 1e-4f) << draw;
    }
    // A value below the displayed one shows on the next paint, with no ramp.
    ratio->SetValue(-35.0f);
    h.Paint();
    EXPECT_FLOAT_EQ(ratio->GetDisplayed(), -35.0f);
}

TEST_F(MeterFixture, MeterFallsAtItsRateAndHoldsItsPeak) {
    Open();
    meter->SetValue(-10.0f);
    h.Paint();
    EXPECT_FLOAT_EQ(meter->GetDisplayed(), -10.0f);
    EXPECT_FLOAT_EQ(meter->GetHoldValue(), -10.0f);
    meter->SetValue(-50.0f);
    // 48 dB/s over 60 ticks per second is 0.8 dB per tick. Thirty ticks give 24 dB, so -10 falls
    // to -34.
    h.clock.Advance(30 * 17);  // 30 ticks at 48 dB/s: 24 dB
    h.Paint();
    EXPECT_NEAR(meter->GetDisplayed(), -34.0f, 1e-3f);
    EXPECT_FLOAT_EQ(meter->GetHoldValue(), -10.0f);  // within the 180-tick hold
    // Another 200 ticks take the total past the 180-tick hold, so the held peak starts to fall.
    h.clock.Advance(200 * 17);
    h.Paint();
    EXPECT_LT(meter->GetHoldValue(), -10.0f);  // released, falling at 18 dB/s
    EXPECT_GE(meter->GetHoldValue(), -50.0f);
    meter->SetHoldEnabled(false);
    // Turning the hold off resets the held value to the floor.
    EXPECT_FLOAT_EQ(meter->GetHoldValue(), -100.0f);
}

TEST_F(MeterFixture, MeterPaintsItsZonesUpToTheLevel) {
    Open();
    // With curvature 0 the zone boundaries fall at plain LevelToPixels positions. Hold is off, so
    // no hold mark lands in the sampled pixels.
    meter->SetCurvature(0.0f);
    meter->SetHoldEnabled(false);
    meter->SetValue(-3.0f);
    h.Paint();
    const int p15 = meter->LevelToPixels(-15.0f);
    const int p6 = meter->LevelToPixels(-6.0f);
    const int p = meter->LevelToPixels(-3.0f);
    // Pixels below -15 dB paint green, pixels from -15 dB up to -6 dB paint yellow, and pixels
    // above -6 dB paint red. Pixels past the -3 dB level paint the black background.
    EXPECT_EQ(h.PixelAt(10 + 1, 12), 0x00FF00u);
    EXPECT_EQ(h.PixelAt(10 + p15 + 1, 12), 0xFFFF00u);
    EXPECT_EQ(h.PixelAt(10 + p6 + 1, 12), 0xFF0000u);
    EXPECT_EQ(h.PixelAt(10 + p - 1, 12), 0xFF0000u);
    EXPECT_EQ(h.PixelAt(10 + p + 1, 12), 0x000000u);
}

}  // namespace
