/*
 * Registers the level-meter alarms with a KVLAlarmManager and gives the per-channel alarm names in
 * a fixed order. The alarms come as three pairs of left and right channel alarms. Each pair is
 * followed by a group alarm whose member names are that pair. Params builds one AlarmParams value
 * from its arguments, and RegisterPair registers the two channel alarms and then their group.
 */
#include "meters/level/LevelMeterAlarms.h"

#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

namespace {

using M = KVLAlarmManager;

// Sets the fields field by field, with absolute always false. Any field not set here keeps the
// value AlarmParams gets from default construction.
M::AlarmParams Params(float minimum, float maximum, float threshold, uint32_t compareMode, int32_t severity,
                      float resetValue) {
    M::AlarmParams p;
    p.minimum = minimum;
    p.maximum = maximum;
    p.threshold = threshold;
    p.compareMode = compareMode;
    p.absolute = false;
    p.severity = severity;
    p.resetValue = resetValue;
    return p;
}

// Both channels get the same params. The group is registered after its two members, with zeroed
// limits, kGreater, severity 3, kGroupAny and a group trigger severity of 4.
void RegisterPair(M& manager, const char* left, const char* right, const char* group, const M::AlarmParams& params) {
    manager.RegisterAlarm(left, params);
    manager.RegisterAlarm(right, params);
    M::AlarmParams g = Params(0, 0, 0, M::kGreater, 3, 0);
    g.memberNames = {left, right};
    g.groupMode = M::kGroupAny;
    g.groupTriggerSeverity = 4;
    manager.RegisterAlarm(group, g);
}

}  // namespace

// The function-local static is built once, on the first call, so the returned reference stays
// valid for the rest of the program.
const std::vector<std::string>& LevelMeterAlarmNames() {
    static const std::vector<std::string> names = {ValueNames::kLevFullScaleSamL, ValueNames::kLevFullScaleSamR,
                                                   ValueNames::kLevHeadroomL,     ValueNames::kLevHeadroomR,
                                                   ValueNames::kLevOverloadL,     ValueNames::kLevOverloadR};
    return names;
}

// Headroom is the only pair compared with kLess, and the only one with a nonzero minimum and reset
// value.
void RegisterLevelMeterAlarms(KVLAlarmManager& alarmManager) {
    using namespace ValueNames;
    RegisterPair(alarmManager, kLevFullScaleSamL, kLevFullScaleSamR, kLevFullScaleSamGroup,
                 Params(0, 9999, 5, M::kGreater, 3, 0));
    RegisterPair(alarmManager, kLevHeadroomL, kLevHeadroomR, kLevHeadroomGroup, Params(-20, 50, 3, M::kLess, 1, 200));
    RegisterPair(alarmManager, kLevOverloadL, kLevOverloadR, kLevOverloadGroup, Params(0, 0, 0, M::kGreater, 3, 0));
}
