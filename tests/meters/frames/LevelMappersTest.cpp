// The level mappers and the dB scale drawn beside the meters.
#include "meters/level/LevelMappers.h"

#include <gtest/gtest.h>

#include "framework/meters/DualLevelAudioMeter.h"
#include "meters/frames/MeterFrameHarness.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/MeterScaleFrame.h"

namespace {

using meterframes::MeterFrameHarness;

TEST(LevelMappersTest, MapsLevelsToBarPositions) {
    LogLevelMapper linear(1000.0);
    LogLevelMapper log(0.05);
    auto ppm = MakeDigitalPpmMapper();
    auto k275 = MakeKSystemMapper(275);
    auto k581 = MakeKSystemMapper(581);
    auto kOther = MakeKSystemMapper(300);
    struct Case {
        DualLevelAudioMeter::Mapper* mapper;
        float level;
        float floor;
        int pixels;
        int expected;
    };
    const Case cases[] = {
        {&linear, -37.0f, -74.0f, 101, 50},  // half of 101, truncated
        {&linear, -74.0f, -74.0f, 200, 0},   // at the floor
        {&linear, -80.0f, -74.0f, 200, 0},   // below
        {&linear, 3.0f, -74.0f, 200, 200},   // above the top
        {&log, -37.0f, -74.0f, 1000, 179},   // 0.05 x 21^0.5 - 0.05: far below the middle
        {&log, 0.0f, -74.0f, 300, 300},
        {&log, -74.0f, -74.0f, 300, 0},
        {ppm.get(), -20.0f, -70.0f, 1000, 503},
        {ppm.get(), -75.0f, -70.0f, 1000, 0},
        {ppm.get(), 3.0f, -70.0f, 1000, 1000},
        {ppm.get(), -65.0f, -70.0f, 4810, 60},   // half of the first 121 parts
        {k275.get(), -70.0f, -100.0f, 275, 22},  // 10 + half of 25
        {k275.get(), -95.0f, -100.0f, 275, 0},
        {k275.get(), 6.0f, -100.0f, 275, 275},  // extrapolated beyond the top, clamped
        {k581.get(), -60.0f, -100.0f, 581, 101},
        {kOther.get(), -80.0f, -100.0f, 300, 30},
        {kOther.get(), 0.0f, -100.0f, 300, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mapper->Map(c.level, c.floor, c.pixels), c.expected)
            << "level " << c.level << " over " << c.pixels << " pixels";
    }
    EXPECT_FALSE(k275->IsNormalised());
    EXPECT_TRUE(kOther->IsNormalised());
}

constexpr Raster::Pixel kTick = 0xFFFFFF;

class MeterScaleTest : public ::testing::Test {
protected:
    // A vertical meter of 275 pixels and its scale beside it, as the container places them.
    void Build(MeterFrameHarness& h, int meterType, bool vertical) {
        config = h.Service<KavrelLevelService>().GetConfig();
        config->SetMeterType(meterType, false);
        const int w = vertical ? 20 : 275;
        const int hh = vertical ? 275 : 20;
        meter = new DualLevelAudioMeter(h.Main(), 10, 10, w, hh, 3, 0, 0);
        meter->SetSegmentThreshold(0, config->GetMinLevel() - config->GetMaxLevel(), false);
        mapper = meterType == 0 ? std::unique_ptr<DualLevelAudioMeter::Mapper>(new LogLevelMapper(0.05))
                                : std::unique_ptr<DualLevelAudioMeter::Mapper>(MakeKSystemMapper(275));
        if (meterType == KVLLevelMeterConfig::kDigitalPPM) mapper = MakeDigitalPpmMapper();
        meter->SetMapper(mapper.get());
        scale = vertical ? new MeterScaleFrame(h.core.get(), config, h.Main(), 40, 10, 42, 275, 0, 0, nullptr, 0)
                         : new MeterScaleFrame(h.core.get(), config, h.Main(), 10, 40, 275, 42, 0, 0, nullptr, 0);
        scale->SetMeter(meter);
        scale->SetTickColor(HVWCanvas::ColorSpec{0xFFFF, 0xFFFF, 0xFFFF});
        scale->SetTextColor(HVWCanvas::ColorSpec{0xD9D9, 0xD9D9, 0xD9D9});
        h.root.Paint();
    }
    // Distance of a level in scale units from the top of the scale.
    int Pos(float level) const {
        return 275 - meter->LevelToPosition(level + config->GetZeroRef() - config->GetMaxLevel());
    }

    KVLLevelMeterConfig* config = nullptr;
    DualLevelAudioMeter* meter = nullptr;
    MeterScaleFrame* scale = nullptr;
    std::unique_ptr<DualLevelAudioMeter::Mapper> mapper;
};

TEST_F(MeterScaleTest, LogScaleTicksEvery3dBLabelsFromTheTopOnBothSidesInStereo) {
    MeterFrameHarness h;
    Build(h, KVLLevelMeterConfig::kLog, true);
    h.Snapshot("meter_scale_log.png");
    // Ticks start at +6 (the top, maxLevel 6): the label tick of 6 pixels at y 0.
    EXPECT_EQ(Pos(6.0f), 0);
    for (int x = 40; x <= 46; ++x) EXPECT_EQ(h.PixelAt(x, 10), kTick) << x;
    // -3 dB: a short tick of 3 pixels on each side.
    const int p = 10 + Pos(-3.0f);
    EXPECT_EQ(h.PixelAt(40, p), kTick);
    EXPECT_EQ(h.PixelAt(43, p), kTick);
    EXPECT_NE(h.PixelAt(44, p), kTick);
    EXPECT_EQ(h.PixelAt(81, p), kTick);  // the right edge, stereo
    EXPECT_EQ(h.PixelAt(78, p), kTick);
    EXPECT_NE(h.PixelAt(77, p), kTick);
    // 0 dB: the long tick of 8 and a label " 0" in the middle of the scale.
    const int zero = 10 + Pos(0.0f);
    EXPECT_EQ(h.PixelAt(48, zero), kTick);
    bool label = false;
    for (int y = zero - 4; y <= zero + 4; ++y) {
        for (int x = 55; x < 68; ++x) label = label || h.PixelAt(x, y) != 0;
    }
    EXPECT_TRUE(label);
}

TEST_F(MeterScaleTest, MonoDrawsTicksOnOneSideOnly) {
    MeterFrameHarness h(IOConfig{1, 1});
    Build(h, KVLLevelMeterConfig::kLog, true);
    const int p = 10 + Pos(-3.0f);
    EXPECT_EQ(h.PixelAt(40, p), kTick);
    EXPECT_NE(h.PixelAt(81, p), kTick);
    EXPECT_NE(h.PixelAt(78, p), kTick);
}

TEST_F(MeterScaleTest, FixedTablesPlaceTheirTicksAndStopNearTheEnd) {
    MeterFrameHarness h;
    Build(h, KVLLevelMeterConfig::kK20, true);
    h.Snapshot("meter_scale_k20.png");
    // K-20: 0 on the scale is -20 dBFS; its tick is 12 long.
    const int zero = 10 + Pos(0.0f);
    EXPECT_EQ(h.PixelAt(52, zero), kTick);
    // -60 (-80 dBFS) lies 10 pixels above the bottom and is drawn; -70 would lie on the
    // bottom edge, within 5 pixels of the end, and is not: the last rows stay black.
    const int bottom = 10 + Pos(-60.0f);
    EXPECT_EQ(bottom, 10 + 265);
    EXPECT_EQ(h.PixelAt(40, bottom), kTick);
    for (int y = bottom + 1; y < 285; ++y) EXPECT_EQ(h.PixelAt(40, y), Raster::kBlack) << y;
    EXPECT_EQ(MeterScaleFrame::GetTickTable(KVLLevelMeterConfig::kLog), nullptr);
    int entries = 0;
    for (const MeterScaleFrame::Tick* t = MeterScaleFrame::GetTickTable(KVLLevelMeterConfig::kK14); t->length >= 0; ++t)
        ++entries;
    EXPECT_EQ(entries, 36);
}

TEST_F(MeterScaleTest, HorizontalScaleCountsFromTheRightEnd) {
    MeterFrameHarness h;
    Build(h, KVLLevelMeterConfig::kDigitalPPM, false);
    h.Snapshot("meter_scale_ppm_horizontal.png");
    // PPM 0 dB at the right end: x = along - 0 - 1, from the top edge down 6 pixels.
    const int x = 10 + 275 - Pos(0.0f) - 1;
    EXPECT_EQ(x, 10 + 274);
    for (int y = 40; y <= 46; ++y) EXPECT_EQ(h.PixelAt(x, y), kTick) << y;
    EXPECT_EQ(h.PixelAt(x, 81), kTick);  // the bottom edge in stereo
    const int x20 = 10 + 275 - Pos(-20.0f) - 1;
    EXPECT_EQ(h.PixelAt(x20, 40), kTick);
}

TEST(MeterScaleLabelTest, LabelsCarryTheirSignAndZeroIsPlain) {
    char text[16];
    MeterScaleFrame::FormatLabel(6.0f, text);
    EXPECT_STREQ(text, "+6");
    MeterScaleFrame::FormatLabel(-12.0f, text);
    EXPECT_STREQ(text, "-12");
    MeterScaleFrame::FormatLabel(0.0f, text);
    EXPECT_STREQ(text, " 0");
}

}  // namespace
