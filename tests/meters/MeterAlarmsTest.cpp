/*
 * Registers the clip-statistics and the phase-and-balance alarms into one KVLAlarmManager, then
 * looks each one up by name and checks the parameters the registration left. Single alarms are
 * checked against a table of range, threshold, comparison, absolute flag and severity. Group
 * alarms are checked against their ordered member names, group mode and severity, and every group
 * must carry a trigger severity of 4. Both registration functions run on the same manager before
 * any lookup, so names from either one must be found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/PluginServices.h"
#include "meters/clip/ClipStatsAlarms.h"
#include "meters/phase/PhaseAndBalanceAlarms.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

namespace {

TEST(MeterAlarms, ClipStatsAndPhaseAndBalanceRegistrations) {
    PluginServices services;
    KVLAlarmManager alarms(&services);
    RegisterClipStatsAlarms(alarms);
    RegisterPhaseAndBalanceAlarms(alarms);
    struct Row {
        const char* name;
        float minimum, maximum, threshold;
        uint32_t compare;
        bool absolute;
        int32_t severity;
        size_t members;
        uint32_t groupMode;
    };
    // Each row gives minimum, maximum, threshold, comparison, absolute flag and severity. For
    // example, kBalanceLevel is the only absolute alarm, with a range of 0 to 20 and kGreater than
    // 6, while kSideToMidRatio uses kLess than -20 within -40 to 0.
    const Row rows[] = {
        {ValueNames::kClipIncidentsLeft, 0, 9999, 1, KVLAlarmManager::kGreater, false, 3, 0, 0},
        {ValueNames::kMaxClipRunRight, 1, 9999, 10, KVLAlarmManager::kGreater, false, 3, 0, 0},
        {ValueNames::kOversLeft, 0, 9999, 2, KVLAlarmManager::kGreater, false, 3, 0, 0},
        {ValueNames::kHiddenClipsRight, 0, 9999, 0, KVLAlarmManager::kGreater, false, 1, 0, 0},
        {ValueNames::kCorrelationInst, -100, 100, -25, KVLAlarmManager::kLess, false, 4, 0, 0},
        {ValueNames::kCorrelationAvg, -100, 100, 0, KVLAlarmManager::kLess, false, 4, 0, 0},
        {ValueNames::kBalanceLevel, 0, 20, 6, KVLAlarmManager::kGreater, true, 2, 0, 0},
        {ValueNames::kSideToMidRatio, -40, 0, -20, KVLAlarmManager::kLess, false, 1, 0, 0},
    };
    for (const Row& r : rows) {
        // Failures report the alarm name, so a mismatch points at its table row.
        SCOPED_TRACE(r.name);
        const auto* a = alarms.FindAlarm(r.name);
        // ASSERT stops the test at the first missing name, so the dereferences below never see
        // null.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->params.minimum, r.minimum);
        EXPECT_EQ(a->params.maximum, r.maximum);
        EXPECT_EQ(a->params.threshold, r.threshold);
        EXPECT_EQ(a->params.compareMode, r.compare);
        EXPECT_EQ(a->params.absolute, r.absolute);
        EXPECT_EQ(a->params.severity, r.severity);
    }
    struct Group {
        const char* name;
        std::vector<std::string> members;
        uint32_t groupMode;
        int32_t severity;
    };
    // The left/right pairs use group mode 1, while the other groups use mode 0, and some of those
    // groups list other groups' names as members.
    const Group groups[] = {
        {ValueNames::kClipsGroup, {ValueNames::kClipsLeft, ValueNames::kClipsRight}, 1, 3},
        {ValueNames::kHiddenClipsGroup, {ValueNames::kHiddenClipsLeft, ValueNames::kHiddenClipsRight}, 1, 1},
        {ValueNames::kClipGroup,
         {ValueNames::kClipIncidentsGroup, ValueNames::kMaxClipRunGroup, ValueNames::kClipsGroup},
         0,
         3},
        {ValueNames::kOverGroup,
         {ValueNames::kOverIncidentsGroup, ValueNames::kConsecutiveOversGroup, ValueNames::kOversGroup},
         0,
         3},
        {ValueNames::kAntiphaseSummary, {ValueNames::kCorrelationInst, ValueNames::kCorrelationAvg}, 0, 3},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        const auto* a = alarms.FindAlarm(g.name);
        ASSERT_NE(a, nullptr);
        // Vector equality checks member order and count as well as the names.
        EXPECT_EQ(a->params.memberNames, g.members);
        EXPECT_EQ(a->params.groupMode, g.groupMode);
        EXPECT_EQ(a->params.severity, g.severity);
        EXPECT_EQ(a->params.groupTriggerSeverity, 4);
    }
}

}  // namespace
