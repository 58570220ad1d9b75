#pragma once
// Registration of the five phase-and-balance alarms: the instant and average
// correlation (in percent), their antiphase summary group, the balance level
// (dB, compared by magnitude) and the side-to-mid ratio (dB). GUI thread.

class KVLAlarmManager;

void RegisterPhaseAndBalanceAlarms(KVLAlarmManager& alarmManager);
