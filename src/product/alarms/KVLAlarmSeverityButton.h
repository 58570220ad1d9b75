#pragma once
// Selects the severity of one or more alarms: a multi-state button on picture
// 2000 whose value is the severity (0 to 3, or 0 to 4 with the sub-alarm
// severity). A change sets the severity of every listed alarm; the button
// follows the severity of the first listed name (after sorting) when it
// changes elsewhere.
//
// Threads: GUI thread only.
// Failures: an empty name list throws AppFrame::BadParameter.

#include <string>
#include <vector>

#include "framework/controls/PixMapButton.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PluginUIRoot.h"

class Kavrel;
class KVLAlarmManager;

class KVLAlarmSeverityButton : public MultiStateButton, public MessageSubscriber<KVLAlarmSeverityButton> {
public:
    static constexpr int32_t kSingleAlarm = 0;
    static constexpr int32_t kGroupAlarm = 1;

    // names: at least one; kept sorted byte-wise without duplicates.
    KVLAlarmSeverityButton(Kavrel* core, Frame* parent, int x, int y, const std::vector<std::string>& names,
                           bool subAlarm, int32_t kind);
    ~KVLAlarmSeverityButton() override;

    const std::vector<std::string>& GetNames() const { return mNames; }

private:
    void OnAlarmMessage(int32_t code);
    void OnValueChanged(int32_t code);

    KVLAlarmManager* mAlarmManager;
    std::vector<std::string> mNames;
    PixMapRef mSkin;
    bool mSubAlarm;
};

// The names sorted ascending (byte-wise) without duplicates.
std::vector<std::string> SortedAlarmNames(std::vector<std::string> names);
