// The master alarm: its registration, the strip's geometry and drawing, the
// stretched lamp for each highest member severity, the trigger-severity
// selector, lamp clicks, and the host's reset parameter reaching it.

#include <gtest/gtest.h>

#include "framework/controls/PixMapButton.h"
#include "product/AlarmTestSupport.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/alarms/KVLMasterAlarmNotificationFrame.h"
#include "product/alarms/MasterAlarm.h"
#include "product/editor/ProductEditorHarness.h"

namespace {

using AlarmTest::Params;
using ProductEditorTest::ControlPixel;
using ProductEditorTest::Harness;

// RegisterMembers gives these severities 1 to 4, each with threshold 10 and kGreater, so Trigger's
// 50 sets each one off.
const char* const kLow = "test.low";    // severity 1
const char* const kMid = "test.mid";    // severity 2
const char* const kHigh = "test.high";  // severity 3
const char* const kSub = "test.sub";    // severity 4 (sub-alarm)
// Name under which Master() looks up the master group.
const char* const kMaster = ValueNames::kMasterAlarm;

class MasterAlarmTest : public ::testing::Test {
protected:
    void RegisterMembers() {
        h.Alarms().RegisterAlarm(kLow, Params(0, 100, 10, KVLAlarmManager::kGreater, 1));
        h.Alarms().RegisterAlarm(kMid, Params(0, 100, 10, KVLAlarmManager::kGreater, 2));
        h.Alarms().RegisterAlarm(kHigh, Params(0, 100, 10, KVLAlarmManager::kGreater, 3));
        h.Alarms().RegisterAlarm(kSub, Params(0, 100, 10, KVLAlarmManager::kGreater, 4));
    }
    // A standard strip across the editor at y 60: insets 30 and 10.
    void OpenStrip(int height = 0) {
        RegisterMembers();
        ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
            // Height 0 asks for the standard height. The strip spans the 300-wide editor at y 60,
            // which every probe adds to its y.
            strip = new KVLMasterAlarmFrame(core, main, 0, 60, 300, {kLow, kMid, kHigh, kSub}, height, 30, 10);
        }));
    }
    void Trigger(const char* name) { h.Alarms().UpdateAlarmValue(name, 50.0f, false, true); }
    const KVLAlarmManager::AlarmInfo& Master() { return *h.Alarms().FindAlarm(kMaster); }
    // Whether the lamp's left cap shows the row of look L.
    bool LampShows(int look) {
        // Paints first so the lamp shows the latest alarm state. It then compares the lamp's 8 by
        // 21 left cap with the picture's rows for that look; the looks are 23 rows apart from y
        // 398, so look 2 starts at 444.
        h.Paint();
        const Point lamp = strip->GetLamp()->GetPosition();
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (h.PixelAt(lamp.x + x, 60 + lamp.y + y) != ControlPixel(2 + x, 398 + 23 * look + y)) return false;
            }
        }
        return true;
    }

    Harness h;
    KVLMasterAlarmFrame* strip = nullptr;
};

TEST_F(MasterAlarmTest, RegistrationMakesAnAnyMemberGroupAndKeepsTheFirstMembers) {
    // The second registration is ignored, so the master keeps kLow and kMid, not kHigh. Any member
    // at or above severity 1 sets it off; its own severity is 3 and its threshold 1.
    RegisterMasterAlarm(&h.Alarms(), {kLow, kMid});
    RegisterMasterAlarm(&h.Alarms(), {kHigh});
    const KVLAlarmManager::AlarmInfo& master = Master();
    EXPECT_EQ(master.params.memberNames, (std::vector<std::string>{kLow, kMid}));
    EXPECT_EQ(master.params.groupMode, KVLAlarmManager::kGroupAny);
    EXPECT_EQ(master.params.groupTriggerSeverity, 1);
    EXPECT_EQ(master.params.severity, 3);
    EXPECT_EQ(master.params.threshold, 1.0f);
    EXPECT_FALSE(master.params.absolute);
}

TEST_F(MasterAlarmTest, StripGeometryFollowsItsHeight) {
    struct Case {
        int height;
        int frameHeight;
        int lampY;
        int buttonY;
        int sourceY;
    };
    // Height 0 gives the standard 41; 45 and 38 are taken as given. The button stays 5 below the
    // lamp, and the source y falls as the lamp y rises, keeping their sum at 292.
    for (const Case& c : {Case{0, 41, 10, 15, 282}, Case{45, 45, 12, 17, 280}, Case{38, 38, 9, 14, 283}}) {
        Harness local;
        KVLMasterAlarmFrame* frame = nullptr;
        ASSERT_TRUE(local.Open([&](Kavrel* core, KavrelMainFrame* main) {
            frame = new KVLMasterAlarmFrame(core, main, 0, 0, 300, {kLow}, c.height, 30, 10);
        }));
        EXPECT_EQ(frame->GetSize(), (Point{300, c.frameHeight})) << c.height;
        // With insets 30 and 10 the lamp starts at 39 and is 300 - 39 - 59 = 202 wide. The
        // selector sits at 300 - 10 - 37 = 253.
        EXPECT_EQ(frame->GetLamp()->GetPosition(), (Point{39, c.lampY})) << c.height;
        EXPECT_EQ(frame->GetLamp()->GetSize(), (Point{300 - 39 - 59, 21}));
        EXPECT_EQ(frame->GetTriggerSeverityButton()->GetPosition(), (Point{300 - 10 - 37, c.buttonY}));
        EXPECT_EQ(frame->GetTriggerSeverityButton()->GetSize(), (Point{28, 8}));
        EXPECT_EQ(frame->GetSource(), (Point{61, c.sourceY})) << c.height;
        // The fill, and the side edges only at the standard height.
        const Raster::Pixel edge = c.frameHeight == 41 ? ControlPixel(0, 322) : ControlPixel(6, 325);
        EXPECT_EQ(local.PixelAt(0, 20), edge);
        EXPECT_EQ(local.PixelAt(299, 20), edge);
        EXPECT_EQ(local.PixelAt(10, 0), ControlPixel(6, 325)) << "no top line";
        EXPECT_EQ(local.PixelAt(10, c.frameHeight - 1), ControlPixel(6, 325)) << "no bottom line";
        EXPECT_EQ(local.PixelAt(10, 20), ControlPixel(6, 325));
    }
}

TEST_F(MasterAlarmTest, LampShowsTheHighestTriggeredMemberAtOrAboveTheTriggerSeverity) {
    OpenStrip();
    // Look 0 while nothing is triggered. With mid (2) and high (3) both triggered the lamp takes
    // the highest, 3, and drops to 2 once high is reset.
    EXPECT_TRUE(LampShows(0));
    Trigger(kMid);
    Trigger(kHigh);
    EXPECT_TRUE(Master().triggered);
    EXPECT_TRUE(LampShows(3)) << "red";
    h.Snapshot("master_alarm_strip.png");
    h.Alarms().ResetAlarm(kHigh);
    EXPECT_TRUE(LampShows(2)) << "yellow after the red member's reset";
    h.Alarms().ResetAlarm(kMid);
    EXPECT_TRUE(LampShows(0));

    // Members below the trigger severity, and sub-alarms, never count.
    strip->GetTriggerSeverityButton()->SetValue(3);
    EXPECT_EQ(Master().params.groupTriggerSeverity, 3);
    Trigger(kLow);
    Trigger(kMid);
    Trigger(kSub);
    EXPECT_TRUE(LampShows(0));
    Trigger(kHigh);
    EXPECT_TRUE(LampShows(3));
    // Trigger severity 0 switches the master alarm off.
    strip->GetTriggerSeverityButton()->SetValue(0);
    EXPECT_FALSE(Master().triggered);
    EXPECT_TRUE(LampShows(0));
}

TEST_F(MasterAlarmTest, SelectorCyclesOnClicksAndFollowsTheManager) {
    OpenStrip();
    MultiStateButton* button = strip->GetTriggerSeverityButton();
    // The selector starts at 1, the trigger severity set at registration.
    EXPECT_EQ(button->GetValue(), 1);
    // The selector's cell for state 1 at (29 * 2, 268).
    const Point at = button->GetPosition();
    EXPECT_EQ(h.PixelAt(at.x + 10, 60 + at.y + 4), ControlPixel(58 + 10, 268 + 4));
    std::vector<int32_t> seen;
    // Four clicks step 1 to 2, 3, 0 and back to 1, and each click writes the master's trigger
    // severity.
    for (int i = 0; i < 4; ++i) {
        h.Click(at.x + 5, 60 + at.y + 4);
        seen.push_back(Master().params.groupTriggerSeverity);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 0, 1}));
    // A trigger severity restored from elsewhere shows on the selector.
    h.Alarms().SetGroupTriggerSeverity(kMaster, 2);
    EXPECT_EQ(button->GetValue(), 2);
    // The strip ignores enabling and disabling.
    strip->SetEnabled(false);
    // SetEnabled(false) is ignored, and the strip still reports enabled.
    EXPECT_TRUE(strip->IsEnabled());
}

TEST_F(MasterAlarmTest, LampClickResetsEveryMemberOrWithShiftOnlyTheTriggeredOnes) {
    OpenStrip();
    const Point lamp = strip->GetLamp()->GetPosition();
    // kLow gets 5, below its threshold of 10, so it holds a value without being triggered.
    h.Alarms().UpdateAlarmValue(kLow, 5.0f, false, true);  // held, not triggered
    Trigger(kHigh);
    // A shift-click resets only triggered members, so kLow keeps 5. The plain click below resets
    // every member and sets kLow's value to 0.
    h.Click(lamp.x + 50, 60 + lamp.y + 10, true);
    EXPECT_FALSE(h.Alarms().FindAlarm(kHigh)->triggered);
    EXPECT_EQ(h.Alarms().FindAlarm(kLow)->currentValue, 5.0f) << "untriggered members untouched";
    Trigger(kHigh);
    h.Click(lamp.x + 50, 60 + lamp.y + 10, false);
    EXPECT_FALSE(h.Alarms().FindAlarm(kHigh)->triggered);
    EXPECT_EQ(h.Alarms().FindAlarm(kLow)->currentValue, 0.0f);
    EXPECT_TRUE(LampShows(0));
}

TEST_F(MasterAlarmTest, LampIsStretchedFromCapsTilesAndCentredWords) {
    OpenStrip();
    Trigger(kMid);
    h.Paint();
    const Point lamp = strip->GetLamp()->GetPosition();
    // With w 202 the lamp is built from four parts. An 8-wide left cap comes from source x 2,
    // 20-wide tiles from source x 12 repeat across the middle, and an 8-wide right cap comes from
    // source x 124. The 88-wide words come from source x 34, centred on w / 2. For the last tile,
    // x 193 lies 185 into the tiles; 185 % 20 = 5, so it shows source x 17.
    const int w = strip->GetLamp()->GetSize().x;  // 202
    const int top = 398 + 23 * 2;
    auto at = [&](int x, int y) { return h.PixelAt(lamp.x + x, 60 + lamp.y + y); };
    for (int y = 0; y < 21; y += 4) {
        EXPECT_EQ(at(w - 1, y), ControlPixel(2 + 129, top + y)) << "right cap outline";
        EXPECT_EQ(at(w - 8, y), ControlPixel(2 + 122, top + y));
        EXPECT_EQ(at(8, y), ControlPixel(2 + 10, top + y)) << "first tile";
        EXPECT_EQ(at(w - 9, y), ControlPixel(2 + 10 + (w - 16 - 1) % 20, top + y)) << "last tile";
        EXPECT_EQ(at(w / 2 - 44, y), ControlPixel(2 + 32, top + y)) << "words";
        EXPECT_EQ(at(w / 2 + 43, y), ControlPixel(2 + 119, top + y));
    }
}

TEST(MasterAlarmLamp, RowsOutsideTheSkinAreClippedToTheRowsThatExist) {
    struct Case {
        int32_t severity;
        int32_t look;
    };
    // LampLook clips the severity: 0 and below give look 0, 1 to 3 their own look, and anything
    // above 3 gives look 3.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{4, 3}, Case{1000, 3}}) {
        EXPECT_EQ(KVLMasterAlarmNotificationFrame::LampLook(c.severity), c.look) << c.severity;
    }
}

TEST_F(MasterAlarmTest, NarrowLampDrawsOnlyCapsAndWords) {
    RegisterMembers();
    KVLMasterAlarmNotificationFrame* lamp = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        RegisterMasterAlarm(core->GetAlarmManager(), {kHigh});
        // The 12-wide lamp is narrower than its two 8-wide caps. Its master alarm, with kHigh as
        // member, and its control picture are both set up inside the builder.
        lamp = new KVLMasterAlarmNotificationFrame(core, main, 100, 10, 12, 21, 2, 398,
                                                   main->GetUIRoot()->AcquirePixMap(Pictures::kControlPictureId), 0, 23,
                                                   kMaster);
    }));
    // The words (drawn last, 88 wide from x 6 - 44) cover the whole lamp.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(h.PixelAt(100 + x, 20), ControlPixel(2 + 32 + x + 38, 398 + 10)) << x;
    // The words are centred at 12 / 2 = 6 and start at 6 - 44 = -38, so lamp x shows word x + 38
    // and covers every column. Nothing is drawn at x 99 or x 112.
    EXPECT_EQ(h.PixelAt(99, 20), Raster::kWhite) << "nothing outside the lamp";
    EXPECT_EQ(h.PixelAt(112, 20), Raster::kWhite);
    // The pixmap acquired in the builder is released through the root.
    h.root.ReleasePixMap(lamp->GetPixMap());
}

TEST_F(MasterAlarmTest, ResetParameterFromTheHostResetsTheMasterGroup) {
    OpenStrip();
    Trigger(kHigh);
    Trigger(kMid);
    ASSERT_TRUE(Master().triggered);
    // The host sets 'rest' (index 0); the editor's idle hands it to the product.
    h.core->SetParameterByIndex(0, 0.0f);
    // The host's value for parameter 0 reaches the product only on the editor's idle; a value of 0
    // leaves the group alone.
    h.root.HostIdle();
    EXPECT_TRUE(Master().triggered) << "0 resets nothing";
    h.core->SetParameterByIndex(0, 1.0f);
    h.root.HostIdle();
    // A value of 1 resets the master and, with it, every triggered member, and the lamp returns to
    // look 0.
    EXPECT_FALSE(Master().triggered);
    EXPECT_FALSE(h.Alarms().FindAlarm(kHigh)->triggered);
    EXPECT_FALSE(h.Alarms().FindAlarm(kMid)->triggered);
    EXPECT_TRUE(LampShows(0));
}

}  // namespace
