// The horizontal level meter's editor as a host opens it: the strips and the
// master alarm inside the global strip, the panel's parts in stereo and mono,
// the meter-type field wrapping both ways, the K-System table of the 581-pixel
// bars and its hold times, and a sine measured on the bars, the readouts and
// the alarms. Snapshots of each meter type family land in the build tree.

#include <gtest/gtest.h>

#include <cmath>

#include "HorzLevelMeterHarness.h"
#include "editions/common/EditionEditors.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "meters/level/LevelMeterAlarms.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/alarms/KVLMasterAlarmNotificationFrame.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

using HorzMeterTest::Harness;
using Config = KVLLevelMeterConfig;

constexpr int kPanelY = HorzLevelMeterEdition::kPanelY;

// Window points of the meter-type field's arrows (panel (12, 140), text 96 wide).
constexpr Point kTypeDown{12 + 96 + 5, kPanelY + 140 + 5};
constexpr Point kTypeUp{12 + 106 + 4, kPanelY + 140 + 5};

Rect BoundsIn(const Frame* frame) {
    const Point p = frame->GetPosition();
    const Point s = frame->GetSize();
    return Rect{p.x, p.y, p.x + s.x, p.y + s.y};
}

TEST(HorzMeterEditor, StripsStackAndTheMasterAlarmLiesInsideTheGlobalStrip) {
    Harness h;
    ASSERT_TRUE(h.Open());
    Frame* main = h.root.GetMainFrame()->GetChildren().front();
    const auto& strips = main->GetChildren();
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_NE(dynamic_cast<KVLHeaderFrame*>(strips[0]), nullptr);
    EXPECT_NE(dynamic_cast<KavrelHorMeterFrame*>(strips[1]), nullptr);
    auto* global = dynamic_cast<KVLGlobalFrame*>(strips[2]);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(BoundsIn(strips[0]), (Rect{0, 0, 701, 24}));
    EXPECT_EQ(BoundsIn(strips[1]), (Rect{0, 24, 701, 187}));
    EXPECT_EQ(BoundsIn(global), (Rect{0, 187, 701, 223}));

    KVLMasterAlarmFrame* master = h.First<KVLMasterAlarmFrame>();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetParent(), global);
    EXPECT_EQ(BoundsIn(master), (Rect{220, 1, 520, 35}));
    // Its lamp and selector stay inside it.
    EXPECT_LE(BoundsIn(master->GetTriggerSeverityButton()).right, 300);
    EXPECT_GE(BoundsIn(master->GetLamp()).top, 0);
    EXPECT_LE(BoundsIn(master->GetLamp()).bottom, 34);
    const auto* record = h.Alarms().FindAlarm(ValueNames::kMasterAlarm);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->params.memberNames, LevelMeterAlarmNames());
    for (const std::string& name : LevelMeterAlarmNames()) {
        EXPECT_NE(h.Alarms().FindAlarm(name), nullptr) << name;
    }
}

TEST(HorzMeterEditor, PanelPartsInStereoAndMono) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "stereo");
        Harness h(mono ? IOConfig{1, 1} : IOConfig{2, 2});
        ASSERT_TRUE(h.Open());
        KavrelHorMeterFrame* panel = h.Panel();
        ASSERT_NE(panel, nullptr);
        KVLMeterContainerFrame* container = panel->GetMeterContainer();
        EXPECT_EQ(BoundsIn(container), (Rect{9, 9, 697, 129}));
        EXPECT_EQ(container->GetLayout().barLength, 581);
        EXPECT_EQ(container->GetMeter(1)->IsVisibleFlagSet(), !mono);

        // One value display per row in mono, at the right channel's place.
        struct Display {
            int index;
            const char* name;
            int stereoX, monoX;
            bool right;
        };
        for (const Display& d : {Display{0, ValueNames::kLevHeadroomL, 241, 280, false},
                                 Display{1, ValueNames::kLevHeadroomR, 280, 280, true},
                                 Display{2, ValueNames::kLevFullScaleSamL, 523, 562, false},
                                 Display{3, ValueNames::kLevFullScaleSamR, 562, 562, true}}) {
            KVLAlarmedValueDispFrame* display = panel->GetValueDisplay(d.index);
            ASSERT_NE(display, nullptr);
            EXPECT_EQ(display->GetAlarmName(), d.name);
            EXPECT_EQ(display->GetPosition(), (Point{mono ? d.monoX : d.stereoX, 140})) << d.name;
            const bool shown = !(mono && d.right);
            EXPECT_EQ(display->IsVisibleFlagSet(), shown) << d.name;
            EXPECT_EQ(display->IsEnabled(), shown) << d.name;
        }
        std::vector<Point> thresholds;
        for (KVLAlarmTHDispFrame* t : h.Frames<KVLAlarmTHDispFrame>()) thresholds.push_back(t->GetPosition());
        EXPECT_EQ(thresholds, (std::vector<Point>{{351, 140}, {633, 140}}));
        std::vector<Point> severities;
        for (KVLAlarmSeverityButton* b : h.Frames<KVLAlarmSeverityButton>()) {
            if (b->GetParent() == panel) severities.push_back(b->GetPosition());
        }
        EXPECT_EQ(severities, (std::vector<Point>{{323, 140}, {605, 140}}));
        EXPECT_EQ(panel->GetMeterTypeField()->GetPosition(), (Point{12, 140}));

        // Mono covers the skin above the overload severity button.
        KVLFillFrame* fill = h.First<KVLFillFrame>();
        EXPECT_EQ(fill != nullptr, mono);
        if (fill != nullptr) {
            EXPECT_EQ(BoundsIn(fill), (Rect{679, 7, 692, 9}));
        }
    }
}

TEST(HorzMeterEditor, MeterTypeFieldWrapsBothWaysAndTheMetersFollow) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KavrelHorMeterFrame* panel = h.Panel();
    KVLMeterContainerFrame* container = panel->GetMeterContainer();
    EXPECT_EQ(panel->GetMeterTypeText(), "Log");

    h.Click(kTypeDown.x, kTypeDown.y);
    EXPECT_EQ(h.Config().GetMeterType(), Config::kDigitalPPM);
    EXPECT_EQ(panel->GetMeterTypeText(), "Digital PPM");
    h.Click(kTypeUp.x, kTypeUp.y);
    EXPECT_EQ(h.Config().GetMeterType(), Config::kLog);
    EXPECT_EQ(panel->GetMeterTypeText(), "Log");

    // Each step up shows the next name; the container rebuilds its meters:
    // only the Log and Linear types put the peak level on the main bars.
    const char* names[] = {"Linear", "K-20/RMS", "K-14/RMS", "K-12/RMS", "Digital PPM", "Log"};
    for (int step = 0; step < 6; ++step) {
        h.Click(kTypeUp.x, kTypeUp.y);
        const int32_t type = (step + 1) % 6;
        EXPECT_EQ(h.Config().GetMeterType(), type);
        EXPECT_EQ(panel->GetMeterTypeText(), names[step]);
        const bool peakMain = type == Config::kLog || type == Config::kLinear;
        EXPECT_EQ(container->GetRmsMeterRange().first, peakMain ? 2 : 0) << names[step];
    }
    EXPECT_EQ(KVLLevelMeterConfig::StepMeterType(5, 1), 0);
    EXPECT_EQ(KVLLevelMeterConfig::StepMeterType(0, -1), 5);
    EXPECT_EQ(KVLLevelMeterConfig::StepMeterType(2, 1), 3);

    // A change from elsewhere (a settings load, another view) reaches the field.
    h.Config().SetMeterType(Config::kK14, true);
    EXPECT_EQ(panel->GetMeterTypeText(), "K-14/RMS");
}

// The settings hold the level service's object and nothing of the dummy
// service; loading them into an open editor brings the saved type back to
// the field and the meters.
TEST(HorzMeterEditor, SettingsWithoutTheDummyServiceLoadIntoTheOpenEditor) {
    std::string saved;
    {
        Harness source;
        source.Config().SetMeterType(Config::kK12, false);
        source.core->SaveSettingsToString(saved);
    }
    EXPECT_NE(saved.find("KavrelLevelService"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("DummyService"), std::string::npos) << saved;

    Harness h;
    ASSERT_TRUE(h.Open());
    h.core->LoadSettings(saved);
    h.Tick();
    EXPECT_EQ(h.Config().GetMeterType(), Config::kK12);
    EXPECT_EQ(h.Panel()->GetMeterTypeText(), "K-12/RMS");
    EXPECT_EQ(h.Panel()->GetMeterContainer()->GetRmsMeterRange().first, 0);
    EXPECT_TRUE(h.errors.mErrors.empty());
}

TEST(HorzMeterEditor, KSystemTableOfTheLongBars) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLMeterContainerFrame* container = h.Panel()->GetMeterContainer();
    h.Config().SetMeterType(Config::kK20, true);
    DualLevelAudioMeter* meter = container->GetMeter(0);
    // The 581-pixel table: -90 at 0, -80 at 21, -60 at 101, the top at 581.
    struct Point2 {
        float level;
        int position;
    };
    for (const Point2& p : {Point2{-90.0f, 0}, Point2{-80.0f, 21}, Point2{-60.0f, 101}, Point2{-20.0f, 421},
                            Point2{0.0f, 581}, Point2{-120.0f, 0}}) {
        EXPECT_EQ(meter->LevelToPosition(p.level), p.position) << p.level;
    }
    // A sine of peak 0.1 (-20 dBFS, its RMS shown as high as its peak)
    // stands at 0 on the K-20 scale.
    h.Play(0.1f, 0.1f, 40);
    EXPECT_NEAR(meter->GetLevel(0), -20.0f, 0.3f);
}

// A K-System meter holds its peak 10 s (600 ticks) or for ever.
TEST(HorzMeterEditor, KSystemHoldTimes) {
    for (const float holdTime : {10.0f, -1.0f}) {
        SCOPED_TRACE(holdTime);
        Harness h;
        ASSERT_TRUE(h.Open());
        h.Config().SetMeterType(Config::kK20, true);
        h.Config().SetPeakHoldTime(holdTime, true);
        DualLevelAudioMeter* meter = h.Panel()->GetMeterContainer()->GetMeter(0);
        h.Play(0.5f, 0.5f, 30);
        const float held = meter->GetHoldLevel(0);
        EXPECT_GT(held, -30.0f);
        h.Play(0.0f, 0.0f, 560);
        EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), held);
        h.Play(0.0f, 0.0f, 120);
        if (holdTime > 0.0f) {
            EXPECT_LT(meter->GetHoldLevel(0), held);
        } else {
            EXPECT_FLOAT_EQ(meter->GetHoldLevel(0), held);
        }
    }
}

TEST(HorzMeterEditor, SineIsMeasuredOnTheBarsReadoutsAndAlarms) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLMeterContainerFrame* container = h.Panel()->GetMeterContainer();
    // Left at half scale (-6.02 dB peak), right at a quarter (-12.04 dB);
    // the meters take levels below the top of the scale.
    h.Play(0.5f, 0.25f, 60);
    const float top = h.Config().GetMaxLevel();
    EXPECT_NEAR(container->GetMeter(0)->GetLevel(0), -6.02f - top, 0.1f);
    EXPECT_NEAR(container->GetMeter(1)->GetLevel(0), -12.04f - top, 0.1f);
    EXPECT_EQ(container->GetHoldText(0)->GetText(), "-6.02");
    EXPECT_EQ(container->GetHoldText(1)->GetText(), "-12.0");  // five characters
    // The headroom alarms carry the distance to full scale.
    EXPECT_NEAR(h.Alarms().FindAlarm(ValueNames::kLevHeadroomL)->currentValue, 6.02f, 0.1f);
    EXPECT_NEAR(h.Alarms().FindAlarm(ValueNames::kLevHeadroomR)->currentValue, 12.04f, 0.1f);
    EXPECT_EQ(h.Panel()->GetValueDisplay(0)->GetText(), "+6.02");
    // The bar's end on screen: coloured before it, black after it.
    const Point meter = container->GetMeter(0)->GetPosition();
    const int end = 9 + meter.x + container->GetMeter(0)->LevelToPosition(container->GetMeter(0)->GetLevel(0));
    const int y = kPanelY + 9 + meter.y + container->GetMeter(0)->GetSize().y / 2;
    EXPECT_NE(h.PixelAt(end - 3, y), Raster::kBlack);
    EXPECT_EQ(h.PixelAt(end + 3, y), Raster::kBlack);
}

TEST(HorzMeterEditor, SnapshotsOfEachMeterTypeFamily) {
    struct Shot {
        int32_t type;
        const char* name;
    };
    for (const bool mono : {false, true}) {
        Harness h(mono ? IOConfig{1, 1} : IOConfig{2, 2});
        ASSERT_TRUE(h.Open());
        for (const Shot& s : {Shot{Config::kLog, "log"}, Shot{Config::kK20, "k20"}, Shot{Config::kDigitalPPM, "ppm"}}) {
            h.Config().SetMeterType(s.type, true);
            h.Play(0.5f, 0.25f, 60);
            h.Snapshot(std::string("horz_level_meter_editor_") + (mono ? "mono_" : "stereo_") + s.name + ".png");
        }
    }
}

}  // namespace
