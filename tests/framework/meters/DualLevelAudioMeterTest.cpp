// Ballistics, holds and positions of the level meter, timed by an injected
// clock (60 meter ticks to a second, one GetTicks tick = 17 ms).
#include "framework/meters/DualLevelAudioMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/audio/AudioMath.h"
#include "framework/controls/ControlTestSupport.h"
#include "framework/meters/AudioOverloadIndicator.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"

namespace {

using HVWCanvas::ColorSpec;

// Channels are 16-bit, and drawn pixels read back as 8-bit RGB, so kGreen shows as 0x00FF00.
constexpr ColorSpec kGreen{0, 0xFFFF, 0};
constexpr ColorSpec kYellow{0xFFFF, 0xFFFF, 0};
constexpr ColorSpec kRed{0xFFFF, 0, 0};
constexpr ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr ColorSpec kBlue{0, 0, 0xFFFF};

class MeterTest : public ::testing::Test {
protected:
    // Sets up a 200-pixel-tall meter with three segments. Its thresholds of -60, -20 and -6 dB
    // make -60 the floor, and each segment gets its colours.
    void SetUp() override {
        ASSERT_TRUE(h.root.Open());
        meter = new DualLevelAudioMeter(h.Main(), 10, 0, 10, 200, 3, 0, 0);
        meter->SetSegmentThreshold(0, -60.0f, false);
        meter->SetSegmentThreshold(1, -20.0f, false);
        meter->SetSegmentThreshold(2, -6.0f, false);
        meter->SetSegmentColors(0, kGreen, kWhite, &kBlue);
        meter->SetSegmentColors(1, kYellow, kWhite, &kBlue);
        meter->SetSegmentColors(2, kRed, kWhite, &kBlue);
    }
    // Moves the fake clock by whole ticks, so the meter sees an exact count of elapsed ticks.
    void AdvanceTicks(int ticks) { clock.Advance(static_cast<uint64_t>(ticks) * 17); }
    int32_t NowTicks() const { return static_cast<int32_t>(clock.GetMilliseconds() / 17); }

    FakeClock clock{100 * 17};
    EditorHarness h{Rect{0, 0, 100, 220}};
    DualLevelAudioMeter* meter = nullptr;
};

// Index 0 (peak) jumps straight to the input, while index 1 (RMS) moves only part of the way up
// from the floor, so it lies between -62 and -10. An input of 100 comes out as 60. Once rise and
// fall act instantly, -500 settles at -62, two below the floor, which no segment covers.
TEST_F(MeterTest, PeakRisesAtOnceRmsSmoothlyAndInputsAreLimited) {
    AdvanceTicks(1);
    meter->SetLevels(-10.0f, -10.0f);
    EXPECT_FLOAT_EQ(meter->GetLevel(0), -10.0f);
    EXPECT_LT(meter->GetLevel(1), -10.0f);
    EXPECT_GT(meter->GetLevel(1), -62.0f);

    meter->SetLevels(100.0f, 100.0f);  // same tick: rate 60
    EXPECT_FLOAT_EQ(meter->GetLevel(0), 60.0f);
    meter->SetRiseTime(0.0f, 1);
    meter->SetLevels(-500.0f, -500.0f);
    meter->SetFallRate(0.0f, 0);  // exponential with time 0: instant
    meter->SetFallRate(0.0f, 1);
    meter->SetLevels(-500.0f, -500.0f);
    EXPECT_FLOAT_EQ(meter->GetLevel(0), -62.0f);  // the floor - 2: no bar
    EXPECT_EQ(meter->SegmentIndexFor(meter->GetLevel(0)), -1);
}

// In that one step the level must move the fraction k of the remaining distance from its last
// value to -40.
TEST_F(MeterTest, ExponentialFallFollowsTheCoefficient) {
    meter->SetLevels(0.0f, 0.0f);
    const float before = meter->GetLevel(0);
    AdvanceTicks(6);  // a tenth of a second: rate 10
    meter->SetLevels(-40.0f, -40.0f);
    const double k = BallisticsCoefficient(5.0, 10.0);
    EXPECT_NEAR(meter->GetLevel(0), before + (-40.0f - before) * k, 1e-4);
}

// Each case first holds -10 over two calls so the fall speed starts fresh, then lets the level
// fall toward -50 for the given ticks. Twelve dB/s for 30 ticks (half a second) drops 6 dB. The
// 600-tick case would drop 120 dB but stops at the 40 dB that separate it from the target.
TEST_F(MeterTest, LinearFallIsAtLeast3dBPerSecondAndStopsAtTheTarget) {
    struct Case {
        float fallRate;  // negative: dB per second
        float curvature;
        int ticks;
        float expectedDrop;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 60, 3.0f},     // slower speeds become 3 dB/s
        {-12.0f, 0.0f, 30, 6.0f},    // 12 dB/s for half a second
        {-12.0f, 0.0f, 600, 40.0f},  // stops exactly at the target
    };
    for (const Case& c : cases) {
        meter->SetFallRate(c.fallRate, 0);
        meter->SetFallCurvature(c.curvature);
        meter->SetLevels(-10.0f, -10.0f);
        AdvanceTicks(1);
        meter->SetLevels(-10.0f, -10.0f);  // rising or equal: the speed is reset
        AdvanceTicks(c.ticks);
        meter->SetLevels(-50.0f, -50.0f);
        EXPECT_NEAR(meter->GetLevel(0), -10.0f - c.expectedDrop, 1e-3) << c.fallRate << " " << c.ticks;
        // A long wait followed by a return to -10 leaves the meter at the starting level for the
        // next case.
        AdvanceTicks(1000);
        meter->SetLevels(-10.0f, -10.0f);
    }
    meter->SetFallCurvature(5.0f);
    meter->SetFallCurvature(-5.0f);  // clamped; the meter goes on working
    // FrameRate is 60 when both ticks are equal and otherwise 60 divided by their difference, so
    // 16 - 10 = 6 gives 10.
    EXPECT_EQ(DualLevelAudioMeter::FrameRate(10, 10), 60.0f);
    EXPECT_FLOAT_EQ(DualLevelAudioMeter::FrameRate(16, 10), 10.0f);
}

// Above S the scale is linear: 0 dB maps to 200 and -44 to 100, so -22 falls halfway, at 150.
// Below S the position is (2^x - 1) * 100, with x running from 1 at S to 0 at the floor. For -50,
// x = 1 - 6/16 = 0.625, giving about 54. Levels under the floor map to -1.
TEST_F(MeterTest, BuiltInScalePositions) {
    // L = 200, H = 100, S = -44, floor -60.
    struct Case {
        float level;
        int position;
    };
    const float x = 1.0f - (-44.0f + 50.0f) / (-44.0f + 60.0f);
    const Case cases[] = {
        {0.0f, 200}, {-44.0f, 100}, {-22.0f, 150}, {-50.0f, static_cast<int>((std::pow(2.0f, x) - 1.0f) * 100.0f)},
        {-60.0f, 0}, {-61.0f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meter->LevelToPosition(c.level), c.position) << c.level;
    }
    // With the linear part spanning 150 pixels, -44 now sits at 200 - 150 = 50.
    meter->SetLinearSpan(150);
    EXPECT_EQ(meter->LevelToPosition(-44.0f), 50);
    // The fully linear scale runs from the floor to 0 dB over 200 pixels. So -30 is halfway, at
    // 100, 3 dB is clipped to 200, and anything below the floor is -1.
    meter->UseLinearScale();
    EXPECT_EQ(meter->LevelToPosition(-30.0f), 100);
    EXPECT_EQ(meter->LevelToPosition(3.0f), 200);
    EXPECT_EQ(meter->LevelToPosition(-70.0f), -1);
}

// Holds are caught during Paint, so each check follows a paint. A hold time of -1 keeps index 0's
// hold until ResetHold sets it to -1000, and the next paint then catches the current -40.
TEST_F(MeterTest, HoldCatchesWaitsThenFallsAndAForeverHoldStays) {
    meter->SetHoldTime(-1.0f, 0);
    meter->SetLevels(-3.0f, -30.0f);
    h.root.Paint();
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), -3.0f);
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(1), meter->GetLevel(1));
    meter->SetFallRate(0.0f, 0);
    AdvanceTicks(600);
    meter->SetLevels(-40.0f, -40.0f);
    h.root.Paint();
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), -3.0f);  // held for ever
    meter->ResetHold(0);
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), -1000.0f);
    h.root.Paint();
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), -40.0f);

    // Index 1 keeps its hold for 180 ticks, then falls toward the level.
    meter->SetRiseTime(0.0f, 1);
    meter->SetFallRate(0.0f, 1);
    meter->SetLevels(-5.0f, -5.0f);
    h.root.Paint();
    meter->SetLevels(-50.0f, -50.0f);
    // This is one tick short of the 180-tick hold, so the hold must still be -5. Two more ticks
    // pass it.
    AdvanceTicks(179);
    h.root.Paint();
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(1), -5.0f);
    AdvanceTicks(2);
    h.root.Paint();
    EXPECT_LT(meter->GetHoldLevel(1), -5.0f);
    EXPECT_GT(meter->GetHoldLevel(1), -50.0f);
}

// Only the primary bar is drawn, at 0 dB, and column 15 is sampled from the bottom up. On the
// built-in scale -20 dB is 100 + 100 * 24 / 44, about 154 pixels up, so y = 110 is still green. At
// about 186 up, -6 dB puts y = 30 in yellow.
TEST_F(MeterTest, DrawsSegmentsFromTheBottomAndNoMarkerForHoldsBelowTheFloor) {
    meter->SetSecondaryVisible(false);
    meter->SetHoldEnabled(false, 0);
    meter->SetLevels(0.0f, -100.0f);
    h.root.Paint();
    auto pixel = [&](int y) { return h.PixelAt(15, y); };
    EXPECT_EQ(pixel(199), 0x00FF00u);  // bottom: green
    EXPECT_EQ(pixel(110), 0x00FF00u);  // -20 dB sits at 154 pixels up
    EXPECT_EQ(pixel(30), 0xFFFF00u);   // between -20 and -6 dB
    EXPECT_EQ(pixel(1), 0xFF0000u);    // near 0 dB: red

    // Hold of the secondary level at -1000 (reset): no colour, so no marker.
    meter->SetSecondaryVisible(true);
    meter->SetHoldMarkersAlwaysVisible(true);
    meter->SetHoldEnabled(true, 1);
    meter->SetPrimaryVisible(false);
    meter->SetLevels(-1000.0f, -1000.0f);
    h.root.Paint();
    // Every seventh row must stay black, since neither a bar nor a hold marker is drawn.
    for (int y = 0; y < 200; y += 7) {
        EXPECT_EQ(pixel(y), 0x000000u) << y;
    }
}

// Raising the floor from -60 to -40 with the flag set moves a level and a hold that sat at -62,
// two below the old floor, to -42, two below the new one.
TEST_F(MeterTest, RaisingTheFloorMovesLevelsThatSatAtTheOldFloor) {
    meter->SetLevels(-62.0f, -62.0f);
    meter->SetSegmentThreshold(0, -40.0f, true);
    EXPECT_FLOAT_EQ(meter->GetLevel(0), -42.0f);
    EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), -42.0f);
}

// A press on any member clears every lamp in the group and sends one message per press, three in
// all here. After a is deleted, c must get its own place, so the group has two members and presses
// on b and c each clear the other.
TEST_F(MeterTest, LampsClearTogetherAndADestroyedMemberLeavesTheGroup) {
    PluginServices* services = h.root.GetServicesOfCore();
    AudioOverloadIndicatorClearGroup group(services);
    MsgRecorder rec(*services->GetMessagingServerOrNull(),
                    group.GetMsgClass(AudioOverloadIndicatorClearGroup::kMsgClass));
    auto* a = new AudioOverloadIndicator(h.Main(), 30, 0, 10, 10, 0, 0);
    auto* b = new AudioOverloadIndicator(h.Main(), 45, 0, 10, 10, 0, 0);
    group.AddIndicator(a);
    group.AddIndicator(b);
    a->SetColors(kBlue, kRed);
    a->Trigger();
    b->Trigger();
    h.root.MouseDown(50, 5);  // press on b
    EXPECT_FALSE(a->IsLit());
    EXPECT_FALSE(b->IsLit());
    EXPECT_EQ(rec.messages.size(), 1u);
    h.root.MouseUp(Point{50, 5});

    // After a member goes, a new one must not take over a remaining member's place.
    delete a;
    auto* c = new AudioOverloadIndicator(h.Main(), 60, 0, 10, 10, 0, 0);
    group.AddIndicator(c);
    EXPECT_EQ(group.GetMembers().size(), 2u);
    c->Trigger();
    h.root.MouseDown(50, 5);  // press on b still clears c
    h.root.MouseUp(Point{50, 5});
    EXPECT_FALSE(c->IsLit());
    b->Trigger();
    h.root.MouseDown(65, 5);  // and a press on c clears b
    h.root.MouseUp(Point{65, 5});
    EXPECT_FALSE(b->IsLit());
    EXPECT_EQ(rec.messages.size(), 3u);
}

}  // namespace
