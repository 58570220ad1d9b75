#pragma once
// A panel's row over a left and a right channel alarm and their group: the
// value display of each channel, one threshold field for both and one
// severity button for the three. With one channel the left display moves to
// its mono place and the right one stays, hidden and disabled.
//
// Threads: GUI thread (a panel's construction).
// Ownership: the row's frames are children of the panel.
// Failures: what the frames' constructors throw passes on.

#include <cstdint>
#include <string>

class Frame;
class Kavrel;
class KVLAlarmedValueDispFrame;
class KVLTextConvertor;

struct ChannelAlarmRow {
    std::string left;
    std::string right;
    std::string group;
    // Places in the panel: the row's top, the severity button's top and the
    // left edges of its parts.
    int y = 0;
    int severityY = 0;
    int leftX = 0;
    int monoLeftX = 0;
    int rightX = 0;
    int thresholdX = 0;
    int severityX = 0;
    // How the values and thresholds read and step, and whether the severity
    // button offers the sub-alarm severity.
    const KVLTextConvertor* convertor = nullptr;
    int32_t decimals = 0;
    float step = 1.0f;
    bool subAlarm = false;
};

struct ChannelAlarmDisplays {
    KVLAlarmedValueDispFrame* left;
    KVLAlarmedValueDispFrame* right;
};

// Adds the row's frames to panel, in the order left value, right value,
// threshold, severity button.
ChannelAlarmDisplays AddChannelAlarmRow(Kavrel* core, Frame* panel, const ChannelAlarmRow& row);
