#pragma once
// Registration of the clip statistics alarms: for each of the seven
// statistics a left and a right alarm and a group over both ("any member"),
// then the summary groups "clip_stats.clip_group" and "clip_stats.over_group"
// (the hidden-clip group is in neither). GUI thread.

class KVLAlarmManager;

void RegisterClipStatsAlarms(KVLAlarmManager& alarmManager);
