#pragma once
// One channel's count of one clip statistic as a small bar on a compressed
// scale (decades 1-9, 10-99, 100-999 and 1000 or more), with a 2-pixel mark
// at the alarm's threshold. The count, the threshold, the severity and the
// triggered state are read from the alarm of the value name: the bar is
// white until the alarm triggers and then takes the severity's colour; the
// mark always has the severity's colour. A press resets the statistic's group
// alarm (both channels), with Shift only this channel's alarm.
//
// 93 x 9 pixels, or 93 x 4 when two bars share a row. Background, strips and
// marks come from picture 5400.
//
// Threads: GUI thread only; the alarm record is read while drawing.
// Ownership: a frame of the tree; holds its own reference on picture 5400.

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"

class Kavrel;
class KVLAlarmManager;

class KVLCounterBarDisplay : public PixMapDrawFrame, public MessageSubscriber<KVLCounterBarDisplay> {
public:
    static constexpr int kWidth = 93;
    static constexpr int kHeight = 9;
    static constexpr int kHalfHeight = 4;

    KVLCounterBarDisplay(Kavrel* core, Frame* parent, int x, int y, std::string valueName, std::string groupName,
                         bool halfHeight);
    ~KVLCounterBarDisplay() override;

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    // Pixel length of the bar for a whole-number count (0 to 92).
    int BarLength(int32_t count) const;

    const std::string& GetValueName() const { return mValueName; }
    bool IsHalfHeight() const { return mHalfHeight; }

private:
    void OnAlarmMessage(int32_t code);
    void OnAlarmValueMessage(int32_t code);
    // True when the message being handled is about this bar's alarm.
    bool IsOwnAlarm() const;
    void CopyStrip(DrawContext* context, int sourceX, int sourceY, int width, int destinationX);

    bool mHalfHeight;
    PixMapRef mPicture;
    KVLAlarmManager* mAlarmManager;
    std::string mValueName;
    std::string mGroupName;
    // Pixel lengths of the decades: below 10, below 100, below 1000, above.
    std::array<int, 4> mSegments;
};
