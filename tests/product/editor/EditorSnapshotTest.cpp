// A whole small editor built by a test edition through the edition editor
// hook, as an edition's builder lays one out: header, a panel of alarm rows,
// the master alarm strip with a triggered member, and the global strip. Left
// as editor_blocks.png in the build tree for people to look at; the checks
// are the strips' places and the looks a wrong layout would break.

#include <gtest/gtest.h>

#include <type_traits>

#include "product/AlarmTestSupport.h"
#include "product/alarms/KVLAlarmGroupNotificationFrame.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/ProductEditorHarness.h"

namespace {

using AlarmTest::GroupParams;
using AlarmTest::Params;
using ProductEditorTest::ControlPixel;
using ProductEditorTest::Harness;

static_assert(std::is_same_v<KVLAlarmedValueDispFrame::TextConvertor, KVLTextConvertor>,
              "the displays' convertor interface under its nested name");

constexpr int kWidth = 300;
constexpr int kPanelHeight = 60;

struct Row {
    const char* left;
    const char* right;
    const char* group;
};
const Row kRows[3] = {{"demo.peak.L", "demo.peak.R", "demo.peak.group"},
                      {"demo.rms.L", "demo.rms.R", "demo.rms.group"},
                      {"demo.clip.L", "demo.clip.R", "demo.clip.group"}};

void RegisterDemoAlarms(KVLAlarmManager& alarms) {
    int32_t severity = 1;
    for (const Row& row : kRows) {
        alarms.RegisterAlarm(row.left, Params(0, 100, 10, KVLAlarmManager::kGreater, severity));
        alarms.RegisterAlarm(row.right, Params(0, 100, 10, KVLAlarmManager::kGreater, severity));
        alarms.RegisterAlarm(row.group, GroupParams({row.left, row.right}, KVLAlarmManager::kGroupAny, 1, severity));
        ++severity;
    }
}

void BuildDemoEditor(Kavrel* core, KavrelMainFrame* main) {
    RegisterDemoAlarms(*core->GetAlarmManager());
    new KVLHeaderFrame(core, main, 0, 0, kWidth, 61, 282, Pictures::kControlPictureId);
    int y = KVLHeaderFrame::GetFrameHeight();
    new KVLFillFrame(main, 0, y, kWidth, kPanelHeight, -1, -1, -1, -1);
    for (int i = 0; i < 3; ++i) {
        const Row& row = kRows[i];
        const int rowY = y + 8 + 17 * i;
        new KVLAlarmedValueDispFrame(core, main, 10, rowY, row.left, {}, &KVLIntConvertor::Instance());
        new KVLAlarmedValueDispFrame(core, main, 50, rowY, row.right, {}, &KVLIntConvertor::Instance());
        OGWorld* controls = main->GetUIRoot()->AcquirePixMap(Pictures::kControlPictureId);
        new KVLAlarmGroupNotificationFrame(core, main, 94, rowY + 1, 72, 9, 4, 198, controls, 73, 0, row.group);
        new KVLAlarmSeverityButton(core, main, 172, rowY, {row.left, row.right}, false,
                                   KVLAlarmSeverityButton::kSingleAlarm);
        new KVLAlarmTHDispFrame(core, main, 190, rowY, {row.left, row.right}, 1, 0.5f);
    }
    y += kPanelHeight;
    std::vector<std::string> members;
    for (const Row& row : kRows) members.insert(members.end(), {row.left, row.right});
    new KVLMasterAlarmFrame(core, main, 0, y, kWidth, members, 0, 30, 10);
    y += KVLMasterAlarmFrame::GetFrameHeight();
    new KVLGlobalFrame(core, main, 0, y, kWidth, false);
}

TEST(EditorSnapshotTest, TestEditionEditorStacksItsStripsAndShowsTriggeredAlarms) {
    const int height = KVLHeaderFrame::GetFrameHeight() + kPanelHeight + KVLMasterAlarmFrame::GetFrameHeight() +
                       KVLGlobalFrame::GetFrameHeight();
    ProductEditorTest::StereoSize() = EditorSize{kWidth, height};
    Harness h;
    ASSERT_TRUE(h.Open(&BuildDemoEditor));
    KVLAlarmManager& alarms = h.Alarms();
    alarms.UpdateAlarmValue("demo.rms.R", 37.0f, false, true);   // severity 2
    alarms.UpdateAlarmValue("demo.clip.L", 12.0f, false, true);  // severity 3
    alarms.UpdateAlarmValue("demo.peak.L", 4.0f, false, true);   // below the threshold
    h.Snapshot("editor_blocks.png");
    ProductEditorTest::StereoSize() = EditorSize{300, 120};

    // The strips lie where the builder stacked them.
    EXPECT_EQ(h.PixelAt(5, 2), ControlPixel(61 + 5, 282 + 2)) << "header skin";
    EXPECT_EQ(h.PixelAt(5, 24 + 2), ControlPixel(200, 65)) << "panel fill";
    EXPECT_EQ(h.PixelAt(0, 84 + 20), ControlPixel(0, 322)) << "master strip edge";
    EXPECT_EQ(h.PixelAt(150, 125 + 2), ControlPixel(6, 325)) << "global strip";
    // Row looks: rms.R yellow, clip.L red, peak.L grey.
    EXPECT_EQ(h.PixelAt(50, 24 + 8 + 17), ControlPixel(1, 47 + 24));
    EXPECT_EQ(h.PixelAt(10, 24 + 8 + 34), ControlPixel(1, 47 + 36));
    EXPECT_EQ(h.PixelAt(10, 24 + 8), ControlPixel(1, 47));
    // The master lamp shows red (the clip member's severity 3).
    EXPECT_EQ(h.PixelAt(39 + 1, 84 + 10 + 10), ControlPixel(2 + 1, 398 + 69 + 10));
}

}  // namespace
