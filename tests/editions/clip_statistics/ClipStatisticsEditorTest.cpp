// The clip statistics editor as a host opens it: its strips at their places,
// the mono and stereo rows, and snapshots of the quiet editor and of the
// editor after a clipping test signal (build tree).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ClipStatisticsHarness.h"
#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "editions/common/EditionEditors.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"

namespace {

using ClipStatsTest::Harness;
namespace Layout = ClipStatsLayout;

// Left: a 2x sine hard-clipped at full scale (clips, no overs). Right: a
// sine 1.25 over full scale (overs and clips), then one clipped flat at 0.9
// (hidden clips).
void FeedClippingSignal(Harness& h) {
    // 4800 frames at the 48 kHz used in the sine is 0.1 s, which is ten cycles of 100 Hz.
    constexpr int kFrames = 4800;
    std::vector<float> left(kFrames), right(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const float s = static_cast<float>(std::sin(2.0 * M_PI * 100.0 * i / 48000.0));
        // Doubling and then clamping to ±1 gives flat tops at exactly full scale. These count as
        // clips, and since nothing exceeds 1 there are no overs.
        left[i] = std::clamp(2.0f * s, -1.0f, 1.0f);
        // The first 2400 frames peak at 1.25, above full scale. After that, a 1.5x sine is
        // flattened at ±0.9, giving flat runs below full scale.
        right[i] = i < kFrames / 2 ? 1.25f * s : std::clamp(1.5f * s, -0.9f, 0.9f);
    }
    // The signal goes through in ten blocks of 480 frames. The same buffers are passed as input
    // and output, and the mode is kMeasure.
    for (int start = 0; start < kFrames; start += 480) {
        float* channels[2] = {left.data() + start, right.data() + start};
        h.core->Process(channels, channels, 480, false, ProcessMode::kMeasure);
    }
}

TEST(ClipStatsEditor, StripsStackAtTheirPlaces) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // The main frame's first child holds the four strips, top to bottom.
    Frame* main = h.root.GetMainFrame()->GetChildren().front();
    const auto& strips = main->GetChildren();
    ASSERT_EQ(strips.size(), 4u);
    EXPECT_NE(dynamic_cast<KVLHeaderFrame*>(strips[0]), nullptr);
    EXPECT_NE(dynamic_cast<KVLLevelStatsFrame*>(strips[1]), nullptr);
    EXPECT_NE(dynamic_cast<KVLMasterAlarmFrame*>(strips[2]), nullptr);
    EXPECT_NE(dynamic_cast<KVLGlobalFrame*>(strips[3]), nullptr);
    const int expectedY[4] = {0, 24, 342, 383};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(strips[i]->GetPosition().x, 0);
        EXPECT_EQ(strips[i]->GetPosition().y, expectedY[i]);
        EXPECT_EQ(strips[i]->GetLocalBounds().right, 401);
    }
    EXPECT_EQ(strips[1]->GetLocalBounds().bottom, 318);
    EXPECT_EQ(h.Alarms().FindAlarm(Kavrel::kMasterAlarmName)->params.memberNames.size(), 16u);
}

TEST(ClipStatsEditor, StereoRowsShowTwoHalfBarsAndMonoRowsOneFullBar) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "stereo");
        Harness h(mono ? IOConfig{1, 1} : IOConfig{2, 2});
        ASSERT_TRUE(h.Open());
        // Each row has one bar per channel: 7 rows give 14 bars in stereo and 7 in mono.
        EXPECT_EQ(h.Frames<KVLCounterBarDisplay>().size(), mono ? 7u : 14u);
        std::vector<KVLAlarmedValueDispFrame*> values = h.Frames<KVLAlarmedValueDispFrame>();
        ASSERT_EQ(values.size(), 14u);
        for (const Layout::StatisticRow& row : Layout::kRows) {
            KVLCounterBarDisplay* left = h.Bar(row.left);
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(left->GetPosition().x, 117);
            EXPECT_EQ(left->GetPosition().y, row.y + 1);
            // A mono bar is full height (bottom 9). A stereo left bar is half height (4), and its
            // right partner sits 5 rows lower, at y + 6 instead of y + 1.
            EXPECT_EQ(left->GetLocalBounds().bottom, mono ? 9 : 4);
            EXPECT_EQ(left->GetLocalBounds().right, 93);
            KVLCounterBarDisplay* right = h.Bar(row.right);
            if (mono) {
                EXPECT_EQ(right, nullptr);
            } else {
                ASSERT_NE(right, nullptr);
                EXPECT_EQ(right->GetPosition().y, row.y + 6);
                EXPECT_TRUE(right->IsHalfHeight());
            }
            for (KVLAlarmedValueDispFrame* value : values) {
                if (value->GetAlarmName() == row.left) {
                    // With no right value shown at 266, the mono left value moves from 227 to 241.
                    EXPECT_EQ(value->GetPosition().x, mono ? 241 : 227);
                    EXPECT_EQ(value->GetPosition().y, row.y);
                } else if (value->GetAlarmName() == row.right) {
                    EXPECT_EQ(value->GetPosition().x, 266);
                    EXPECT_EQ(value->IsVisibleFlagSet(), !mono);
                    EXPECT_EQ(value->IsEnabled(), !mono);
                }
            }
        }
        h.Snapshot(mono ? "clip_statistics_editor_mono.png" : "clip_statistics_editor_quiet.png");
    }
}

TEST(ClipStatsEditor, ClippingSignalIsCountedAndShown) {
    Harness h;
    ASSERT_TRUE(h.Open());
    FeedClippingSignal(h);
    // These follow from FeedClippingSignal: the left channel clips without overs, and the right
    // channel has overs and hidden clips.
    EXPECT_GT(h.Service().GetClipCount(0), 0u);
    EXPECT_EQ(h.Service().GetOverCount(0), 0u);
    EXPECT_GT(h.Service().GetOverCount(1), 0u);
    EXPECT_GT(h.Service().GetHiddenClips(1), 0u);
    // The tick runs the editor's idle before the alarms are compared with the service.
    h.Tick(16);
    // Each row's alarms carry the service's statistic of that row, per channel.
    using Statistic = uint32_t (KVLClipStatsService::*)(int32_t) const;
    // The getters are listed in the order of Layout::kRows, so statistics[i] belongs to kRows[i].
    // Reordering one list without the other breaks the loop below.
    const Statistic statistics[Layout::kStatisticCount] = {
        &KVLClipStatsService::GetClipIncidents,       &KVLClipStatsService::GetMaxClipRun,
        &KVLClipStatsService::GetClipCount,           &KVLClipStatsService::GetOverIncidents,
        &KVLClipStatsService::GetMaxConsecutiveOvers, &KVLClipStatsService::GetOverCount,
        &KVLClipStatsService::GetHiddenClips};
    for (int i = 0; i < Layout::kStatisticCount; ++i) {
        const Layout::StatisticRow& row = Layout::kRows[i];
        for (int32_t channel = 0; channel < 2; ++channel) {
            const auto* alarm = h.Alarms().FindAlarm(channel == 0 ? row.left : row.right);
            ASSERT_NE(alarm, nullptr) << row.caption;
            // Alarm values are floats, so each count is cast to float for the exact comparison.
            EXPECT_EQ(alarm->currentValue, static_cast<float>((h.Service().*statistics[i])(channel)))
                << row.caption << " channel " << channel;
        }
    }
    // The signal gives every statistic something to count on one channel or the other.
    for (const Statistic statistic : statistics) {
        // The sum over both channels lets a statistic pass through either channel.
        EXPECT_GT((h.Service().*statistic)(0) + (h.Service().*statistic)(1), 0u);
    }
    EXPECT_EQ(h.Alarms().FindAlarm(ValueNames::kOversRight)->currentValue,
              static_cast<float>(h.Service().GetOverCount(1)));
    EXPECT_TRUE(h.Alarms().FindAlarm(ValueNames::kClipsLeft)->triggered);
    EXPECT_TRUE(h.Alarms().FindAlarm(ValueNames::kHiddenClipsRight)->triggered);
    h.Snapshot("clip_statistics_editor_clipping.png");

    // The triggered clip bar of the left channel is red up to its length.
    const Layout::StatisticRow& clips = Layout::kRows[2];
    const auto picture = Raster::PictureRegistry::Instance().Acquire(ClipStatsPicture::kPictureId);
    // On the window side, the point is 10 columns into the left bar (x 117) and 2 rows into its
    // row, below the 24-row panel offset. On the picture side, it is column 10 of strip 3, one row
    // into the half-bar strip, so the bar must be at least 11 pixels long.
    EXPECT_EQ(h.PixelAt(117 + 10, 24 + clips.y + 2),
              picture->GetPixel(ClipStatsPicture::kStripX + 3 * ClipStatsPicture::kStripStep + 10,
                                ClipStatsPicture::kHalfBarY + 1));
}

}  // namespace
