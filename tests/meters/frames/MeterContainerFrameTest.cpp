// The level-meter panel: bars for known levels, holds and their readouts, lamps and
// alarms, the configuration's rebuilds, mono, and snapshots of both layouts.
#include "meters/level/KVLMeterContainerFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/AudioOverloadIndicator.h"
#include "meters/frames/MeterFrameHarness.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/MeterScaleFrame.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmSeverityButton.h"

namespace {

using meterframes::Constant;
using meterframes::MeterFrameHarness;

// Picture id under which the container's background panel is registered.
constexpr std::uint16_t kPanelPictureId = 9104;

// Keeps only the low byte of each 16-bit component, for example 0xD9D9 becomes 0xD9, to compare
// with raster pixels.
Raster::Pixel ToPixel(const HVWCanvas::ColorSpec& c) {
    return Raster::MakePixel(static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                             static_cast<std::uint8_t>(c.blue));
}

// The panel the container draws its background from: plain, a shade lighter than the editor.
void RegisterPanelPicture() {
    // A 720 by 560 picture filled with one colour, so any pixel the container does not draw reads
    // as that colour.
    Raster::PictureRegistry::Instance().Register(kPanelPictureId, 720, 560, [](Raster::Canvas& c) {
        c.FillBox(Raster::Box{0, 0, 720, 560}, 0x33373D);
    });
}

// Builds a harness sized to the orientation, the panel reference and the container at window
// offset (10, 10), then paints once so pixel reads see a first frame.
struct ContainerEditor {
    ContainerEditor(IOConfig io, bool vertical)
        : h(io, vertical ? Rect{0, 0, 140, 344} : Rect{0, 0, 708, 140}), panel(&h.root, kPanelPictureId) {
        // Config and alarm manager come from the live services; the container registers its alarms
        // with this manager when it is built.
        config = h.Service<KavrelLevelService>().GetConfig();
        alarms = h.core->GetAlarmManager();
        container =
            vertical ? new KVLMeterContainerFrame(h.core.get(), h.Main(), 10, 10, 120, 324, panel.GetWorld(), 289, 25)
                     : new KVLMeterContainerFrame(h.core.get(), h.Main(), 10, 10, 688, 120, panel.GetWorld(), 9, 9);
        h.root.Paint();
    }
    // Window position of a point of the container's own coordinates.
    Raster::Pixel At(int x, int y) { return h.PixelAt(10 + x, 10 + y); }
    // Container-relative rectangle with exclusive right and bottom edges, taken from the meter's
    // position and size.
    Rect MeterRect(int i) {
        const Point p = container->GetMeter(i)->GetPosition();
        const Point s = container->GetMeter(i)->GetSize();
        return Rect{p.x, p.y, p.x + s.x, p.y + s.y};
    }

    MeterFrameHarness h;
    PixMapRef panel;
    KVLLevelMeterConfig* config = nullptr;
    KVLAlarmManager* alarms = nullptr;
    KVLMeterContainerFrame* container = nullptr;
};

class MeterContainerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPanelPicture(); }
};

// Three alarms per kind (left, right and a group), for full-scale samples, headroom and overload.
TEST_F(MeterContainerTest, RegistersTheNineAlarmsAndPlacesItsPartsVertically) {
    ContainerEditor e(IOConfig{2, 2}, true);
    struct Alarm {
        const char* name;
        float threshold;
        int severity;
        bool group;
    };
    const Alarm expected[] = {
        {ValueNames::kLevFullScaleSamL, 5, 3, false},    {ValueNames::kLevFullScaleSamR, 5, 3, false},
        {ValueNames::kLevFullScaleSamGroup, 0, 3, true}, {ValueNames::kLevHeadroomL, 3, 1, false},
        {ValueNames::kLevHeadroomR, 3, 1, false},        {ValueNames::kLevHeadroomGroup, 0, 3, true},
        {ValueNames::kLevOverloadL, 0, 3, false},        {ValueNames::kLevOverloadR, 0, 3, false},
        {ValueNames::kLevOverloadGroup, 0, 3, true}};
    for (const Alarm& a : expected) {
        const KVLAlarmManager::AlarmInfo* info = e.alarms->FindAlarm(a.name);
        ASSERT_NE(info, nullptr) << a.name;
        EXPECT_EQ(info->IsGroup(), a.group) << a.name;
        EXPECT_EQ(info->params.severity, a.severity) << a.name;
        if (!a.group) {
            EXPECT_EQ(info->params.threshold, a.threshold) << a.name;
        }
    }
    // Headroom triggers when the value falls below its threshold, and its reset value is 200.
    EXPECT_EQ(e.alarms->FindAlarm(ValueNames::kLevHeadroomL)->params.compareMode, KVLAlarmManager::kLess);
    EXPECT_EQ(e.alarms->FindAlarm(ValueNames::kLevHeadroomL)->params.resetValue, 200.0f);
    EXPECT_EQ(e.alarms->FindAlarm(ValueNames::kLevOverloadGroup)->params.groupMode, KVLAlarmManager::kGroupAny);

    // Content offset (-9, -6): meter 0 at content (27, 24) to (47, 299).
    const Rect meter0 = e.MeterRect(0);
    // Content offset (-9, -6) applied to (27, 24)-(47, 299) gives (18, 18)-(38, 293): a 20 by 275
    // meter.
    EXPECT_EQ(meter0.left, 18);
    EXPECT_EQ(meter0.top, 18);
    EXPECT_EQ(meter0.right, 38);
    EXPECT_EQ(meter0.bottom, 293);
    EXPECT_EQ(e.container->GetScale()->GetPosition().x, 39);
    EXPECT_EQ(e.container->GetScale()->GetSize().y, 275);
    // The hold readout sits 27 pixels above the container's bottom edge of 324.
    EXPECT_EQ(e.container->GetHoldText(0)->GetPosition().y, 324 - 27);
    EXPECT_EQ(e.container->GetSeverityButton()->GetPosition().x, 55);
    EXPECT_EQ(e.container->GetSkinColor(KVLMeterContainerFrame::kReadoutHighlight).green & 0xFF, 176);
    // Outlines one pixel outside the meters, in the outline colour.
    EXPECT_EQ(e.At(meter0.left - 1, 100), 0x444444u);
    // Because right is exclusive, this is the first column past the meter, where the outline lies.
    EXPECT_EQ(e.At(meter0.right, 100), 0x444444u);
}

TEST_F(MeterContainerTest, BarsShowKnownLevelsAndTheReadoutsTheirHolds) {
    ContainerEditor e(IOConfig{2, 2}, true);
    // Log preset, maxLevel 6, separate meters: a constant 0.5 (-6.02 dBFS) reaches the
    // meter as -12.02 below the top.
    e.h.Feed(Constant(4096, 0.5f), Constant(4096, 0.25f));
    e.h.Ticks(1);
    EXPECT_NEAR(e.container->GetLevelsDb()[0], -6.0206f, 1e-3f);
    DualLevelAudioMeter* left = e.container->GetMeter(0);
    EXPECT_NEAR(left->GetLevel(0), -12.0206f, 1e-3f);
    EXPECT_NEAR(e.container->GetMeter(1)->GetLevel(0), -18.0412f, 1e-3f);
    e.h.root.Paint();

    const Rect r = e.MeterRect(0);
    // The bar's top row is the meter's bottom edge minus the bar length for the current level.
    const int top = r.bottom - left->LevelToPosition(left->GetLevel(0));
    const int x = (r.left + r.right) / 2;
    // The bar: caution colour at its top (between -18 and -12 below the top), normal colour
    // at its foot, black above it.
    EXPECT_EQ(e.At(x, top + 2), ToPixel(e.config->GetColor(1)));
    EXPECT_EQ(e.At(x, r.bottom - 2), ToPixel(e.config->GetColor(0)));
    EXPECT_EQ(e.At(x, top - 3), Raster::kBlack);
    EXPECT_EQ(top, r.bottom - 168);  // the 0.05 log curve over 275 pixels

    // The hold readouts update only after more ticks and show dBFS: -6.02, and -12.0 with one
    // decimal at magnitude 10 or more.
    e.h.Ticks(6);
    EXPECT_EQ(e.container->GetHoldText(0)->GetText(), "-6.02");
    EXPECT_EQ(e.container->GetHoldText(1)->GetText(), "-12.0");

    // A press on a readout resets the holds and highlights the readouts for 15 ticks.
    StaticTextPMFrame* text = e.container->GetHoldText(2);
    // Presses the third readout; any readout resets all holds.
    const Point p = text->LocalToGlobal(3, 3);
    e.h.root.MouseDown(p.x, p.y);
    e.h.root.MouseUp(p);
    EXPECT_LT(left->GetHoldLevel(0), -900.0f);
    EXPECT_TRUE(e.container->HasTimer(KVLMeterContainerFrame::kHighlightTimer));
    auto highlighted = [&e]() {
        int orange = 0;
        for (int i = 0; i < 4; ++i) {
            const Point at = e.container->GetHoldText(i)->LocalToGlobal(0, 0);
            for (int y = at.y; y < at.y + 11; ++y) {
                for (int x = at.x; x < at.x + 34; ++x) {
                    const Raster::Pixel px = e.h.PixelAt(x, y);
                    orange += Raster::RedOf(px) > 200 && Raster::GreenOf(px) > 100 && Raster::GreenOf(px) < 190 &&
                              Raster::BlueOf(px) < 60;
                }
            }
        }
        return orange > 0;
    };
    e.h.Ticks(6);
    EXPECT_TRUE(highlighted());
    // The readouts show the holds rebuilt from the current levels.
    EXPECT_EQ(e.container->GetHoldText(0)->GetText(), e.container->FormatHoldValue(left->GetHoldLevel(0) + 6.0f));
    e.h.Snapshot("meter_container_vertical_stereo.png");
    // 6 + 10 ticks pass the 15-tick highlight, so the timer is gone and the orange highlight is
    // cleared.
    e.h.Ticks(10);
    EXPECT_FALSE(e.container->HasTimer(KVLMeterContainerFrame::kHighlightTimer));
    EXPECT_FALSE(highlighted());
}

TEST_F(MeterContainerTest, MetersFallWhenTheServiceStopsPublishing) {
    ContainerEditor e(IOConfig{2, 2}, true);
    e.h.Feed(Constant(4096, 0.5f), Constant(4096, 0.5f));
    e.h.Ticks(10);
    EXPECT_NEAR(e.container->GetLevelsDb()[0], -6.0206f, 1e-3f);
    // With no new audio published for ten ticks, every level slot, including index 3, drops to the
    // -1000 floor.
    e.h.Ticks(10);
    EXPECT_EQ(e.container->GetLevelsDb()[0], -1000.0f);
    EXPECT_EQ(e.container->GetLevelsDb()[3], -1000.0f);
}

TEST_F(MeterContainerTest, OverloadLightsTheLampOnceAndItsAlarmClearsIt) {
    ContainerEditor e(IOConfig{2, 2}, true);
    // A sample of exactly 1.0 reads 0 dB and does not light the lamp; only a sample above 1.0
    // does.
    e.h.Feed(Constant(4410, 1.0f), Constant(4410, 0.5f));
    e.h.Ticks(1);
    EXPECT_EQ(e.container->GetLevelsDb()[0], 0.0f);
    EXPECT_FALSE(e.container->GetIndicator(0)->IsLit());
    e.h.Feed(Constant(4410, 1.0001f), Constant(4410, 0.5f));
    e.h.Ticks(1);
    // Only the left lamp lights, because the right channel stays at 0.5.
    EXPECT_TRUE(e.container->GetIndicator(0)->IsLit());
    EXPECT_FALSE(e.container->GetIndicator(1)->IsLit());
    const KVLAlarmManager::AlarmInfo* overload = e.alarms->FindAlarm(ValueNames::kLevOverloadL);
    EXPECT_EQ(overload->currentValue, 1.0f);
    EXPECT_TRUE(overload->triggered);
    e.h.root.Paint();
    const Point lamp = e.container->GetIndicator(0)->GetPosition();
    EXPECT_EQ(e.At(lamp.x + 3, lamp.y + 2), ToPixel(e.config->GetColor(3)));

    // Resetting the overload alarm also turns the lamp off.
    e.alarms->ResetAlarm(ValueNames::kLevOverloadL);
    EXPECT_FALSE(e.container->GetIndicator(0)->IsLit());

    // Headroom and full-scale runs reach their alarms every 30 ticks; a reset of the
    // headroom alarm resets the service's headroom.
    e.h.Ticks(30);
    // Left headroom is about 0 dB after the 1.0001 samples, and at least 4410 full-scale samples
    // have been counted.
    EXPECT_NEAR(e.alarms->FindAlarm(ValueNames::kLevHeadroomL)->currentValue, 0.0f, 0.011f);
    EXPECT_GE(e.alarms->FindAlarm(ValueNames::kLevFullScaleSamL)->currentValue, 4410.0f);
    e.alarms->ResetAlarm(ValueNames::kLevHeadroomL);
    // Resetting the left headroom alarm resets only the left headroom in the service; the right
    // keeps 6.02 dB, from 0.5.
    EXPECT_GT(e.h.Service<KavrelLevelService>().GetHeadroom(0), 100.0);
    EXPECT_NEAR(e.h.Service<KavrelLevelService>().GetHeadroom(1), 6.02, 0.01);

    // A threshold change that leaves the left headroom alarm untriggered resets the
    // service's reading, as a reset of the alarm does.
    e.h.Feed(Constant(4410, 0.9f), Constant(4410, 0.5f));
    e.h.Ticks(30);
    ASSERT_TRUE(e.alarms->FindAlarm(ValueNames::kLevHeadroomL)->triggered);
    // Against -20 the headroom is no longer less than the threshold, so the alarm clears and the
    // service's reading is reset.
    e.alarms->SetAlarmThreshold(ValueNames::kLevHeadroomL, -20.0f);
    EXPECT_FALSE(e.alarms->FindAlarm(ValueNames::kLevHeadroomL)->triggered);
    EXPECT_GT(e.h.Service<KavrelLevelService>().GetHeadroom(0), 100.0);
}

TEST_F(MeterContainerTest, HoldReadoutFormat) {
    ContainerEditor e(IOConfig{2, 2}, true);
    struct Case {
        float value;
        const char* text;
    };
    // Five characters with a sign or a leading space. Below magnitude 10 there are two decimals,
    // from 10 up one decimal. Values near zero print " 0.00". -80.5, -1000 and NaN print dashes.
    const Case cases[] = {{-3.2719f, "-3.27"}, {1.5f, "+1.50"},     {-12.34f, "-12.3"}, {0.0f, " 0.00"},
                          {0.004f, " 0.00"},   {-0.009f, " 0.00"},  {12.0f, "+12.0"},   {-74.0f, "-74.0"},
                          {-80.5f, "-----"},   {-1000.0f, "-----"}, {NAN, "-----"}};
    for (const Case& c : cases) EXPECT_EQ(e.container->FormatHoldValue(c.value), c.text) << c.value;
}

TEST_F(MeterContainerTest, ConfigurationChangesRebuildTheMeters) {
    ContainerEditor e(IOConfig{2, 2}, true);
    // Default Log layout: peak meters from index 0, RMS meters from index 2.
    auto peak = e.container->GetPeakMeterRange();
    EXPECT_EQ(peak.first, 0);
    EXPECT_EQ(e.container->GetRmsMeterRange().first, 2);
    // K-20: integrated meters, RMS main: the secondary meters draw only their background.
    e.config->SetMeterType(KVLLevelMeterConfig::kK20, true);
    EXPECT_EQ(e.container->GetRmsMeterRange().first, 0);
    EXPECT_FALSE(e.container->GetMeter(2)->IsEnabled());
    EXPECT_TRUE(e.container->IsVisibleFlagSet());
    e.h.Feed(Constant(4096, 0.1f), Constant(4096, 0.1f));  // -20 dBFS: 0 on the K-20 scale
    e.h.Ticks(1);
    EXPECT_NEAR(e.container->GetMeter(0)->GetLevel(0), -20.0f, 1e-3f);
    // The 275-pixel K-System table: -20 dBFS at 35 + 240 x 40 / 60 pixels, -90 at 0.
    EXPECT_EQ(e.container->GetMeter(0)->LevelToPosition(-20.0f), 195);
    EXPECT_EQ(e.container->GetMeter(0)->LevelToPosition(-90.0f), 0);
    e.h.Snapshot("meter_container_vertical_k20.png");

    // Parity on the Log type: an RMS 3 dB up, never above the peak.
    e.config->SetMeterType(KVLLevelMeterConfig::kLog, true);
    e.config->SetPeakRMSParity(true, true);
    std::vector<float> square(4096);
    // A ±0.5 square wave has RMS equal to its peak. Adding 3 dB would exceed the peak, so the RMS
    // meter is capped at the peak meter's level.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 10) % 2 == 0 ? 0.5f : -0.5f;
    e.h.Feed(square, square);
    e.h.Ticks(1);
    EXPECT_NEAR(e.container->GetMeter(2)->GetLevel(0), e.container->GetMeter(0)->GetLevel(0), 1e-3f);

    // A sample-rate change rebuilds the meters: at once on the editor's thread, at the next
    // tick when a host announces it on another thread.
    e.config->SetMeterType(KVLLevelMeterConfig::kK20, false);
    e.h.core->SetSampleRate(48000.0f);
    e.config->SetMeterType(KVLLevelMeterConfig::kLog, false);
    // A rate change from another thread defers the rebuild: the K-20 position stays until the next
    // tick applies the Log setting.
    std::thread([&e]() { e.h.core->SetSampleRate(88200.0f); }).join();
    EXPECT_EQ(e.container->GetMeter(0)->LevelToPosition(-20.0f), 195);
    e.h.Ticks(1);
    const int logPosition = e.container->GetMeter(0)->LevelToPosition(-20.0f);
    EXPECT_NE(logPosition, 195);
    e.config->SetMeterType(KVLLevelMeterConfig::kK20, false);
    // Back on the editor's thread, the rebuild is immediate again and gives the K-20 position.
    e.h.core->SetSampleRate(96000.0f);
    EXPECT_EQ(e.container->GetMeter(0)->LevelToPosition(-20.0f), 195);
}

TEST_F(MeterContainerTest, MonoShowsTheLeftChannelOnly) {
    ContainerEditor e(IOConfig{1, 1}, true);
    for (int i : {1, 3}) {
        EXPECT_FALSE(e.container->GetMeter(i)->IsVisibleFlagSet());
        EXPECT_FALSE(e.container->GetHoldText(i)->IsVisibleFlagSet());
    }
    EXPECT_FALSE(e.container->GetIndicator(1)->IsVisibleFlagSet());
    // Mono centres meter 0: offset 33 plus content 27 minus 9 gives 51, and the severity button
    // moves to x 0.
    EXPECT_EQ(e.container->GetMeter(0)->GetPosition().x, 33 + 27 - 9);
    EXPECT_EQ(e.container->GetSeverityButton()->GetPosition().x, 0);
    e.h.Feed(Constant(4096, 0.5f), Constant(4096, 0.0f));
    e.h.Ticks(7);
    EXPECT_EQ(e.container->GetHoldText(0)->GetText(), "-6.02");
    // The hidden right readout stays empty.
    EXPECT_EQ(e.container->GetHoldText(1)->GetText(), "");
    e.h.Snapshot("meter_container_vertical_mono.png");
}

TEST_F(MeterContainerTest, HorizontalLayoutsStereoAndMono) {
    for (const IOConfig io : {IOConfig{2, 2}, IOConfig{1, 1}}) {
        ContainerEditor e(io, false);
        const bool stereo = io.inputs == 2;
        // Content offset (-9, -9): meter 0 from (93, off + 27) to (674, off + 47).
        const Rect meter0 = e.MeterRect(0);
        // Content offset -9: meter 0 spans 84 to 665 across. Mono moves it down by 33.
        EXPECT_EQ(meter0.left, 84);
        EXPECT_EQ(meter0.right, 665);
        EXPECT_EQ(meter0.top, (stereo ? 0 : 33) + 18);
        EXPECT_EQ(e.container->GetIndicator(0)->GetSize().y, 34);
        e.h.Feed(Constant(4096, 0.7f), Constant(4096, 0.35f));
        e.h.Ticks(7);
        DualLevelAudioMeter* left = e.container->GetMeter(0);

        const int end = meter0.left + left->LevelToPosition(left->GetLevel(0));
        const int y = (meter0.top + meter0.bottom) / 2;
        // 0.7 is about -3.1 dBFS, which the bar's end shows in the warning colour, with black just
        // beyond it.
        EXPECT_EQ(e.At(end - 2, y), ToPixel(e.config->GetColor(2)));  // -3 dBFS: the warning segment
        EXPECT_EQ(e.At(end + 3, y), Raster::kBlack);
        // The outline around the first readout.
        const Point hold = e.container->GetHoldText(0)->GetPosition();
        // The outline column sits one pixel left of the first readout.
        EXPECT_EQ(e.At(hold.x - 1, hold.y + 3), 0x444444u);
        e.h.Snapshot(stereo ? "meter_container_horizontal_stereo.png" : "meter_container_horizontal_mono.png");
    }
}

}  // namespace
