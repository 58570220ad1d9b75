/*
 * Fills the master alarm's parameters, a group over the given members that triggers on any member
 * at severity 1 or above and carries severity 3, and registers them under the master alarm's name.
 */
#include "product/alarms/MasterAlarm.h"

#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

void RegisterMasterAlarm(KVLAlarmManager* manager, const std::vector<std::string>& memberNames) {
    KVLAlarmManager::AlarmParams params;
    params.memberNames = memberNames;
    params.groupMode = KVLAlarmManager::kGroupAny;
    params.groupTriggerSeverity = 1;
    params.severity = 3;
    params.absolute = false;
    params.compareMode = KVLAlarmManager::kGreaterOrEqual;
    // Minimum, maximum and threshold all at 1 pin the threshold to 1.
    params.minimum = 1.0f;
    params.maximum = 1.0f;
    params.threshold = 1.0f;
    params.resetValue = 0.0f;
    manager->RegisterAlarm(ValueNames::kMasterAlarm, params);
}
