/*
 * Registers the clip statistics alarms from a table, in table order. Each row gets identical left
 * and right alarms, then a group alarm naming those two with the "any member" mode. After the
 * rows, two summary groups each name three of the per-row groups. Every group is registered after
 * the alarms it names.
 */
#include "meters/clip/ClipStatsAlarms.h"

#include <string>

#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

namespace {

// One table row: the three alarm names, plus the minimum, threshold and severity shared by its
// left, right and group alarms.
struct Statistic {
    const char* left;
    const char* right;
    const char* group;
    float minimum;
    float threshold;
    int32_t severity;
};

// In registration order.
const Statistic kStatistics[] = {
    {ValueNames::kClipIncidentsLeft, ValueNames::kClipIncidentsRight, ValueNames::kClipIncidentsGroup, 0, 1, 3},
    {ValueNames::kMaxClipRunLeft, ValueNames::kMaxClipRunRight, ValueNames::kMaxClipRunGroup, 1, 10, 3},
    {ValueNames::kClipsLeft, ValueNames::kClipsRight, ValueNames::kClipsGroup, 0, 2, 3},
    {ValueNames::kOverIncidentsLeft, ValueNames::kOverIncidentsRight, ValueNames::kOverIncidentsGroup, 0, 3, 3},
    {ValueNames::kConsecutiveOversLeft, ValueNames::kConsecutiveOversRight, ValueNames::kConsecutiveOversGroup, 1, 10,
     3},
    {ValueNames::kOversLeft, ValueNames::kOversRight, ValueNames::kOversGroup, 0, 2, 3},
    {ValueNames::kHiddenClipsLeft, ValueNames::kHiddenClipsRight, ValueNames::kHiddenClipsGroup, 0, 0, 1},
};

// Upper bound shared by every alarm registered here.
constexpr float kMaximum = 9999.0f;
// groupMode values: per-row groups use kAnyMember; members and summaries use kAllMembers.
constexpr uint32_t kAnyMember = 1;
constexpr uint32_t kAllMembers = 0;

}  // namespace

void RegisterClipStatsAlarms(KVLAlarmManager& alarmManager) {
    for (const Statistic& s : kStatistics) {
        // Each member alarm triggers when its value is greater than the row's threshold. It resets
        // to 0 and carries groupMode and groupTriggerSeverity even though it names no members.
        KVLAlarmManager::AlarmParams member;
        member.minimum = s.minimum;
        member.maximum = kMaximum;
        member.threshold = s.threshold;
        member.compareMode = KVLAlarmManager::kGreater;
        member.absolute = false;
        member.severity = s.severity;
        member.resetValue = 0.0f;
        member.groupMode = kAllMembers;
        member.groupTriggerSeverity = 4;
        alarmManager.RegisterAlarm(s.left, member);
        alarmManager.RegisterAlarm(s.right, member);

        // Copies the member settings, so the group shares the row's threshold, severity and range.
        KVLAlarmManager::AlarmParams group = member;
        group.memberNames = {s.left, s.right};
        group.groupMode = kAnyMember;
        alarmManager.RegisterAlarm(s.group, group);
    }
    // Only the incident, longest-run and count groups of clips and of overs are summarized; the
    // hidden-clip group is not.
    struct Summary {
        const char* name;
        const char* members[3];
    };
    const Summary summaries[] = {
        {ValueNames::kClipGroup,
         {ValueNames::kClipIncidentsGroup, ValueNames::kMaxClipRunGroup, ValueNames::kClipsGroup}},
        {ValueNames::kOverGroup,
         {ValueNames::kOverIncidentsGroup, ValueNames::kConsecutiveOversGroup, ValueNames::kOversGroup}},
    };
    for (const Summary& s : summaries) {
        // threshold, absolute and resetValue are not set here, so summaries keep AlarmParams's
        // defaults for them.
        KVLAlarmManager::AlarmParams group;
        group.minimum = 0.0f;
        group.maximum = kMaximum;
        group.compareMode = KVLAlarmManager::kGreater;
        group.severity = 3;
        group.memberNames = {s.members[0], s.members[1], s.members[2]};
        group.groupMode = kAllMembers;
        group.groupTriggerSeverity = 4;
        alarmManager.RegisterAlarm(s.name, group);
    }
}
