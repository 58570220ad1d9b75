/*
 * Registers the phase-and-balance alarms with the manager. Params fills the shared fields, with
 * group mode 0 and group trigger severity 4.
 */
#include "meters/phase/PhaseAndBalanceAlarms.h"

#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

namespace {

KVLAlarmManager::AlarmParams Params(float minimum, float maximum, float threshold, uint32_t compareMode, bool absolute,
                                    int32_t severity, float resetValue) {
    KVLAlarmManager::AlarmParams p;
    p.minimum = minimum;
    p.maximum = maximum;
    p.threshold = threshold;
    p.compareMode = compareMode;
    p.absolute = absolute;
    p.severity = severity;
    p.resetValue = resetValue;
    p.groupMode = 0;
    p.groupTriggerSeverity = 4;
    return p;
}

}  // namespace

void RegisterPhaseAndBalanceAlarms(KVLAlarmManager& alarmManager) {
    using M = KVLAlarmManager;
    // Correlation in percent from -100 to 100: the instant reading compares less than -25 and the
    // average less than 0. Both have severity 4 and reset to 100.
    alarmManager.RegisterAlarm(ValueNames::kCorrelationInst, Params(-100, 100, -25, M::kLess, false, 4, 100));
    alarmManager.RegisterAlarm(ValueNames::kCorrelationAvg, Params(-100, 100, 0, M::kLess, false, 4, 100));
    // The manager sets a group's range, threshold, comparison and reset value.
    KVLAlarmManager::AlarmParams antiphase = Params(0, 0, 0, M::kGreater, false, 3, 0);
    antiphase.memberNames = {ValueNames::kCorrelationInst, ValueNames::kCorrelationAvg};
    alarmManager.RegisterAlarm(ValueNames::kAntiphaseSummary, antiphase);
    // Balance from 0 to 20 dB, compared by magnitude against 6, with severity 2.
    alarmManager.RegisterAlarm(ValueNames::kBalanceLevel, Params(0, 20, 6, M::kGreater, true, 2, 0));
    // Side-to-mid from -40 to 0 dB, compared less than -20, with severity 1.
    alarmManager.RegisterAlarm(ValueNames::kSideToMidRatio, Params(-40, 0, -20, M::kLess, false, 1, 0));
}
