// The alarm display frames drawn headless over a real product core: the
// value display's severity backgrounds and texts, the group lamp, the
// severity button and the threshold field, driven by clicks and typing as a
// user would.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/text/NumberText.h"
#include "product/AlarmTestSupport.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmGroupNotificationFrame.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/editor/ProductEditorHarness.h"

namespace {

using AlarmTest::GroupParams;
using AlarmTest::Params;
using ProductEditorTest::ControlPixel;
using ProductEditorTest::Harness;
using Raster::Pixel;

// kGroup covers kA and kB, while kC stays outside it, as RegisterAlarms shows.
const char* const kA = "test.a";
const char* const kB = "test.b";
const char* const kC = "test.c";
const char* const kGroup = "test.group";

// Counts the pixels of a window box whose green channel is well above its blue
// one: the readout text colour on the dark cells.
int CountTextPixels(Harness& h, int left, int top, int right, int bottom, Pixel background) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // A pixel counts when it differs both from background and from the control-picture
            // pixel at (1, 47) shifted by its place in the box, so anything drawn over the grey
            // cell counts.
            if (h.PixelAt(x, y) != background && h.PixelAt(x, y) != ControlPixel(1 + x - left, 47 + y - top)) ++count;
        }
    }
    return count;
}

class AlarmDisplayTest : public ::testing::Test {
protected:
    void RegisterAlarms() {
        // From SeverityButtonKindsAndSubAlarmRanges, kA starts at severity 3, kB at 2 and kC at 1.
        h.Alarms().RegisterAlarm(kA, Params(0, 100, 10));
        h.Alarms().RegisterAlarm(kB, Params(0, 100, 10, KVLAlarmManager::kGreater, 2));
        h.Alarms().RegisterAlarm(kC, Params(0, 100, 10, KVLAlarmManager::kGreater, 1));
        h.Alarms().RegisterAlarm(kGroup, GroupParams({kA, kB}, KVLAlarmManager::kGroupAny, 1));
    }
    // The default 50 lies above the threshold of 10 given to kA, kB and kC, so the call fires
    // them.
    void Trigger(const char* name, float value = 50.0f) { h.Alarms().UpdateAlarmValue(name, value, false, true); }
    // The name must already be registered, since the result of FindAlarm is dereferenced.
    bool Triggered(const char* name) { return h.Alarms().FindAlarm(name)->triggered; }

    Harness h;
};

TEST_F(AlarmDisplayTest, ValueDisplayShowsTheCellOfItsSeverityLookAndTheHeldValue) {
    RegisterAlarms();
    KVLAlarmedValueDispFrame* display = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        display = new KVLAlarmedValueDispFrame(core, main, 20, 10, kA, {}, &KVLIntConvertor::Instance());
    }));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetSize(), (Point{37, 11}));
    // Active but not triggered: the grey cell and the reset value's text.
    EXPECT_EQ(display->GetText(), "0");
    // The display's cells sit in the control picture from row 47, one every 12 rows per look, so
    // look 0 (grey) is at 47 and look 3 (red) at 83.
    EXPECT_EQ(h.PixelAt(20, 10), ControlPixel(1, 47));

    struct Case {
        const char* what;
        int32_t severity;
        int32_t look;
    };
    // For example, "red" expects its left column from control rows 83 to 93.
    const Case cases[] = {{"blue", 1, 1}, {"yellow", 2, 2}, {"red", 3, 3}, {"sub-alarm looks like none", 4, 4}};
    for (const Case& c : cases) {
        h.Alarms().SetAlarmSeverity(kA, c.severity);
        // Each round resets and triggers anew, so the look comes from the severity set just
        // before.
        h.Alarms().ResetAlarm(kA);
        Trigger(kA, 42.7f);
        h.Paint();
        // 42.7 reads "42" because the integer convertor truncates.
        EXPECT_EQ(display->GetText(), "42") << c.what;
        for (int y = 0; y < 11; ++y) {
            // The left edge column shows the cell's frame colour.
            EXPECT_EQ(h.PixelAt(20, 10 + y), ControlPixel(1, 47 + 12 * c.look + y)) << c.what << " row " << y;
        }
    }
    // The held value's text sits right-aligned, 4 pixels in from the right.
    h.Alarms().SetAlarmSeverity(kA, 3);
    h.Paint();
    // The box spans display columns 20 to 32 and rows 2 to 9, over the red cell at row 83.
    EXPECT_GT(CountTextPixels(h, 20 + 20, 10 + 2, 20 + 33, 10 + 10, ControlPixel(1, 83)), 0);
    for (int y = 10; y < 21; ++y) {
        // Columns 34 and 35 must show the untouched red cell, so the text ends before them.
        for (int x = 20 + 34; x < 20 + 36; ++x) EXPECT_EQ(h.PixelAt(x, y), ControlPixel(1 + x - 20, 83 + y - 10));
    }
    h.Snapshot("alarm_value_display.png");

    // A reset clears the look (the value goes back to the reset value).
    h.Alarms().ResetAlarm(kA);
    h.Paint();
    // Back at control row 47, the grey cell.
    EXPECT_EQ(h.PixelAt(20, 10), ControlPixel(1, 47));
}

TEST_F(AlarmDisplayTest, ValueDisplayBuiltBeforeItsAlarmStaysBlankUntilTheFirstMessage) {
    KVLAlarmedValueDispFrame* display = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        display = new KVLAlarmedValueDispFrame(core, main, 20, 10, kA, {}, &KVLIntConvertor::Instance());
    }));
    // The alarm is not registered yet, so there is no value to show.
    EXPECT_EQ(display->GetText(), "");
    EXPECT_EQ(h.PixelAt(20, 10), ControlPixel(1, 47));
    RegisterAlarms();
    EXPECT_EQ(display->GetText(), "") << "registration alone sends no value";
    Trigger(kA, 12.0f);
    EXPECT_EQ(display->GetText(), "12");
    h.Paint();
    // Row 83 is look 3, the red cell of kA's severity 3.
    EXPECT_EQ(h.PixelAt(20, 10), ControlPixel(1, 83));
}

TEST_F(AlarmDisplayTest, ValueDisplayClickResetsItsAlarmAndWithoutShiftItsResetList) {
    RegisterAlarms();
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        new KVLAlarmedValueDispFrame(core, main, 20, 10, kA, {kB, kC}, &KVLIntConvertor::Instance());
    }));
    // Each round triggers all three again. With Shift only kA resets; without it kB and kC reset
    // too.
    for (bool shift : {true, false}) {
        Trigger(kA);
        Trigger(kB);
        Trigger(kC);
        // (30, 15) falls inside the 37 x 11 display at (20, 10).
        h.Click(30, 15, shift);
        EXPECT_FALSE(Triggered(kA)) << shift;
        EXPECT_EQ(Triggered(kB), shift);
        EXPECT_EQ(Triggered(kC), shift);
    }
}

TEST_F(AlarmDisplayTest, GroupLampLightsWithTheGroupAndAClickResetsMembers) {
    RegisterAlarms();
    KVLAlarmGroupNotificationFrame* lamp = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        lamp = new KVLAlarmGroupNotificationFrame(core, main, 10, 40, 72, 9, 4, 198,
                                                  main->GetUIRoot()->AcquirePixMap(Pictures::kControlPictureId), 73, 0,
                                                  kGroup);
    }));
    // Look k is read from picture column 4 + 73k, row 198, matching the 73 passed to the lamp.
    auto lampShows = [&](int look) {
        h.Paint();
        // Every 7th column and 2nd row is sampled, not every pixel.
        for (int x = 0; x < 72; x += 7) {
            for (int y = 0; y < 9; y += 2) {
                if (h.PixelAt(10 + x, 40 + y) != ControlPixel(4 + 73 * look + x, 198 + y)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(lampShows(0));
    // One triggered member is enough for a kGroupAny group.
    Trigger(kB);  // severity 2
    EXPECT_TRUE(lampShows(3)) << "the group's own severity 3";
    // Shift: only the triggered members; kA stays untouched (its held value too).
    h.Alarms().UpdateAlarmValue(kA, 5.0f, false, true);
    h.Click(40, 44, true);
    EXPECT_FALSE(Triggered(kB));
    EXPECT_EQ(h.Alarms().FindAlarm(kA)->currentValue, 5.0f);
    EXPECT_TRUE(lampShows(0));
    // Without Shift every member is reset.
    Trigger(kB);
    h.Click(40, 44, false);
    // A reset without Shift brings kA's value back to 0.
    EXPECT_EQ(h.Alarms().FindAlarm(kA)->currentValue, 0.0f);
    EXPECT_FALSE(Triggered(kB));
    // This pairs the AcquirePixMap made when the lamp was built.
    h.root.ReleasePixMap(lamp->GetPixMap());
}

TEST_F(AlarmDisplayTest, SeverityButtonFollowsTheFirstSortedNameAndSetsAll) {
    h.Alarms().RegisterAlarm(ValueNames::kLevHeadroomL, Params(-20, 50, 3, KVLAlarmManager::kLess, 1));
    h.Alarms().RegisterAlarm(ValueNames::kLevHeadroomR, Params(-20, 50, 3, KVLAlarmManager::kLess, 2));
    KVLAlarmSeverityButton* button = nullptr;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        // The names come out of order and with a duplicate. GetNames below shows them sorted with
        // the duplicate removed.
        button = new KVLAlarmSeverityButton(
            core, main, 10, 60, {ValueNames::kLevHeadroomR, ValueNames::kLevHeadroomL, ValueNames::kLevHeadroomR},
            false, KVLAlarmSeverityButton::kSingleAlarm);
    }));
    EXPECT_EQ(button->GetNames(), (std::vector<std::string>{ValueNames::kLevHeadroomL, ValueNames::kLevHeadroomR}));
    EXPECT_EQ(button->GetValue(), 1) << "the severity of headroom.L";
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kLevHeadroomR)->severity, 2) << "built quietly";
    // The cell of state 1 (normal) at (2 + 13 * 2, 114).
    EXPECT_EQ(h.PixelAt(15, 65), ControlPixel(2 + 26 + 5, 114 + 5));

    // A change elsewhere to the first name moves the button and so every name.
    h.Alarms().SetAlarmSeverity(ValueNames::kLevHeadroomL, 3);
    EXPECT_EQ(button->GetValue(), 3);
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kLevHeadroomR)->severity, 3);
    // A change to another name does not move it.
    h.Alarms().SetAlarmSeverity(ValueNames::kLevHeadroomR, 1);
    EXPECT_EQ(button->GetValue(), 3);

    // Clicks cycle 0..3 and set both alarms.
    std::vector<int32_t> seen;
    // Starting from 3, four clicks wrap through 0, 1, 2, 3, and each click writes the value to
    // both alarms.
    for (int i = 0; i < 4; ++i) {
        h.Click(15, 65);
        seen.push_back(button->GetValue());
        EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kLevHeadroomL)->severity, button->GetValue());
        EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kLevHeadroomR)->severity, button->GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(AlarmDisplayTest, SeverityButtonKindsAndSubAlarmRanges) {
    RegisterAlarms();
    struct Case {
        bool subAlarm;
        int32_t kind;
        int32_t maximum;
        Point origin;
    };
    // A sub-alarm button reaches 4 and draws from row 156. Kind 1 draws from (1, 228).
    const Case cases[] = {{false, 0, 3, {2, 114}}, {true, 0, 4, {2, 156}}, {false, 1, 3, {1, 228}}};
    std::vector<KVLAlarmSeverityButton*> buttons;
    ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        const char* names[] = {kA, kB, kC};
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(
                new KVLAlarmSeverityButton(core, main, 10 + 20 * i, 10, {names[i]}, cases[i].subAlarm, cases[i].kind));
        }
    }));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->GetMaximum(), cases[i].maximum);
        EXPECT_EQ(buttons[i]->GetImageOrigin(), cases[i].origin);
        const int32_t start = buttons[i]->GetValue();
        EXPECT_EQ(start, 3 - static_cast<int32_t>(i)) << "the severity of its alarm";
        // maximum + 1 clicks make one full cycle. For example, kB's sub-alarm button starting at 2
        // goes 3, 4, 0, 1, 2.
        for (int n = 0; n <= cases[i].maximum; ++n) {
            h.Click(15 + 20 * static_cast<int>(i), 15);
            EXPECT_EQ(buttons[i]->GetValue(), (start + n + 1) % (cases[i].maximum + 1));
        }
        EXPECT_EQ(buttons[i]->GetValue(), start) << "a full cycle comes back";
    }
}

TEST_F(AlarmDisplayTest, FramesWithoutNamesRefuseToBuild) {
    bool severityThrew = false;
    bool thresholdThrew = false;
    // Both constructors reject an empty name list with BadParameter. The final throw makes the
    // build fail, which is what EXPECT_FALSE checks.
    EXPECT_FALSE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
        try {
            new KVLAlarmSeverityButton(core, main, 0, 0, {}, false, 0);
        } catch (const AppFrame::BadParameter&) {
            severityThrew = true;
        }
        try {
            new KVLAlarmTHDispFrame(core, main, 0, 0, {}, 1, 1.0f);
        } catch (const AppFrame::BadParameter&) {
            thresholdThrew = true;
        }
        throw AppFrame::BadParameter(__FILE__, __LINE__);
    }));
    EXPECT_TRUE(severityThrew);
    EXPECT_TRUE(thresholdThrew);
}

class ThresholdTest : public AlarmDisplayTest {
protected:
    void Build(int32_t decimals, float step = 0.5f) {
        // Both alarms range from 1 to 50, and kA's threshold of 3.26 lies off the field's grid.
        h.Alarms().RegisterAlarm(kA, Params(1, 50, 3.26f));
        h.Alarms().RegisterAlarm(kB, Params(1, 50, 7.0f));
        ASSERT_TRUE(h.Open([&](Kavrel* core, KavrelMainFrame* main) {
            // kB is listed first, yet the field shows kA's threshold because the names are sorted.
            field = new KVLAlarmTHDispFrame(core, main, 10, 80, {kB, kA}, decimals, step);
        }));
    }
    // Double-clicks the text and types into the in-place editor.
    void Type(const std::string& text) {
        // Two clicks at (20, 85) open the in-place editor. FinishTextEdit then hands over the text
        // as if typed.
        h.Click(20, 85);
        h.Click(20, 85);
        ASSERT_TRUE(h.Window()->IsTextEditorOpen());
        h.Window()->FinishTextEdit(&text);
    }
    float Threshold(const char* name) { return h.Alarms().FindAlarm(name)->params.threshold; }

    KVLAlarmTHDispFrame* field = nullptr;
};

TEST_F(ThresholdTest, ShowsTheFirstNamesThresholdWithTheAskedDecimals) {
    struct Case {
        int32_t decimals;
        const char* text;
    };
    // 3.26 with one decimal reads "3.3"; asking for seven decimals gives "3", the same as zero.
    for (const Case& c : {Case{1, "3.3"}, Case{2, "3.26"}, Case{0, "3"}, Case{7, "3"}}) {
        EXPECT_EQ(KVLAlarmTHDispFrame::FormatThreshold(3.26f, c.decimals), c.text) << c.decimals;
    }
    Build(1);
    EXPECT_EQ(field->GetSize(), (Point{55, 11}));
    EXPECT_EQ(field->GetTextField()->GetText(), "3.3") << "test.a sorts first";
    // Field background, then the two arrows.
    EXPECT_EQ(h.PixelAt(10, 80), ControlPixel(1, 17));
    EXPECT_EQ(h.PixelAt(10 + 36 + 5, 80 + 5), ControlPixel(1 + 5, 1 + 5));
    EXPECT_EQ(h.PixelAt(10 + 46 + 4, 80 + 5), ControlPixel(11 + 4, 1 + 5));
    h.Snapshot("alarm_threshold_field.png");
}

TEST_F(ThresholdTest, TypedTextSetsEveryListedThresholdAndNonFiniteTextIsRefused) {
    Build(2);
    struct Case {
        const char* typed;
        float expected;
    };
    // A comma is read as a decimal point, and spaces and " dB" are skipped. 99 clamps to 50, and
    // "abc" reads as 0, then clamps to 1. Non-finite texts are refused, so the order matters: each
    // refused entry expects the value left by the one before.
    const Case cases[] = {
        {"2,5", 2.5f}, {"  4.25 dB", 4.25f}, {"99", 50.0f},     {"abc", 1.0f /* 0, clamped */},
        {"inf", 1.0f}, {"-Infinity", 1.0f},  {"nan", 1.0f},     {"1e999", 1.0f},
        {"12", 12.0f}, {"NaN", 12.0f},       {"-1e999", 12.0f},
    };
    for (const Case& c : cases) {
        Type(c.typed);
        EXPECT_EQ(Threshold(kA), c.expected) << c.typed;
        EXPECT_EQ(Threshold(kB), c.expected) << c.typed;
        EXPECT_TRUE(std::isfinite(Threshold(kA)));
        // The field shows the stored threshold reformatted with two decimals.
        EXPECT_EQ(field->GetTextField()->GetText(), KVLAlarmTHDispFrame::FormatThreshold(c.expected, 2)) << c.typed;
    }
}

TEST_F(ThresholdTest, ArrowsStepTheThresholdAndRepeatWhileHeld) {
    Build(1, 0.5f);
    // 3.26 is shown as 3.3: the steps go from there on the field's grid.
    h.Click(10 + 50, 85);  // increment
    // 3.3 + 0.5 = 3.8, not 3.26 + 0.5.
    EXPECT_FLOAT_EQ(Threshold(kA), 3.8f);
    EXPECT_FLOAT_EQ(Threshold(kB), 3.8f);
    EXPECT_EQ(field->GetTextField()->GetText(), "3.8");
    h.Click(10 + 40, 85);  // decrement
    h.Click(10 + 40, 85);
    // Two decrements: 3.8, then 3.3, then 2.8.
    EXPECT_FLOAT_EQ(Threshold(kA), 2.8f);
    // Held: one step at the press, then a repeat 20 ticks later and every 6.
    h.root.MouseDown(10 + 50, 85);
    h.Tick(19);
    EXPECT_FLOAT_EQ(Threshold(kA), 3.3f);
    h.Tick(1);
    EXPECT_FLOAT_EQ(Threshold(kA), 3.8f);
    h.Tick(6);
    EXPECT_FLOAT_EQ(Threshold(kA), 4.3f);
    h.root.MouseUp(Point{10 + 50, 85});
    h.Tick(30);
    EXPECT_FLOAT_EQ(Threshold(kA), 4.3f);
}

// Tenth steps over the whole range (1 to 50) from a typed value off the grid:
// each step leaves exactly the value the field shows.
TEST_F(ThresholdTest, EveryArrowStepLandsOnTheValueTheFieldShows) {
    Build(1, 0.1f);
    Type("2.04");
    // The whole text must parse. A partial parse yields NaN, which fails the ASSERT below.
    const auto shown = [this] {
        const std::string text = field->GetTextField()->GetText();
        size_t pos = 0;
        float value = NAN;
        ParseFloatAt(text, pos, value);
        return pos == text.size() ? value : NAN;
    };
    for (const int x : {10 + 40, 10 + 50}) {  // down to the minimum, then up to the maximum
        float previous = NAN;
        // A loop stops when a click leaves the threshold unchanged at the clamp, or after 600
        // clicks. Covering 1 to 50 in tenths takes about 490 steps. previous starts as NaN, so the
        // first check never stops it.
        for (int step = 0; step < 600 && !(Threshold(kA) == previous); ++step) {
            previous = Threshold(kA);
            h.Click(x, 85);
            // Exact float equality: the stored threshold must match the parsed text bit for bit.
            ASSERT_EQ(shown(), Threshold(kA)) << field->GetTextField()->GetText() << " after step " << step;
        }
        EXPECT_EQ(Threshold(kA), x == 10 + 40 ? 1.0f : 50.0f);
    }
}

}  // namespace
