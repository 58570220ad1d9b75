#pragma once
// The master alarm's lamp: a group lamp that draws itself from the row of
// picture 2000 for the highest triggered member severity (dark, blue, yellow,
// red), stretched to its width: two 8-pixel caps, a tiled middle and the
// centred words. Clicks and messages are the group lamp's.
//
// Threads: GUI thread only.

#include <string>

#include "product/alarms/KVLAlarmGroupNotificationFrame.h"

class KVLMasterAlarmNotificationFrame : public KVLAlarmGroupNotificationFrame {
public:
    static constexpr int kCapWidth = 8;
    static constexpr int kTileSource = 10;
    static constexpr int kTileWidth = 20;
    static constexpr int kRightCapSource = 122;
    static constexpr int kLabelSource = 32;
    static constexpr int kLabelWidth = 88;

    using KVLAlarmGroupNotificationFrame::KVLAlarmGroupNotificationFrame;
    ~KVLMasterAlarmNotificationFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;

    // The lamp row for a highest triggered member severity; severities outside
    // the rows that exist (0 to 3) are clipped to them.
    static int32_t LampLook(int32_t highestSeverity);
};
