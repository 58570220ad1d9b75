// The multimeter panel's alarms: the 15-tick feed of clip statistics,
// correlation and balance; the service resets behind cleared alarms (also
// when a threshold clears one, which resets the held value too); the clip
// definition change restarting the three clip groups; the average
// correlation's starting severity.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MultimeterHarness.h"

namespace {

using MultimeterTest::Harness;
namespace V = ValueNames;

// Clips in both channels (runs of 40 samples over full scale, twice) and
// hidden clips (flat runs just below it), then one feed of the alarms.
void Clip(Harness& h) {
    h.Feed(1.5f, 1.5f, 40);
    h.Feed(0.0f, 0.0f, 40);
    h.Feed(0.9f, 0.9f, 40);
    h.Feed(0.0f, 0.0f, 40);
    h.Feed(1.5f, 1.5f, 40);
    h.Tick(KVLMiniComboFrame::kAlarmPeriodTicks);
}

TEST(MiniComboAlarms, FeedsEveryFifteenTicks) {
    Harness h;
    ASSERT_TRUE(h.Open());
    h.Tick(KVLMiniComboFrame::kAlarmPeriodTicks);  // the first feed of a quiet signal
    h.Feed(1.5f, 1.5f, 40);
    h.Feed(0.0f, 0.0f, 40);
    h.Tick(KVLMiniComboFrame::kAlarmPeriodTicks - 1);
    EXPECT_EQ(h.Alarm(V::kClipsLeft).currentValue, 0.0f);
    h.Tick(1);
    auto& clips = h.Service<KVLClipStatsService>();
    for (int32_t c = 0; c < 2; ++c) {
        const bool left = c == 0;
        EXPECT_EQ(h.Alarm(left ? V::kClipsLeft : V::kClipsRight).currentValue,
                  static_cast<float>(clips.GetClipCount(c)));
        EXPECT_EQ(h.Alarm(left ? V::kClipIncidentsLeft : V::kClipIncidentsRight).currentValue,
                  static_cast<float>(clips.GetClipIncidents(c)));
        EXPECT_EQ(h.Alarm(left ? V::kMaxClipRunLeft : V::kMaxClipRunRight).currentValue,
                  static_cast<float>(clips.GetMaxClipRun(c)));
    }
    EXPECT_GT(h.Alarm(V::kClipsLeft).currentValue, 0.0f);
    EXPECT_GT(h.Alarm(V::kClipIncidentsRight).currentValue, 0.0f);
}

TEST(MiniComboAlarms, CorrelationAndBalanceFollowTheSignal) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // Two seconds of an anti-phase sine, the right channel 12 dB quieter, as a host plays it.
    for (int i = 0; i < 40; ++i) {
        h.FeedSine(0.05, -0.25f);
        h.Tick(3);
    }
    h.Tick(KVLMiniComboFrame::kAlarmPeriodTicks);
    EXPECT_LT(h.Alarm(V::kCorrelationInst).currentValue, -50.0f);
    // The average moves slowly; the alarm holds its lowest value.
    EXPECT_LT(h.Alarm(V::kCorrelationAvg).currentValue, 0.0f);
    EXPECT_LE(h.Alarm(V::kCorrelationAvg).currentValue,
              100.0f * h.Service<KavrelPhaseService>().GetAverageCorrelation() + 0.001f);
    EXPECT_GT(std::abs(h.Alarm(V::kBalanceLevel).currentValue), 6.0f);
}

TEST(MiniComboAlarms, OneChannelPostsAndResetsChannelZeroOnly) {
    Harness h(IOConfig{1, 1});
    ASSERT_TRUE(h.Open());
    Clip(h);
    EXPECT_GT(h.Alarm(V::kClipsLeft).currentValue, 0.0f);
    EXPECT_EQ(h.Alarm(V::kClipsRight).currentValue, 0.0f);
    h.Alarms().ResetAlarm(V::kClipsLeft);
    EXPECT_EQ(h.Service<KVLClipStatsService>().GetClipCount(0), 0u);
    EXPECT_EQ(h.Alarm(V::kClipsLeft).currentValue, 0.0f);
}

TEST(MiniComboAlarms, ResettingAnAlarmResetsItsStatistic) {
    Harness h;
    ASSERT_TRUE(h.Open());
    Clip(h);
    auto& clips = h.Service<KVLClipStatsService>();
    ASSERT_GT(clips.GetClipCount(1), 0u);
    ASSERT_GT(clips.GetHiddenClips(0), 0u);
    h.Alarms().ResetAlarm(V::kClipsRight);
    EXPECT_EQ(clips.GetClipCount(1), 0u);
    EXPECT_GT(clips.GetClipCount(0), 0u);
    h.Alarms().ResetAlarm(V::kHiddenClipsLeft);
    EXPECT_EQ(clips.GetHiddenClips(0), 0u);
    EXPECT_GT(clips.GetHiddenClips(1), 0u);
}

TEST(MiniComboAlarms, ClipDefinitionChangeRestartsTheClipGroupsButNotHiddenClips) {
    const struct {
        const char* what;
        void (*change)(KVLClipStatsConfig&);
    } changes[] = {
        {"sample length", [](KVLClipStatsConfig& c) { c.SetClipDefSampleLen(3, true); }},
        {"threshold", [](KVLClipStatsConfig& c) { c.SetClipDefThresholdDb(-1.0f, true); }},
        {"logic", [](KVLClipStatsConfig& c) { c.SetClipDefThresholdLogic(0, true); }},
    };
    for (const auto& change : changes) {
        Harness h;
        ASSERT_TRUE(h.Open());
        Clip(h);
        auto& clips = h.Service<KVLClipStatsService>();
        change.change(h.ClipConfig());
        for (int32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(clips.GetClipCount(c), 0u) << change.what;
            EXPECT_EQ(clips.GetClipIncidents(c), 0u) << change.what;
            EXPECT_EQ(clips.GetMaxClipRun(c), 0u) << change.what;
            EXPECT_GT(clips.GetHiddenClips(c), 0u) << change.what;
        }
        for (const char* name : {V::kClipsLeft, V::kClipsRight, V::kClipIncidentsLeft, V::kMaxClipRunRight}) {
            EXPECT_EQ(h.Alarm(name).currentValue, 0.0f) << change.what << " " << name;
        }
        EXPECT_GT(h.Alarm(V::kHiddenClipsLeft).currentValue, 0.0f) << change.what;
    }
}

TEST(MiniComboAlarms, ThresholdAboveTheHeldCountResetsCountAndHeldValue) {
    Harness h;
    ASSERT_TRUE(h.Open());
    h.Alarms().SetAlarmThreshold(V::kClipsLeft, 1.0f);
    Clip(h);
    auto& clips = h.Service<KVLClipStatsService>();
    const uint32_t counted = clips.GetClipCount(0);
    ASSERT_GT(counted, 1u);
    ASSERT_TRUE(h.Alarm(V::kClipsLeft).triggered);

    h.Alarms().SetAlarmThreshold(V::kClipsLeft, static_cast<float>(counted) + 10.0f);
    EXPECT_FALSE(h.Alarm(V::kClipsLeft).triggered);
    EXPECT_EQ(clips.GetClipCount(0), 0u);
    // The display shows the restarted count, not the old one.
    EXPECT_EQ(h.Alarm(V::kClipsLeft).currentValue, 0.0f);
    EXPECT_GT(clips.GetClipCount(1), 0u);
    // Counting goes on from there.
    h.Feed(1.5f, 1.5f, 5);
    h.Tick(KVLMiniComboFrame::kAlarmPeriodTicks);
    EXPECT_EQ(h.Alarm(V::kClipsLeft).currentValue, static_cast<float>(clips.GetClipCount(0)));
    EXPECT_LT(h.Alarm(V::kClipsLeft).currentValue, static_cast<float>(counted));
}

TEST(MiniComboAlarms, AverageCorrelationStartsAtSeverityTwoUnlessOneIsStored) {
    {
        Harness h;
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(h.Alarm(V::kCorrelationAvg).severity, 2);
        // The user's choice survives the editor being closed and opened again.
        h.Alarms().SetAlarmSeverity(V::kCorrelationAvg, 3);
        h.Close();
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(h.Alarm(V::kCorrelationAvg).severity, 3);
    }
    // Settings loaded before the first editor carry their own severity.
    std::string saved;
    {
        Harness source;
        ASSERT_TRUE(source.Open());
        source.Alarms().SetAlarmSeverity(V::kCorrelationAvg, 1);
        std::ostringstream out;
        source.core->SaveSettings(out);
        saved = out.str();
    }
    Harness h;
    h.core->LoadSettingsReportingErrors(saved);
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.Alarm(V::kCorrelationAvg).severity, 1);
}

}  // namespace
