#pragma once
// The alarms of the level meters: per channel the full-scale runs, the
// headroom and the overload, each pair with a group over its L and R alarm.
//
// Threads: GUI thread (the alarm manager's).

#include <array>
#include <string>

class KVLAlarmManager;

// The six per-channel names in the order full-scale L, R, headroom L, R,
// overload L, R.
const std::array<std::string, 6>& LevelMeterAlarmNames();

// Registers full-scale L, R, group; headroom L, R, group; overload L, R, group.
void RegisterLevelMeterAlarms(KVLAlarmManager& alarmManager);
