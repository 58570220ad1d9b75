#pragma once
// Shows an alarm's held value on a background whose frame colour tells the
// severity of a triggered alarm (cells of picture 2000 at (1, 47 + 12 L));
// a press resets the alarm and, unless Shift is held, the alarms of its
// reset list.
//
// Follows the alarm manager's 'almM' (look) and 'aEvl' (value) messages for
// its own name; holds no alarm state of its own. A display built before its
// alarm registers stays blank until the alarm's first message.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; the convertor is shared and not owned.

#include <string>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"

class Kavrel;

class KVLAlarmedValueDispFrame : public StaticTextPMFrame, public MessageSubscriber<KVLAlarmedValueDispFrame> {
public:
    // The value-to-text formatters of the displays.
    using TextConvertor = KVLTextConvertor;

    static constexpr int kWidth = 37;
    static constexpr int kHeight = 11;
    static constexpr Point kLookBase{1, 47};
    static constexpr Point kLookStep{0, 12};

    KVLAlarmedValueDispFrame(Kavrel* core, Frame* parent, int x, int y, std::string name,
                             const std::vector<std::string>& resetList, const TextConvertor* convertor);
    ~KVLAlarmedValueDispFrame() override;

    void HandleMouse(int code, Point local) override;

    const std::string& GetAlarmName() const { return mName; }

private:
    void OnAlarmMessage(int32_t code);
    void OnValueMessage(int32_t code);
    // Background cell of look L, redrawn now.
    void ApplySeverityLook(int32_t look);
    void ShowValue(const KVLAlarmManager::AlarmInfo& record);

    std::string mName;
    std::vector<std::string> mResetList;
    const TextConvertor* mConvertor;
    KVLAlarmManager* mAlarmManager;
    PixMapRef mSkin;
};
