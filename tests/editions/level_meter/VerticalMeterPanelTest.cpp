// The level meter edition's editor: its strips and size, the panel's locks per
// meter type, the controls' actions, typed values, the sample rate's limits,
// the colour swatches, mono and stereo layouts, snapshots of each meter type
// family with a test signal, and the settings the edition saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "LevelMeterHarness.h"
#include "editions/common/EditionEditors.h"
#include "editions/level_meter/KCGCheckbox.h"
#include "editions/level_meter/KavrelVerticalMeterFrame.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "editions/level_meter/LevelMeterPicture.h"
#include "framework/controls/RadioControlGroup.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/text/NumberText.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

using LevelMeterTest::Harness;
namespace Editor = LevelMeterEdition;

// Meter type indices as SetMeterType and GetMeterType take them; they are also the keys of the
// panel's locked groups.
constexpr int32_t kLog = 0;
constexpr int32_t kK20 = 2;
constexpr int32_t kPpm = 5;

// Opens the level meter edition's editor at its full size over a stereo 48 kHz core; SetUp then
// finds the vertical panel, and a failed ASSERT there ends the test before any body runs.
class VerticalPanel : public ::testing::Test {
protected:
    // Channel layout and rate are parameters so that MonoVerticalPanel can reuse the whole fixture
    // with {1, 1}.
    explicit VerticalPanel(IOConfig config = {2, 2}, float rate = 48000.0f)
        : h(Edition::LevelMeter, Editor::kEditorWidth, Editor::kEditorHeight, config, rate) {}
    void SetUp() override {
        ASSERT_TRUE(h.Open());
        panel = h.First<KavrelVerticalMeterFrame>();
        ASSERT_NE(panel, nullptr);
    }
    KVLLevelMeterConfig& Config() { return h.Config(); }
    // Ends an edit with the given text as the user would, so the panel's own parsing, clamping and
    // refresh run, not just the config setter.
    void Type(int field, const std::string& text) { panel->GetFieldText(field)->EditFinished(&text); }
    std::string Text(int field) { return panel->GetFieldText(field)->GetText(); }
    // The enabled editor controls, named "field n", "box id", "weighting i",
    // "swatch i" or "picker".
    std::set<std::string> EnabledControls() {
        std::set<std::string> names;
        // A value field counts as enabled when its increment button is.
        for (int f = 0; f < 19; ++f) {
            if (panel->GetField(f)->GetIncrementButton()->IsEnabled()) names.insert("field " + std::to_string(f));
        }
        // Panel control ids of the checkboxes; 33 is the one the peak hold click toggles, 48
        // follows SetShowRMS, and 46 follows the sample rate.
        for (int id : {33, 38, 41, 46, 47, 48}) {
            if (panel->GetCheckbox(id)->IsEnabled()) names.insert("box " + std::to_string(id));
        }
        for (int i = 0; i < 4; ++i) {
            if (panel->GetWeightingButton(i)->IsEnabled()) names.insert("weighting " + std::to_string(i));
        }
        for (int i = 0; i < 6; ++i) {
            if (panel->GetSwatch(i)->IsEnabled()) names.insert("swatch " + std::to_string(i));
        }
        if (panel->GetPicker()->IsEnabled()) names.insert("picker");
        return names;
    }

    Harness h;
    KavrelVerticalMeterFrame* panel = nullptr;
};

// Header, panel, master alarm and global strips stack with no gaps: the panel is 548 high from y
// 24, so it ends at 572, and the 41-high alarm strip ends at 613. The 24 is why every click below
// adds 24 to panel coordinates.
TEST_F(VerticalPanel, StripsStackAtTheirPlaces) {
    const auto& strips = h.Strips();
    ASSERT_EQ(strips.size(), 4u);
    EXPECT_NE(dynamic_cast<KVLHeaderFrame*>(strips[0]), nullptr);
    EXPECT_EQ(strips[1], panel);
    EXPECT_NE(dynamic_cast<KVLMasterAlarmFrame*>(strips[2]), nullptr);
    EXPECT_NE(dynamic_cast<KVLGlobalFrame*>(strips[3]), nullptr);
    const int expectedY[4] = {0, 24, 572, 613};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(strips[i]->GetPosition().y, expectedY[i]);
        EXPECT_EQ(strips[i]->GetLocalBounds().right, 321);
    }
    EXPECT_EQ(panel->GetLocalBounds().bottom, 548);
    EXPECT_EQ(strips[2]->GetLocalBounds().bottom, 41);
    KVLMeterContainerFrame* container = panel->GetContainer();
    EXPECT_EQ(container->GetPosition().x, 9);
    EXPECT_EQ(container->GetPosition().y, 6);
    EXPECT_EQ(container->GetLayout().barLength, 481);
    // The master alarm gathers six member alarms.
    EXPECT_EQ(h.Alarms().FindAlarm(Kavrel::kMasterAlarmName)->params.memberNames.size(), 6u);
}

TEST_F(VerticalPanel, NewPanelShowsEverySetting) {
    EXPECT_EQ(Text(2), KVLLevelMeterConfig::GetMeterTypeName(Config().GetMeterType()));
    for (int field = 0; field < 19; ++field) EXPECT_FALSE(Text(field).empty()) << field;
}

TEST_F(VerticalPanel, MeterTypesLockTheirControls) {
    const std::set<std::string> all = EnabledControls();
    // Under the default type nothing is locked: 19 + 6 + 4 + 6 + 1 = 36.
    EXPECT_EQ(all.size(), 19u + 6u + 4u + 6u + 1u);
    Config().SetMeterType(kK20, true);
    // K-20 leaves five controls open, so its locked group holds the other 31.
    EXPECT_EQ(EnabledControls(), (std::set<std::string>{"field 2", "field 14", "field 17", "box 33", "box 41"}));
    EXPECT_EQ(panel->GetLockedGroup(kK20).size(), all.size() - 5u);
    Config().SetMeterType(kPpm, true);
    EXPECT_EQ(EnabledControls(), (std::set<std::string>{"field 2"}));
    Config().SetMeterType(kLog, true);
    EXPECT_EQ(EnabledControls(), all);
    h.Snapshot("level_meter_editor_locks_log.png");
}

// Control 4 steps the type up and wraps from kPpm to kLog; control 5 steps down and wraps from
// kLog to kPpm. Fields 4 to 7 must then show the new type's caution and warning levels with one
// decimal.
TEST_F(VerticalPanel, MeterTypeWrapsBothWaysAndRefreshesTheLevels) {
    Config().SetMeterType(kPpm, true);
    panel->HandleControl(4, 0);
    EXPECT_EQ(Config().GetMeterType(), kLog);
    EXPECT_EQ(Text(2), "Log");
    panel->HandleControl(5, 0);
    EXPECT_EQ(Config().GetMeterType(), kPpm);
    EXPECT_EQ(Text(2), KVLLevelMeterConfig::GetMeterTypeName(kPpm));
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(Text(4 + column), FormatFixed(Config().GetCautionLevel(column), 1));
        EXPECT_EQ(Text(6 + column), FormatFixed(Config().GetWarningLevel(column), 1));
    }
    // The arrows by mouse: the type field's right-hand arrow steps up.
    const Point field = panel->GetField(2)->GetPosition();
    // The type field's right-hand arrow sits 96 + 14 pixels right of the field's origin; the 24
    // shifts from panel to editor coordinates.
    h.Click(field.x + 96 + 14, 24 + field.y + 5);
    EXPECT_EQ(Config().GetMeterType(), kLog);
}

// Under K-20 the hold arrows toggle instead of stepping: 35 sets 10 s from 3 s, 34 sets -1, shown
// as "inf". Control 42 does the same for the RMS hold from whatever it held.
TEST_F(VerticalPanel, KSystemHoldButtonsToggleBetweenTenSecondsAndForever) {
    Config().SetMeterType(kK20, true);
    Config().SetPeakHoldTime(3.0f, true);
    panel->HandleControl(35, 0);
    EXPECT_EQ(Config().GetPeakHoldTime(), 10.0f);
    panel->HandleControl(34, 0);
    EXPECT_EQ(Config().GetPeakHoldTime(), -1.0f);
    EXPECT_EQ(Text(14), "inf");
    const float rmsHold = Config().GetRmsHoldTime();
    panel->HandleControl(42, 0);
    EXPECT_EQ(Config().GetRmsHoldTime(), rmsHold == 10.0f ? -1.0f : 10.0f);
    // Outside the K-System the value steps, and below 0 holds for ever.
    Config().SetMeterType(kLog, true);
    // Under Log, stepping down from 0 reaches -1 (forever) and stepping up from -1 returns to 0.
    Config().SetPeakHoldTime(0.0f, true);
    panel->HandleControl(35, 0);
    EXPECT_EQ(Config().GetPeakHoldTime(), -1.0f);
    panel->HandleControl(34, 0);
    EXPECT_EQ(Config().GetPeakHoldTime(), 0.0f);
}

// A walk with a field's arrows over its whole range, from a typed value off
// the field's grid: every step leaves a value that the field shows exactly
// ("inst" and "inf" standing for 0 and -1), so a walk down the RMS rise time
// ends on 0 and not a hair above it.
TEST_F(VerticalPanel, EveryArrowStepLandsOnAValueItsFieldShowsExactly) {
    // One walk: the value field, its up and down control ids, a start value off the arrows' grid,
    // and the config getter the field edits.
    struct Walk {
        int field;
        int32_t upId, downId;
        const char* typed;
        std::function<float(const KVLLevelMeterConfig&)> value;
    };
    using C = const KVLLevelMeterConfig&;
    const Walk walks[] = {
        {3, 6, 7, "-14.27", [](C c) { return c.GetZeroRef(); }},
        {4, 8, 9, "-20.33", [](C c) { return c.GetCautionLevel(0); }},
        {5, 10, 11, "-20.33", [](C c) { return c.GetCautionLevel(1); }},
        {6, 12, 13, "-5.51", [](C c) { return c.GetWarningLevel(0); }},
        {7, 14, 15, "-5.51", [](C c) { return c.GetWarningLevel(1); }},
        {8, 16, 17, "-60.07", [](C c) { return c.GetMinLevel(); }},
        {9, 18, 19, "3.33", [](C c) { return c.GetMaxLevel(); }},
        {10, 25, 26, "0.0123", [](C c) { return c.GetPeakRiseTime(); }},
        {11, 27, 28, "12.34", [](C c) { return c.GetPeakFallTime(); }},
        {12, 29, 30, "0.153", [](C c) { return c.GetRmsRiseTime(); }},
        {13, 31, 32, "1.57", [](C c) { return c.GetRmsFallTime(); }},
        {14, 34, 35, "2.37", [](C c) { return c.GetPeakHoldTime(); }},
        {15, 36, 37, "5.55", [](C c) { return c.GetPeakHoldFallTime(); }},
        {16, 39, 40, "0.333", [](C c) { return c.GetRmsWindow(); }},
        {17, 42, 43, "2.37", [](C c) { return c.GetRmsHoldTime(); }},
        {18, 44, 45, "5.55", [](C c) { return c.GetRmsHoldFallTime(); }},
    };
    // Reads a field's text back as a number; "inst" and "inf" map to 0 and -1. Text with anything
    // after the number gives NaN, and NaN equals nothing, so the ASSERT below fails on it.
    const auto shownValue = [](const std::string& text) {
        if (text == "inst") return 0.0f;
        if (text == "inf") return -1.0f;
        size_t pos = 0;
        float value = NAN;
        ParseFloatAt(text, pos, value);
        return pos == text.size() ? value : NAN;
    };
    // Log so that no arrow is locked during the walks.
    Config().SetMeterType(kLog, true);
    for (const Walk& w : walks) {
        Type(w.field, w.typed);
        // Down first, then up, each until a step no longer changes the value (the range end) or
        // 400 steps. previous starts as NaN, so the first step always runs.
        for (const int32_t id : {w.downId, w.upId}) {
            float previous = NAN;
            for (int step = 0; step < 400 && !(w.value(Config()) == previous); ++step) {
                previous = w.value(Config());
                panel->HandleControl(id, 0);
                // Exact float equality: the stored value must be exactly the number the field
                // prints, not just close to it.
                ASSERT_EQ(shownValue(Text(w.field)), w.value(Config()))
                    << "field " << w.field << " shows " << Text(w.field) << " after step " << step << " by " << id;
            }
        }
    }
    // The walk down the RMS rise time from 0.15 s: 0.14 ... 0.01, then "inst".
    Type(12, "0.15");
    // 14 steps of 0.01 take 0.15 to 0.01; the 15th must land on exactly 0 and show "inst".
    for (int step = 0; step < 15; ++step) panel->HandleControl(30, 0);
    EXPECT_EQ(Config().GetRmsRiseTime(), 0.0f);
    EXPECT_EQ(Text(12), "inst");
}

TEST_F(VerticalPanel, TypedValuesReachTheSettersAndComeBackAsText) {
    // "inf" typed in gives the same -1 as the arrows reach.
    Type(14, "inf");
    EXPECT_EQ(Config().GetPeakHoldTime(), -1.0f);
    EXPECT_EQ(Text(14), "inf");
    // "5m" is accepted and ends as 0.01, and the text shows the stored value.
    Type(16, "5m");
    EXPECT_FLOAT_EQ(Config().GetRmsWindow(), 0.01f);
    EXPECT_EQ(Text(16), "0.01");
    Type(10, "instant");
    EXPECT_EQ(Config().GetPeakRiseTime(), 0.0f);
    EXPECT_EQ(Text(10), "inst");
    // A comma is read as the decimal point: "12,5" stores 12.5.
    Type(11, "12,5");
    EXPECT_EQ(Config().GetPeakFallTime(), 12.5f);
    // A caution level above the warning level stops one below it.
    const float warning = Config().GetWarningLevel(0);
    // Typing warning + 5 stores warning - 1 instead, and the text shows that clamped value.
    Type(4, FormatFixed(warning + 5.0f, 1));
    EXPECT_EQ(Config().GetCautionLevel(0), warning - 1.0f);
    EXPECT_EQ(Text(4), FormatFixed(warning - 1.0f, 1));
    // No finite number: nothing changes.
    const float zeroRef = Config().GetZeroRef();
    const std::string shown = Text(3);
    // Both values overflow a float, so no finite number results; config and text stay as they
    // were.
    for (const char* text : {"1e39", "-1e39"}) {
        Type(3, text);
        EXPECT_EQ(Config().GetZeroRef(), zeroRef) << text;
        EXPECT_EQ(Text(3), shown) << text;
    }
}

TEST_F(VerticalPanel, ChecksBoxesAndWeightingFollowTheConfiguration) {
    KCGCheckbox* peakHold = panel->GetCheckbox(33);
    const bool before = Config().GetPeakHold();
    const Point at = peakHold->GetPosition();
    // The click lands 5 pixels inside the checkbox; one click flips peak hold, and the box shows
    // the new state.
    h.Click(at.x + 5, 24 + at.y + 5);
    EXPECT_EQ(Config().GetPeakHold(), !before);
    EXPECT_EQ(peakHold->GetValue(), before ? 0 : 1);
    Config().SetShowRMS(false, true);
    EXPECT_EQ(panel->GetCheckbox(48)->GetValue(), 0);
    // A weighting button by mouse, and the configuration's weighting back into the group.
    h.Click(257 + 5, 24 + 328 + 5);
    EXPECT_EQ(Config().GetWeighting(), 1);
    // A config change must reach the radio group and each button: 3 on, 1 off.
    Config().SetWeighting(3, true);
    EXPECT_EQ(panel->GetWeightingGroup()->GetValue(), 3);
    EXPECT_EQ(panel->GetWeightingButton(3)->GetValue(), 1);
    EXPECT_EQ(panel->GetWeightingButton(1)->GetValue(), 0);
    EXPECT_EQ(Config().GetWeighting(), 3);
}

// At 48 kHz box 46 is enabled; 44.1 kHz turns it off. At 22.05 kHz all four weighting buttons go
// off, and 96 kHz brings both back.
TEST_F(VerticalPanel, SampleRateLimitsTheLowPassAndTheWeighting) {
    EXPECT_TRUE(panel->GetCheckbox(46)->IsEnabled());
    h.core->SetSampleRate(44100.0f);
    EXPECT_FALSE(panel->GetCheckbox(46)->IsEnabled());
    EXPECT_TRUE(panel->GetWeightingButton(0)->IsEnabled());
    h.core->SetSampleRate(22050.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel->GetWeightingButton(i)->IsEnabled());
    h.core->SetSampleRate(96000.0f);
    EXPECT_TRUE(panel->GetCheckbox(46)->IsEnabled());
    EXPECT_TRUE(panel->GetWeightingButton(2)->IsEnabled());
}

// A host may announce the rate on its own thread: the panel changes only on the editor's
// thread, at its next tick.
TEST_F(VerticalPanel, ARateAnnouncedOnTheHostsThreadIsAppliedAtTheEditorsNextTick) {
    // The rate is set and the thread joined before the check, yet the panel keeps its old state
    // until Leap(1) runs the editor's next tick.
    std::thread([this] { h.core->SetSampleRate(44100.0f); }).join();
    EXPECT_TRUE(panel->GetCheckbox(46)->IsEnabled());
    h.Leap(1);
    EXPECT_FALSE(panel->GetCheckbox(46)->IsEnabled());
}

TEST_F(VerticalPanel, ShiftClickGivesTheSecondSwatchTheFirstOnesColour) {
    // The colour the first swatch had before the clicks below.
    const HVWCanvas::ColorSpec normal = Config().GetColor(0);
    // A plain click on swatch 0 at panel (176, 399) makes it the only selection.
    h.Click(176 + 3, 24 + 399 + 3);
    EXPECT_EQ(panel->GetSelection(), (std::vector<int>{0}));
    EXPECT_TRUE(panel->GetSwatch(0)->IsSelected());
    // The third argument makes this a shift-click on swatch 3. It joins the selection and takes
    // swatch 0's colour in both config and swatch.
    h.Click(225 + 3, 24 + 412 + 3, true);
    EXPECT_EQ(panel->GetSelection(), (std::vector<int>{0, 3}));
    EXPECT_EQ(Config().GetColor(3), normal);
    EXPECT_EQ(panel->GetSwatch(3)->GetColor(), normal);
    // A plain click selects one swatch again.
    h.Click(298 + 3, 24 + 399 + 3);
    EXPECT_EQ(panel->GetSelection(), (std::vector<int>{4}));
    EXPECT_FALSE(panel->GetSwatch(0)->IsSelected());
    // The picker colours the selection.
    h.Click(138 + 2, 24 + 430 + 7);
    HVWCanvas::ColorSpec picked;
    panel->GetPicker()->GetColor(picked);
    EXPECT_EQ(Config().GetColor(4), picked);
}

class MonoVerticalPanel : public VerticalPanel {
protected:
    // A one-in, one-out core, so the panel lays out a single channel.
    MonoVerticalPanel() : VerticalPanel(IOConfig{1, 1}) {}
};

TEST_F(MonoVerticalPanel, AlarmRowsShowOneValueDisplayEach) {
    int shown = 0;
    for (KVLAlarmedValueDispFrame* value : h.Frames<KVLAlarmedValueDispFrame>()) {
        const std::string& name = value->GetAlarmName();
        // Left-channel displays on the panel must share x 182, and two must be found;
        // right-channel ones must be hidden and disabled.
        if (name.back() == 'L' && value->GetParent() == panel) {
            EXPECT_EQ(value->GetPosition().x, 182);
            ++shown;
        } else if (name.back() == 'R' && value->GetParent() == panel) {
            EXPECT_FALSE(value->IsVisibleFlagSet());
            EXPECT_FALSE(value->IsEnabled());
        }
    }
    EXPECT_EQ(shown, 2);
    // 4800 frames run as ten 480-frame blocks; the 40 ticks let the meters draw the signal before
    // the snapshot.
    h.FeedSine(0.5f, 4800);
    h.Tick(40);
    h.Snapshot("level_meter_editor_mono_log.png");
}

TEST_F(VerticalPanel, MeasuresATestSignalInEachMeterTypeFamily) {
    const struct {
        int32_t type;
        const char* snapshot;
    } families[] = {{kLog, "level_meter_editor_log.png"},
                    {kK20, "level_meter_editor_k20.png"},
                    {kPpm, "level_meter_editor_ppm.png"}};
    for (const auto& family : families) {
        SCOPED_TRACE(family.snapshot);
        Config().SetMeterType(family.type, true);
        // Thirty rounds of two blocks and two ticks, so signal and drawing alternate as they would
        // in a host.
        for (int i = 0; i < 30; ++i) {
            h.FeedSine(0.5f, 960);
            h.Tick(2);
        }
        // About -6 dBFS on the left, -12 on the right.
        const float* levels = panel->GetContainer()->GetLevelsDb();
        // The harness feeds the right channel at half the peak, so the left must read higher.
        EXPECT_GT(levels[0], -30.0f);
        EXPECT_GT(levels[0], levels[1]);
        // The meters were drawn while the signal played, as in a host: their
        // holds caught it, and the peak readouts show it.
        for (int c = 0; c < 2; ++c) {
            const std::string readout = panel->GetContainer()->GetHoldText(c)->GetText();
            // Any digit counts: the exact hold value depends on the meter type.
            EXPECT_NE(readout.find_first_of("0123456789"), std::string::npos) << c << ": " << readout;
        }
        h.Snapshot(family.snapshot);
    }
}

TEST_F(VerticalPanel, SettingsHoldTheLevelServiceAndNothingOfTheDummy) {
    // Settings that differ from a new core's, so the loaded copy proves they were restored.
    Config().SetMeterType(kK20, true);
    Config().SetPeakHoldTime(7.0f, true);
    std::string saved;
    h.core->SaveSettingsToString(saved);
    EXPECT_NE(saved.find("KavrelLevelService"), std::string::npos);
    EXPECT_EQ(saved.find("DummyService"), std::string::npos);
    // A second, independent core and editor; its error recorder must stay empty through the load.
    Harness other(Edition::LevelMeter, 321, 649);
    other.core->LoadSettings(saved);
    EXPECT_EQ(other.Config().GetMeterType(), kK20);
    EXPECT_EQ(other.Config().GetPeakHoldTime(), 7.0f);
    EXPECT_TRUE(other.errors.mErrors.empty());
}

}  // namespace
