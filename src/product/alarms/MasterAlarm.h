#pragma once
// The master alarm: one group alarm per plug-in instance, "global.master_alarm",
// over the alarms an edition chooses. It triggers as soon as any member
// triggers with a severity at or above its trigger severity (1 at first; 0
// switches it off) and shows the highest such severity.
//
// Threads: GUI thread (the alarm manager's).

#include <string>
#include <vector>

class KVLAlarmManager;

// Registers the master alarm over the members. A second registration while
// it exists changes nothing, so the first member list stays.
void RegisterMasterAlarm(KVLAlarmManager* manager, const std::vector<std::string>& memberNames);
