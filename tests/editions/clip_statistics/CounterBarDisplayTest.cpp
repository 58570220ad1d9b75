// Counter bars and group strips of the clip statistics panel: the compressed
// scale, the threshold mark, the colours by severity and triggered state,
// clicks that reset one channel or both, and the group strip's cells.

#include <gtest/gtest.h>

#include <algorithm>

#include "ClipStatisticsHarness.h"
#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "editions/clip_statistics/KVLStdAlarmGroupNotificationFrame.h"
#include "framework/pictures/CommonPictures.h"

namespace {

using ClipStatsTest::Harness;
namespace Layout = ClipStatsLayout;
namespace Picture = ClipStatsPicture;

// The panel sits below the 24-row header strip in the window.
constexpr int kPanelY = 24;
// Row 2 is the clip count row, the third in Layout::kRows.
const Layout::StatisticRow& kClips = Layout::kRows[2];

Raster::Pixel SkinPixel(int x, int y) {
    // The static local acquires the picture once and keeps it for the rest of the test binary.
    static const auto picture = Raster::PictureRegistry::Instance().Acquire(Picture::kPictureId);
    return picture->GetPixel(x, y);
}
Raster::Pixel ControlPixel(int x, int y) {
    static const auto picture = Raster::PictureRegistry::Instance().Acquire(Pictures::kControlPictureId);
    return picture->GetPixel(x, y);
}

// Window pixel at (x, row) of the bar of the clips' left channel (stereo,
// half height), and the strip pixels it may show.
Raster::Pixel LeftClipBar(Harness& h, int x) { return h.PixelAt(117 + x, kPanelY + kClips.y + 1 + 1); }
// Row 1 of the half-bar strip matches LeftClipBar's row offset of 1 inside the half-height bar.
Raster::Pixel BarStrip(int colour, int x) {
    return SkinPixel(Picture::kStripX + Picture::kStripStep * colour + x, Picture::kHalfBarY + 1);
}
Raster::Pixel MarkStrip(int colour, int x) {
    return SkinPixel(Picture::kStripX + Picture::kStripStep * colour + x, Picture::kHalfMarkY + 1);
}
// The track is what an undrawn part of the bar shows.
Raster::Pixel Track(int x) { return SkinPixel(Picture::kTrackX + x, Picture::kTrackY + 1); }

TEST(CounterBarDisplay, BarLengthFollowsTheDecades) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLCounterBarDisplay* bar = h.Bar(kClips.left);
    ASSERT_NE(bar, nullptr);
    const struct {
        int32_t count;
        int length;
    } cases[] = {{-5, 0},   {0, 0},    {1, 29},   {9, 61},    {10, 65},   {15, 65},        {99, 81},
                 {100, 83}, {250, 84}, {999, 91}, {1000, 92}, {5000, 92}, {2147483647, 92}};
    for (const auto& c : cases) EXPECT_EQ(bar->BarLength(c.count), c.length) << c.count;
}

TEST(CounterBarDisplay, ThresholdMarkSitsAtTheThresholdsLength) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const struct {
        float threshold;
        int markX;
    } cases[] = {{0, 0}, {1, 27}, {10, 63}, {1000, 90}, {9999, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        h.Alarms().SetAlarmThreshold(kClips.left, c.threshold);
        h.Paint();
        // At these settings the mark is drawn from the red mark strip.
        EXPECT_EQ(LeftClipBar(h, c.markX), MarkStrip(3, 0));
        EXPECT_EQ(LeftClipBar(h, c.markX + 1), MarkStrip(3, 1));
        EXPECT_EQ(LeftClipBar(h, c.markX + 2), Track(c.markX + 2));
    }
}

TEST(CounterBarDisplay, RedrawsWhenItsAlarmChanges) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLCounterBarDisplay* bar = h.Bar(kClips.left);
    // Dirty means the bar is in the root's list of frames waiting to be repainted.
    const auto isDirty = [&] {
        const auto& dirty = h.root.GetDirtyFrames();
        return std::find(dirty.begin(), dirty.end(), bar) != dirty.end();
    };
    ASSERT_FALSE(isDirty());
    h.Alarms().SetAlarmThreshold(kClips.left, 40);
    EXPECT_TRUE(isDirty()) << "the mark moves with the threshold";
    h.Paint();
    h.Alarms().UpdateAlarmValue(kClips.left, 5, false, false);
    EXPECT_TRUE(isDirty()) << "a new count";
    h.Paint();
    // Changes to the right channel's alarm must not mark the left bar for repaint.
    h.Alarms().SetAlarmThreshold(kClips.right, 7);
    h.Alarms().UpdateAlarmValue(kClips.right, 3, false, false);
    EXPECT_FALSE(isDirty()) << "another alarm";
}

TEST(CounterBarDisplay, BarIsWhiteUntilTheAlarmTriggersAndSubAlarmsStayWhite) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLAlarmManager& alarms = h.Alarms();
    alarms.SetAlarmThreshold(kClips.left, 100);  // mark at 81
    alarms.UpdateAlarmValue(kClips.left, 50, false, false);
    h.Paint();
    EXPECT_EQ(LeftClipBar(h, 30), BarStrip(0, 30)) << "severity 3, not triggered: white";
    EXPECT_EQ(LeftClipBar(h, 81), MarkStrip(3, 0)) << "the mark is red all the same";
    EXPECT_EQ(LeftClipBar(h, 84), Track(84)) << "50 ends at 83";

    // 150 passes the threshold of 100, so the alarm triggers and the bar switches to the red
    // strip.
    alarms.UpdateAlarmValue(kClips.left, 150, false, false);
    h.Paint();
    ASSERT_TRUE(alarms.FindAlarm(kClips.left)->triggered);
    EXPECT_EQ(LeftClipBar(h, 30), BarStrip(3, 30));

    // At severity 4, the triggered bar and its mark are both drawn from the white strips.
    alarms.SetAlarmSeverity(kClips.left, 4);
    h.Paint();
    EXPECT_EQ(LeftClipBar(h, 30), BarStrip(0, 30));
    EXPECT_EQ(LeftClipBar(h, 81), MarkStrip(0, 0));

    // A count beyond the int range draws the whole bar.
    alarms.UpdateAlarmValue(kClips.left, 3.0e9f, false, false);
    h.Paint();
    EXPECT_EQ(LeftClipBar(h, 91), BarStrip(0, 91));
    EXPECT_EQ(LeftClipBar(h, 92), Track(92));
}

TEST(CounterBarDisplay, ClickResetsBothChannelsAndShiftClickOnlyItsOwn) {
    Harness h;
    ASSERT_TRUE(h.Open());
    h.Feed(1.0f, 1.0f, 64);
    h.Tick(16);
    ASSERT_TRUE(h.Alarms().FindAlarm(kClips.left)->triggered);
    ASSERT_TRUE(h.Alarms().FindAlarm(kClips.right)->triggered);

    // The right half bar starts at row y + 6, and + 2 lands inside it.
    const int rightBarY = kPanelY + kClips.y + 6 + 2;
    // A shift-click on the right bar clears only the right channel's clip alarm and clip count.
    h.Click(117 + 40, rightBarY, true);
    EXPECT_FALSE(h.Alarms().FindAlarm(kClips.right)->triggered);
    EXPECT_TRUE(h.Alarms().FindAlarm(kClips.left)->triggered);
    EXPECT_EQ(h.Service().GetClipCount(1), 0u);
    EXPECT_EQ(h.Service().GetClipCount(0), 64u);

    // A plain click on the same bar also clears the left channel. Clip incidents stay at 1, so
    // only the clicked statistic is reset.
    h.Click(117 + 40, rightBarY);
    EXPECT_FALSE(h.Alarms().FindAlarm(kClips.left)->triggered);
    EXPECT_EQ(h.Service().GetClipCount(0), 0u);
    EXPECT_EQ(h.Service().GetClipIncidents(0), 1u) << "other statistics keep their counts";
}

TEST(AlarmGroupStrip, ShowsTheGroupsSeverityCellAndResetsTheGroup) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const auto strips = h.Frames<KVLStdAlarmGroupNotificationFrame>();
    // The two group strips are 72 × 9 each (checked below).
    ASSERT_EQ(strips.size(), 2u);
    const Layout::SectionGroup& over = Layout::kOverSection;
    const int x = over.stripX, y = kPanelY + over.stripY;
    for (KVLStdAlarmGroupNotificationFrame* strip : strips) {
        EXPECT_EQ(strip->GetLocalBounds().right, 72);
        EXPECT_EQ(strip->GetLocalBounds().bottom, 9);
    }
    EXPECT_EQ(h.PixelAt(x + 10, y + 4), ControlPixel(4 + 10, 198 + 4)) << "dark grey before any alarm";

    // The groups count members of severity 2 and up; the section group has
    // severity 2 and triggers when all three statistics have.
    for (const char* group :
         {ValueNames::kOverIncidentsGroup, ValueNames::kConsecutiveOversGroup, ValueNames::kOversGroup, over.name}) {
        h.Alarms().SetGroupTriggerSeverity(group, 2);
    }
    h.Alarms().SetAlarmSeverity(over.name, 2);
    // Every over statistic of the left channel above its default threshold:
    // four runs of eleven overs.
    for (int run = 0; run < 4; ++run) {
        h.Feed(1.5f, 0.0f, 11);
        h.Feed(0.0f, 0.0f, 1);
    }
    h.Tick(16);
    ASSERT_TRUE(h.Alarms().FindAlarm(over.name)->triggered);
    h.Paint();
    EXPECT_EQ(h.PixelAt(x + 10, y + 4), ControlPixel(150 + 10, 198 + 4)) << "yellow";
    // Column 72 equals the pixel one row below it, so the strip draws nothing beyond its width.
    EXPECT_EQ(h.PixelAt(x + 72, y + 4), h.PixelAt(x + 72, y + 4 + 1)) << "nothing drawn right of the strip";

    // Clicking the strip resets the group: the alarm clears, the cell returns to dark grey and the
    // left over count returns to zero.
    h.Click(x + 10, y + 4);
    h.Paint();
    EXPECT_FALSE(h.Alarms().FindAlarm(over.name)->triggered);
    EXPECT_EQ(h.PixelAt(x + 10, y + 4), ControlPixel(4 + 10, 198 + 4));
    EXPECT_EQ(h.Service().GetOverCount(0), 0u) << "the group's reset reached the counters";
}

}  // namespace
