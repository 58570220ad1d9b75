#pragma once
// The 72 x 9 strip of a section group alarm on the clip statistics panel:
// the group lamp on the cells of picture 2000 at (4 + 73 x state, 198), dark
// grey, blue, yellow, red. Drawing, clicks (reset the group, with Shift only
// its triggered members) and alarm messages are the group lamp's.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; holds its own reference on picture 2000.

#include <string>

#include "framework/gui/PluginUIRoot.h"
#include "product/alarms/KVLAlarmGroupNotificationFrame.h"

class KVLStdAlarmGroupNotificationFrame : public KVLAlarmGroupNotificationFrame {
public:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 9;
    static constexpr Point kCellOrigin{4, 198};
    static constexpr Point kCellStep{73, 0};

    KVLStdAlarmGroupNotificationFrame(Kavrel* core, Frame* parent, int x, int y, std::string groupName);
    ~KVLStdAlarmGroupNotificationFrame() override;

private:
    PixMapRef mControls;
};
