/*
 * Builds a multi-state severity button over one or more alarm names and keeps it in step with the
 * alarm manager. The names are sorted and de-duplicated, and an empty list throws BadParameter
 * while the members are built. A value chosen on the button is set as the severity of every name.
 * Only 'asev' messages about the first sorted name move the button, so the button shows that
 * alarm's severity.
 */
#include "product/alarms/KVLAlarmSeverityButton.h"

#include <algorithm>

#include "framework/core/AppFrameException.h"
#include "framework/pictures/CommonPictures.h"
#include "product/KVLAlarmManager.h"
#include "product/alarms/AlarmSkin.h"
#include "product/core/Kavrel.h"

namespace {

// Group buttons use their own origin and cell step in the control picture; the sub-alarm flag
// changes only the origin of single-alarm buttons.
Point ImageOrigin(bool subAlarm, int32_t kind) {
    if (kind == KVLAlarmSeverityButton::kGroupAlarm) {
        return Point{1, 228};
    }
    return subAlarm ? Point{2, 156} : Point{2, 114};
}

Point ImageStep(int32_t kind) { return kind == KVLAlarmSeverityButton::kGroupAlarm ? Point{11, 0} : Point{13, 0}; }

const std::vector<std::string>& Checked(const std::vector<std::string>& names) {
    if (names.empty()) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    return names;
}

}  // namespace

// Example: {"b", "a", "b"} becomes {"a", "b"}.
std::vector<std::string> SortedAlarmNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

KVLAlarmSeverityButton::KVLAlarmSeverityButton(Kavrel* core, Frame* parent, int x, int y,
                                               const std::vector<std::string>& names, bool subAlarm, int32_t kind)
    : MultiStateButton(parent, Point{x, y}, Point{10, 10}, ImageStep(kind), ImageOrigin(subAlarm, kind), nullptr, 0, 0,
                       subAlarm ? KVLAlarmManager::kSubAlarmSeverity : 3, 0, 0, nullptr),
      MessageSubscriber<KVLAlarmSeverityButton>(static_cast<PluginServices*>(core)),
      mAlarmManager(core->GetAlarmManager()),
      mNames(SortedAlarmNames(Checked(names))),
      mSkin(parent->GetUIRoot(), Pictures::kControlPictureId),
      mSubAlarm(subAlarm) {
    SetPixMap(mSkin.GetWorld());
    // The first sorted name seeds the value. For a headroom row {L, R, group}, "...L" sorts first
    // because uppercase letters sort before "g".
    if (const KVLAlarmManager::AlarmInfo* record = mAlarmManager->FindAlarm(mNames.front())) {
        SetValueQuietly(record->severity);
    }
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), 0, &KVLAlarmSeverityButton::OnAlarmMessage);
    Subscribe(GetControlMsgClass(), 1, &KVLAlarmSeverityButton::OnValueChanged);
}

KVLAlarmSeverityButton::~KVLAlarmSeverityButton() {
    // The picture is detached before the skin releases it, so the button never holds a released
    // world.
    SetPixMap(nullptr);
    mSkin.Release();
    mNames.clear();
}

void KVLAlarmSeverityButton::OnValueChanged(int32_t code) {
    if (code != ControlMsg::kValueChanged) {
        return;
    }
    const int32_t severity = GetValue();
    // Each call may send 'asev' synchronously, which reaches OnAlarmMessage while this loop is
    // still running.
    for (const std::string& name : mNames) {
        mAlarmManager->SetAlarmSeverity(name, severity);
    }
}

void KVLAlarmSeverityButton::OnAlarmMessage(int32_t code) {
    if (code != KVLAlarmManager::kSeverityChanged) {
        return;
    }
    // Severity changes of the other names are ignored here.
    if (const auto* record = AlarmSkin::MessageRecord(code, GetCurrentC(), mNames.front())) {
        SetValue(record->severity);
    }
}
