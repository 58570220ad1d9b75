// The clip statistics panel's settings fields and the link between alarm
// resets and the service's counters.

#include <gtest/gtest.h>

#include <limits>

#include "ClipStatisticsHarness.h"
#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "framework/controls/GenericControl.h"

namespace {

using ClipStatsTest::Harness;
using Field = KVLLevelStatsFrame::Field;

// Every statistic of both channels gets a count: clips and overs on both
// channels (1.5), hidden clips from flat runs at 0.9.
void CountEverything(Harness& h) {
    // The 40-sample run at 0.9 is longer than the default run length of 10 that the panel shows.
    h.Feed(1.5f, 1.5f, 40);
    h.Feed(0.9f, 0.9f, 40);
    h.Feed(1.5f, 1.5f, 40);
    // Ticks so the editor's idle runs before any alarm is read.
    h.Tick(16);
}

// Maps a row index to the service getter in the order of Layout::kRows.
uint32_t Counts(Harness& h, int statistic, int32_t channel) {
    KVLClipStatsService& s = h.Service();
    switch (statistic) {
        case 0: return s.GetClipIncidents(channel);
        case 1: return s.GetMaxClipRun(channel);
        case 2: return s.GetClipCount(channel);
        case 3: return s.GetOverIncidents(channel);
        case 4: return s.GetConsecutiveOvers(channel);
        case 5: return s.GetOverCount(channel);
        default: return s.GetHiddenClips(channel);
    }
}

// Which statistics (bits by row) of which channels (bit 0 left, 1 right) are 0.
void ExpectZeroed(Harness& h, unsigned statistics, unsigned channels) {
    for (int i = 0; i < ClipStatsLayout::kStatisticCount; ++i) {
        for (int32_t channel = 0; channel < 2; ++channel) {
            // Bit i of statistics selects row i and bit c of channels selects channel c. For
            // example, (1u << 5, 0b10) expects only the right channel's over count to be zero and
            // every other count to be nonzero.
            const bool zero = (statistics >> i & 1) != 0 && (channels >> channel & 1) != 0;
            EXPECT_EQ(Counts(h, i, channel) == 0, zero) << ClipStatsLayout::kRows[i].caption << " channel " << channel;
        }
    }
}

// Bits 0 to 2 are the three clip rows; bit 6 is the hidden clip row.
constexpr unsigned kClipStatistics = 0b0000111;
constexpr unsigned kHiddenClips = 0b1000000;

TEST(LevelStatsPanel, FieldsShowTheConfiguration) {
    Harness h;
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.FieldText(Field::kHiddenClipLevelThreshold), "-3.00");
    EXPECT_EQ(h.FieldText(Field::kHiddenClipSampleRunLength), "10");
    EXPECT_EQ(h.FieldText(Field::kClipDefThreshold), "0.00 dB");
    EXPECT_EQ(h.FieldText(Field::kClipDefSampleLen), "1 sam");
    EXPECT_EQ(h.FieldText(Field::kClipDefThresholdLogic), "at or over");
}

TEST(LevelStatsPanel, ArrowsStepTheFieldsWithinTheConfigurationsRanges) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLLevelStatsFrame* panel = h.Panel();
    // The cases run in order and keep their state. Even ids step up and odd ids step down, and 40
    // steps up from -2.90 stop at the maximum of 0.00. Ids 8 and 9 switch the logic between "over"
    // and "at or over".
    const struct {
        int32_t id;
        int steps;
        Field field;
        const char* text;
    } cases[] = {
        {0, 1, Field::kHiddenClipLevelThreshold, "-2.90"},    {0, 40, Field::kHiddenClipLevelThreshold, "0.00"},
        {1, 300, Field::kHiddenClipLevelThreshold, "-20.00"}, {3, 20, Field::kHiddenClipSampleRunLength, "3"},
        {2, 1, Field::kHiddenClipSampleRunLength, "4"},       {5, 1, Field::kClipDefThreshold, "-0.10 dB"},
        {4, 200, Field::kClipDefThreshold, "12.00 dB"},       {7, 5, Field::kClipDefSampleLen, "1 sam"},
        {6, 120, Field::kClipDefSampleLen, "99 sam"},         {8, 1, Field::kClipDefThresholdLogic, "over"},
        {9, 1, Field::kClipDefThresholdLogic, "at or over"},
    };
    for (const auto& c : cases) {
        // Each ForceSetValue call moves its field by one step.
        for (int i = 0; i < c.steps; ++i) panel->GetControl(c.id)->ForceSetValue(0);
        EXPECT_EQ(h.FieldText(c.field), c.text) << "control " << c.id;
    }
}

TEST(LevelStatsPanel, TypedValuesAreTruncatedAndClamped) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const struct {
        Field field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {Field::kHiddenClipSampleRunLength, "2", "3"},     {Field::kHiddenClipSampleRunLength, "2.9", "3"},
        {Field::kHiddenClipSampleRunLength, "25,7", "25"}, {Field::kHiddenClipSampleRunLength, "1e30", "9999"},
        {Field::kHiddenClipSampleRunLength, "-1e30", "3"}, {Field::kClipDefSampleLen, "150", "99 sam"},
        {Field::kClipDefSampleLen, "abc", "1 sam"},        {Field::kClipDefThreshold, "-6,5", "-6.50 dB"},
        {Field::kClipDefThreshold, "1e30", "12.00 dB"},    {Field::kHiddenClipLevelThreshold, "-30", "-20.00"},
    };
    for (const auto& c : cases) {
        h.Type(c.field, c.typed);
        EXPECT_EQ(h.FieldText(c.field), c.shown) << c.typed;
    }
    // The last run length typed, "-1e30", was clamped to 3, and that value reached the
    // configuration.
    EXPECT_EQ(h.Config().GetHiddenClipSampleRunLength(), 3);
}

TEST(LevelStatsPanel, SettingsRestartOnlyTheirOwnStatistics) {
    Harness h;
    ASSERT_TRUE(h.Open());
    CountEverything(h);
    ExpectZeroed(h, 0, 0);

    // Changing the clip definition zeroes only the three clip statistics, on both channels; over
    // and hidden clip counts survive.
    h.Panel()->GetControl(9)->ForceSetValue(0);  // the logic toggles
    EXPECT_EQ(h.Config().GetClipDefThresholdLogic(), 0);
    ExpectZeroed(h, kClipStatistics, 0b11);

    CountEverything(h);
    // Changing the run length zeroes only hidden clips, on both channels.
    h.Type(Field::kHiddenClipSampleRunLength, "12");
    ExpectZeroed(h, kHiddenClips, 0b11);

    CountEverything(h);
    h.Panel()->GetControl(0)->ForceSetValue(0);  // hidden-clip level threshold up
    ExpectZeroed(h, kHiddenClips, 0b11);
}

TEST(LevelStatsPanel, AlarmResetsClearTheMatchingCounters) {
    Harness h;
    ASSERT_TRUE(h.Open());
    CountEverything(h);
    // Resetting one value alarm zeroes only its own statistic on its own channel.
    h.Alarms().ResetAlarm(ValueNames::kOversRight);
    ExpectZeroed(h, 1u << 5, 0b10);

    CountEverything(h);
    // The clip group reset clears the three clip rows on both channels, and the master reset then
    // clears all seven.
    h.Alarms().ResetAlarm(ValueNames::kClipGroup);
    ExpectZeroed(h, kClipStatistics, 0b11);

    CountEverything(h);
    h.Alarms().ResetAlarm(Kavrel::kMasterAlarmName);
    ExpectZeroed(h, 0b1111111, 0b11);
}

TEST(LevelStatsPanel, MonoInstanceFeedsBothChannelsAlarms) {
    Harness h(IOConfig{1, 1});
    ASSERT_TRUE(h.Open());
    // Feed passes 1.0 in both buffers, but only the left clips alarm gets the 16 samples; the
    // right one stays at 0.
    h.Feed(1.0f, 1.0f, 16);
    h.Tick(16);
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->currentValue, 16.0f);
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kClipsRight)->currentValue, 0.0f);
    EXPECT_TRUE(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->triggered);
}

}  // namespace

namespace {

TEST(LevelStatsPanel, CountsAndAlarmSettingsOutliveTheEditor) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // A threshold of 50 is above the 30 samples fed later, so the alarm stays untriggered after
    // reopening.
    h.Alarms().SetAlarmThreshold(ValueNames::kClipsLeft, 50);
    h.root.Close();
    h.Feed(1.0f, 0.0f, 30);  // counted with the editor closed
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->params.threshold, 50.0f);
    h.Tick(16);
    // The 30 samples counted while the editor was closed reach the alarm on the first tick after
    // reopening.
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->currentValue, 30.0f);
    EXPECT_FALSE(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->triggered);
}

}  // namespace

namespace {

TEST(LevelStatsPanel, FieldsSitAtTheirPlacesAndTheirArrowsStepByMouse) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const struct {
        int x, y, width;
    } places[] = {{296, 291, 61}, {116, 291, 61}, {294, 95, 77}, {117, 95, 77}, {201, 95, 85}};
    for (int field = 0; field < 5; ++field) {
        Frame* incDec = h.Panel()->GetFieldText(field)->GetParent();
        EXPECT_EQ(incDec->GetPosition().x, places[field].x) << field;
        EXPECT_EQ(incDec->GetPosition().y, places[field].y) << field;
        EXPECT_EQ(incDec->GetLocalBounds().right, places[field].width) << field;
    }
    const int panelY = 24;
    // Each click lands on an arrow at the field's offset plus the panel's 24 rows and steps once:
    // 1 sam becomes 2, 10 becomes 9, and "at or over" becomes "over".
    h.Click(117 + 58 + 14, panelY + 95 + 5);  // clip sample length, right arrow
    EXPECT_EQ(h.FieldText(Field::kClipDefSampleLen), "2 sam");
    h.Click(116 + 42 + 5, panelY + 291 + 5);  // sensitivity, left arrow
    EXPECT_EQ(h.FieldText(Field::kHiddenClipSampleRunLength), "9");
    h.Click(201 + 66 + 14, panelY + 95 + 5);  // logic, right arrow
    EXPECT_EQ(h.FieldText(Field::kClipDefThresholdLogic), "over");
}

}  // namespace
