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

// The left edges of a row's parts in its panel; a panel's rows share them.
struct ChannelAlarmColumns {
    int leftX;
    int monoLeftX;
    int rightX;
    int thresholdX;
    int severityX;
};

struct ChannelAlarmRow {
    std::string left;
    std::string right;
    std::string group;
    // The row's top and the severity button's top in the panel.
    int y;
    int severityY;
    ChannelAlarmColumns columns;
    // How the values and thresholds read and step, and whether the severity
    // button offers the sub-alarm severity.
    const KVLTextConvertor* convertor;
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
