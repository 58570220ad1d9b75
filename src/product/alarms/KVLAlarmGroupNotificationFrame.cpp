/*
 * Keeps a group lamp's picture cell in step with its group alarm and turns presses into resets.
 * The constructor shows the current record's look, or look 0 if the group is not registered yet,
 * and then subscribes to the manager's messages. Alarm messages about other names are ignored.
 * 'deac' shows look 0, and severity, trigger and clear messages show the record's look.
 */
#include "product/alarms/KVLAlarmGroupNotificationFrame.h"

#include "framework/gui/PluginUIRoot.h"
#include "product/alarms/AlarmSkin.h"
#include "product/core/Kavrel.h"

KVLAlarmGroupNotificationFrame::KVLAlarmGroupNotificationFrame(Kavrel* core, Frame* parent, int x, int y, int width,
                                                               int height, int baseX, int baseY, OGWorld* pixmap,
                                                               int stepX, int stepY, std::string groupName)
    : PixMapDrawFrame(parent, x, y, width, height, baseX, baseY, pixmap, 0, 0),
      MessageSubscriber<KVLAlarmGroupNotificationFrame>(static_cast<PluginServices*>(core)),
      mLookBase{baseX, baseY},
      mLookStep{stepX, stepY},
      mAlarmManager(core->GetAlarmManager()),
      mGroupName(std::move(groupName)) {
    const KVLAlarmManager::AlarmInfo* record = mAlarmManager->FindAlarm(mGroupName);
    // Runs before subscribing, so the lamp is right even if no message ever arrives.
    ApplySeverityLook(record != nullptr ? AlarmSkin::SeverityLook(*record) : 0);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), 1,
              &KVLAlarmGroupNotificationFrame::OnAlarmMessage);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kEvalMsgClass), 0,
              &KVLAlarmGroupNotificationFrame::OnValueMessage);
}

KVLAlarmGroupNotificationFrame::~KVLAlarmGroupNotificationFrame() = default;

void KVLAlarmGroupNotificationFrame::ApplySeverityLook(int32_t look) {
    const Point cell = AlarmSkin::LookCell(mLookBase, mLookStep, look);
    // The same picture is set again with a new source offset. Example: base (10,20), step (0,16)
    // and look 3 give cell (10,68).
    SetPixMap(GetPixMap(), cell.x, cell.y, true);
}

void KVLAlarmGroupNotificationFrame::OnAlarmMessage(int32_t code) {
    const KVLAlarmManager::AlarmInfo* record = AlarmSkin::MessageRecord(code, GetCurrentC(), mGroupName);
    if (record == nullptr) {
        return;
    }
    // An inactive group shows look 0 whatever its record still holds.
    if (code == KVLAlarmManager::kDeactivated) {
        ApplySeverityLook(0);
    } else if (AlarmSkin::ChangesSeverityLook(code)) {
        ApplySeverityLook(AlarmSkin::SeverityLook(*record));
    }
}

void KVLAlarmGroupNotificationFrame::HandleMouse(int code, Point) {
    // Only the press acts; other mouse codes do nothing.
    if (code != kMouseDown) {
        return;
    }
    // With Shift held, only the triggered members are reset; otherwise the whole group is reset.
    if (GetUIRoot()->IsShiftDown()) {
        mAlarmManager->ResetTriggeredMembers(mGroupName);
    } else {
        mAlarmManager->ResetAlarm(mGroupName);
    }
}
