#pragma once
// The alarms of the level meters: per channel the full-scale runs, the
// headroom and the overload, each pair with a group over its L and R alarm.
//
// Threads: GUI thread (the alarm manager's).

#include <string>
#include <vector>

class KVLAlarmManager;

// The six per-channel names in the order full-scale L, R, headroom L, R,
// overload L, R (also what the level meter editions' master alarms group).
const std::vector<std::string>& LevelMeterAlarmNames();

// Registers full-scale L, R, group; headroom L, R, group; overload L, R, group.
void RegisterLevelMeterAlarms(KVLAlarmManager& alarmManager);
