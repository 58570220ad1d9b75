// The phase scope: geometry, the block hand-over, the plot types and the scope switch.
#include "meters/phase/KavrelPhaseFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/controls/GenericControl.h"
#include "meters/MeterTestSupport.h"
#include "meters/frames/MeterFrameHarness.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/PhaseScopeGeometry.h"
#include "platform/raster/Canvas.h"

namespace {

using meterframes::MeterFrameHarness;

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint16_t kScopeBackgroundId = 9109;
constexpr Raster::Pixel kPlotGreen = 0x00FF00;

// A polar background: dark, with the half-circle of the 120 x 120 scope's rim.
void RegisterScopeBackground() {
    Raster::PictureRegistry::Instance().Register(kScopeBackgroundId, 120, 120, [](Raster::Canvas& c) {
        c.FillBox(Raster::Box{0, 0, 120, 120}, 0x101214);
        for (int i = 0; i <= 180; ++i) {
            const double a = i * kPi / 180.0;
            c.PlotPixel(60 + static_cast<int>(std::cos(a) * 59), 69 - static_cast<int>(std::sin(a) * 59), 0x3A3E45);
        }
        c.DrawLine(1, 69, 119, 69, 0x3A3E45, Raster::LineEnd::Included);
    });
}

// A wide stereo signal: left a sine, right the sine mixed with a faster one.
void FeedStereo(MeterFrameHarness& h, size_t frames, float amplitude) {
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i);
        left[i] = amplitude * std::sin(0.031f * t);
        right[i] = amplitude * (0.6f * std::sin(0.031f * t + 0.9f) + 0.4f * std::sin(0.17f * t));
    }
    h.Feed(left, right);
}

class PhaseFrameTest : public ::testing::Test {
protected:
    PhaseFrameTest() : h(IOConfig{2, 2}, Rect{0, 0, 140, 140}) {
        RegisterScopeBackground();
        config = h.Service<KavrelPhaseService>().GetPhaseConfig();
        scope = new KavrelPhaseFrame(h.core.get(), h.Main(), 10, 10, 120, 120, kScopeBackgroundId, 0, 0);
    }
    size_t FullBlocks() {
        std::vector<KavrelPhaseService::ScopeBlock*> list;
        h.Service<KavrelPhaseService>().GetFullBlocks(list);
        return list.size();
    }

    MeterFrameHarness h;
    KVLPhaseConfig* config = nullptr;
    KavrelPhaseFrame* scope = nullptr;
};

TEST(PhaseScopeGeometryTest, PointsAnglesAndBins) {
    struct PointCase {
        float l, r;
        bool centred;
        int x, y;
    };
    const PointCase points[] = {
        {0.5f, 0.5f, false, 89, 31},  // mono on the rising diagonal
        {0.5f, 0.5f, true, 60, 31},   // centred: mono straight up
        {1.0f, 1.0f, false, 119, 2},  // full scale at the top right
        {0.5f, 0.0f, false, 60, 31},  // left only: the vertical axis
        {0.0f, 0.5f, false, 89, 60},  // right only: the horizontal axis
        {0.5f, -0.5f, true, 31, 60},  // opposite phase, centred: horizontal
        {3.0f, -3.0f, false, 2, 2},   // clamped to the corner
        {NAN, NAN, false, 60, 60},    // not drawn outside
    };
    for (const PointCase& c : points) {
        const Point p = PhaseScope::TransformPoint(c.l, c.r, c.centred, 120, 120);
        EXPECT_EQ(p.x, c.x) << c.l << "," << c.r;
        EXPECT_EQ(p.y, c.y) << c.l << "," << c.r;
    }
    struct AngleCase {
        float l, r;
        double angle;
        float weight;
    };
    const AngleCase angles[] = {
        {0.5f, 0.5f, kPi / 2, 1.0f},  // mono straight up
        {0.0f, 0.5f, 0.0, 1.0f},      // right
        {0.5f, 0.0f, kPi, 0.5f},      // left (the tangent of the single-precision quarter turn)
        {-0.5f, 0.0f, kPi, 1.0f},       {0.5f, -0.5f, 1.25 * kPi, 0.5f},  // opposite phase, folded
        {0.0f, -0.5f, 2.0 * kPi, 0.5f},                                   // right, reversed polarity
        {0.0f, 0.0f, kPi, 0.5f},                                          // silence: left on the rim
    };
    for (const AngleCase& c : angles) {
        const PhaseScope::PolarDirection d = PhaseScope::PolarAngle(PhaseScope::PolarTangent(c.l, c.r));
        EXPECT_NEAR(d.angle, c.angle, 1e-5) << c.l << "," << c.r;
        EXPECT_EQ(d.weight, c.weight) << c.l << "," << c.r;
    }
    // 2 pi is the direction of 0: bin 0, not one past the last bin.
    EXPECT_EQ(PhaseScope::PolarBin(static_cast<float>(2.0 * kPi), 36), 0);
    EXPECT_EQ(PhaseScope::PolarBin(static_cast<float>(1.25 * kPi), 36), 22);
    EXPECT_EQ(PhaseScope::PolarBin(static_cast<float>(kPi), 360), 180);
    EXPECT_EQ(KavrelPhaseFrame::PointsPerGeneration(1), 204);
    EXPECT_EQ(KavrelPhaseFrame::PointsPerGeneration(10), 2048);
    EXPECT_EQ(KavrelPhaseFrame::BinsForDensity(1), 36);
    EXPECT_EQ(KavrelPhaseFrame::BinsForDensity(10), 360);
}

TEST_F(PhaseFrameTest, PolarBarsGrowInwardFromTheRimInTheSignalsDirection) {
    // Mono: every pair points straight up; the bar of that bin reaches to 0.27 R of the centre.
    std::vector<float> mono(2048);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.3f * std::sin(0.02f * static_cast<float>(i));
    h.Feed(mono, mono);
    ASSERT_EQ(FullBlocks(), 1u);
    h.DrawOnce(scope);
    EXPECT_EQ(scope->GetDrawMode(), KavrelPhaseFrame::kPolarBars);
    EXPECT_EQ(FullBlocks(), 0u);  // the block was released after the draw
    // Centre (70, 79) in the window; rim radius 59, bar to 59 - 43 = 16 from the centre.
    bool bar = false;
    for (int x = 69; x <= 71; ++x) bar = bar || h.PixelAt(x, 79 - 40) == kPlotGreen;
    EXPECT_TRUE(bar);
    for (int x = 60; x <= 80; ++x) EXPECT_NE(h.PixelAt(x, 79 - 10), kPlotGreen) << x;
    const std::vector<float>& hold = scope->GetAngleHold();
    const int peak = static_cast<int>(std::max_element(hold.begin(), hold.begin() + 180) - hold.begin());
    EXPECT_NEAR(peak, 45, 1);  // 180 bins at density 8: straight up is bin 45
    EXPECT_FLOAT_EQ(hold[static_cast<size_t>(peak)], 1.0f);
}

TEST_F(PhaseFrameTest, LowLevelGateReleasesQuietBlocksUndrawn) {
    h.Feed(meterframes::Constant(2048, 0.0005f), meterframes::Constant(2048, 0.0005f));
    ASSERT_EQ(FullBlocks(), 1u);
    h.DrawOnce(scope);
    EXPECT_EQ(FullBlocks(), 0u);
    // Nothing was accumulated: the hold only released toward the floor.
    for (float v : scope->GetAngleHold()) {
        if (v >= 0.0f) {
            EXPECT_LT(v, 1e-5f);
        }
    }
}

TEST_F(PhaseFrameTest, XYPointsOfAutoScaledMonoLieOnTheDiagonal) {
    config->SetPlotType(KVLPhaseConfig::kXY, true);
    std::vector<float> mono(2048);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.25f * std::sin(0.01f * static_cast<float>(i));
    h.Feed(mono, mono);
    h.DrawOnce(scope);
    EXPECT_EQ(scope->GetDrawMode(), KavrelPhaseFrame::kXYPoints);
    // Auto gain scales the block's peak 0.25 to full scale: the top right corner (119, 2).
    bool corner = false;
    for (int y = 1; y <= 3; ++y) {
        for (int x = 117; x <= 119; ++x) corner = corner || h.PixelAt(10 + x, 10 + y) == kPlotGreen;
    }
    EXPECT_TRUE(corner);
    // Every point lies on the rising diagonal (x + y = 121 give or take the truncations).
    int points = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (h.PixelAt(10 + x, 10 + y) != kPlotGreen) continue;
            ++points;
            EXPECT_NEAR(x + y, 121, 2) << x << "," << y;
        }
    }
    EXPECT_GT(points, 50);
    // Off the diagonal the black plot and the guides, whose colour (32767 per component)
    // shows its low byte as GDI does.
    EXPECT_EQ(h.PixelAt(10 + 100, 10 + 30), Raster::kBlack);
    EXPECT_EQ(h.PixelAt(10 + 60, 10 + 40), Raster::kWhite);
}

TEST_F(PhaseFrameTest, ClickCyclesPlotTypesAndClearsTheGenerations) {
    FeedStereo(h, 2048, 0.5f);
    h.DrawOnce(scope);
    EXPECT_GT(*std::max_element(scope->GetAngleHold().begin(), scope->GetAngleHold().end()), 0.5f);
    const int expected[] = {KVLPhaseConfig::kXY, KVLPhaseConfig::kXYCentered, KVLPhaseConfig::kPolar,
                            KVLPhaseConfig::kXY};
    for (int type : expected) {
        scope->HandleMouse(Frame::kMouseDown, Point{5, 5});
        EXPECT_EQ(config->GetPlotType(), type);
        for (float v : scope->GetAngleHold()) ASSERT_EQ(v, -1.0f);
    }
    scope->HandleMouse(Frame::kMouseUp, Point{5, 5});
    EXPECT_EQ(config->GetPlotType(), KVLPhaseConfig::kXY);
}

TEST_F(PhaseFrameTest, ScopeSwitchMeansEnabledAtOneAndFollowsSettingsLoads) {
    BooleanController* controller = scope->GetScopeController();
    EXPECT_EQ(controller->GetValue(), 1);  // the default scope is on
    controller->SetValue(0);
    EXPECT_FALSE(config->GetPhaseScopeEnabled());
    // Disabled: full blocks are released unread and the display freezes.
    config->SetPhaseScopeEnabled(true, false);  // let the service capture one block
    FeedStereo(h, 2048, 0.5f);
    config->SetPhaseScopeEnabled(false, true);
    EXPECT_EQ(controller->GetValue(), 0);
    ASSERT_EQ(FullBlocks(), 1u);
    const std::vector<float> before = scope->GetAngleHold();
    h.DrawOnce(scope);
    EXPECT_EQ(FullBlocks(), 0u);
    EXPECT_EQ(scope->GetAngleHold(), before);

    // A settings load turns the scope on without a 'psEn' message: the switch follows, so
    // the next toggle turns it off.
    std::string text = metertest::WriteToText(*config, "KVLPhaseConfig");
    text = metertest::ReplaceAttribute(text, "mPhaseScopeEnabled", "true");
    metertest::ReadFromText(*config, "KVLPhaseConfig", text);
    ASSERT_TRUE(config->GetPhaseScopeEnabled());
    EXPECT_EQ(controller->GetValue(), 1);
    controller->SetValue(0);
    EXPECT_FALSE(config->GetPhaseScopeEnabled());
    controller->SetValue(1);
    EXPECT_TRUE(config->GetPhaseScopeEnabled());
}

// Each display mode of a mono signal whose samples alternate between the
// block's peak and half of it (auto gain makes them full and half scale): a
// few sampled pixels of the scope, local coordinates, and one snapshot each.
// The plot is 120 x 120: radius 59; polar points round (60, 74), polar bars
// and lines round (60, 69); full scale lands 59 - 43.07 from the centre.
TEST_F(PhaseFrameTest, SampledPixelsAndSnapshotOfEveryDisplayMode) {
    struct Sample {
        int x, y;
        bool lit;
    };
    struct Mode {
        const char* name;
        int plotType;
        const char* xyStyle;
        int polarStyle;
        int drawMode;
        std::vector<Sample> samples;
    };
    const Mode modes[] = {
        // The two levels on the rising diagonal, nothing between them.
        {"xy_points",
         0,
         "xysPoints",
         1,
         KavrelPhaseFrame::kXYPoints,
         {{119, 2, true}, {89, 31, true}, {104, 16, false}}},
        {"xy_lines", 0, "xysLines", 1, KavrelPhaseFrame::kXYLines, {{119, 2, true}, {89, 31, true}, {104, 16, true}}},
        // Centred: mono straight up.
        {"xy_centred",
         1,
         "xysPoints",
         1,
         KavrelPhaseFrame::kXYPoints,
         {{60, 2, true}, {60, 31, true}, {89, 31, false}}},
        // Points straight up from (60, 74): full scale at 58, half at 36;
        // nothing where the bars' centre would put them (53 and 31).
        {"polar_points",
         2,
         "xysPoints",
         0,
         KavrelPhaseFrame::kPolarPoints,
         {{60, 58, true}, {60, 36, true}, {60, 53, false}, {60, 31, false}}},
        // The mono bar from the rim (60, 10) to (60, 53); every other bin
        // holds next to nothing, so no other bar stands out of the rim but bin
        // 0's single pixel; nothing in the gap's skipped bins (straight down).
        {"polar_bars",
         2,
         "xysPoints",
         1,
         KavrelPhaseFrame::kPolarBars,
         {{60, 30, true}, {60, 60, false}, {119, 69, true}, {60, 106, false}}},
        // The line runs along the rim to the mono spike and on to the rim at
        // 5 pi/4 (19, 110; 6 pi/5 at (12, 103)), leaves the rim out between
        // there and 7 pi/4 (101, 110), and never crosses the middle.
        {"polar_lines",
         2,
         "xysPoints",
         2,
         KavrelPhaseFrame::kPolarLines,
         {{60, 53, true},
          {12, 103, true},
          {19, 110, true},
          {25, 116, false},
          {94, 116, false},
          {101, 110, true},
          {60, 84, false}}},
    };
    std::vector<float> mono(2048);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = i % 2 == 0 ? 0.5f : 0.25f;
    // Whether the newest generation's colour lies on the row y within a pixel of x.
    const auto litNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (h.PixelAt(10 + x + dx, 10 + y) == kPlotGreen) return true;
        }
        return false;
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        std::string text = metertest::WriteToText(*config, "KVLPhaseConfig");
        text = metertest::ReplaceAttribute(text, "mXYPlotStyle", m.xyStyle);
        metertest::ReadFromText(*config, "KVLPhaseConfig", text);
        config->SetPlotType(m.plotType, true);
        config->SetPolarPlotStyle(m.polarStyle, true);
        for (int i = 0; i < 2; ++i) {
            h.Feed(mono, mono);
            h.DrawOnce(scope);
        }
        EXPECT_EQ(scope->GetDrawMode(), m.drawMode);
        for (const Sample& s : m.samples) EXPECT_EQ(litNear(s.x, s.y), s.lit) << s.x << "," << s.y;
        std::string error;
        EXPECT_TRUE(h.root.WriteSnapshot(SnapshotPath(std::string("phase_scope_") + m.name + ".png"), &error)) << error;
    }
}

}  // namespace
