/*
 * Builds a right-aligned text display whose background is a cell of the control picture chosen by
 * the alarm's severity look, and keeps it current from two message classes of the alarm manager.
 * Alarm messages switch the background or blank the text on deactivation; evaluation messages with
 * kNewValue write the held value through the shared convertor. A mouse press resets the alarm and
 * then its reset list.
 */
#include "product/alarms/KVLAlarmedValueDispFrame.h"

#include "framework/pictures/CommonPictures.h"
#include "product/alarms/AlarmSkin.h"
#include "product/core/Kavrel.h"

KVLAlarmedValueDispFrame::KVLAlarmedValueDispFrame(Kavrel* core, Frame* parent, int x, int y, std::string name,
                                                   const std::vector<std::string>& resetList,
                                                   const TextConvertor* convertor)
    : StaticTextPMFrame(parent, x, y, kWidth, kHeight, kLookBase.x, kLookBase.y, nullptr, 0, 0),
      MessageSubscriber<KVLAlarmedValueDispFrame>(static_cast<PluginServices*>(core)),
      mName(std::move(name)),
      mResetList(resetList),
      mConvertor(convertor),
      mAlarmManager(core->GetAlarmManager()),
      mSkin(parent->GetUIRoot(), Pictures::kControlPictureId) {
    OGWorld* skin = mSkin.GetWorld();
    // The control picture is the frame's own background; the destructor clears it before releasing
    // the reference.
    SetBackground(skin);
    SetTextColor(AlarmSkin::PixelColour(skin, 198, 24), false);
    SetDisabledTextColor(AlarmSkin::PixelColour(skin, 198, 34), false);
    SetFont(1, false);
    SetTextOffset(4, 2, false);
    SetAlignment(kAlignRight, false);

    // An unregistered alarm shows look 0 and no text; a registered but inactive one shows its look
    // with empty text.
    const KVLAlarmManager::AlarmInfo* record = mAlarmManager->FindAlarm(mName);
    if (record == nullptr) {
        ApplySeverityLook(0);
        SetText("", true);
    } else {
        ApplySeverityLook(AlarmSkin::SeverityLook(*record));
        if (record->active) {
            ShowValue(*record);
        } else {
            SetText("", true);
        }
    }

    // Sub-references 1 and 0 keep the two subscriptions apart; each handler still looks up the
    // record for mName through MessageRecord.
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), 1,
              &KVLAlarmedValueDispFrame::OnAlarmMessage);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kEvalMsgClass), 0, &KVLAlarmedValueDispFrame::OnValueMessage);
}

KVLAlarmedValueDispFrame::~KVLAlarmedValueDispFrame() {
    SetBackground(nullptr);
    mSkin.Release();
    mResetList.clear();
}

void KVLAlarmedValueDispFrame::OnAlarmMessage(int32_t code) {
    const KVLAlarmManager::AlarmInfo* record = AlarmSkin::MessageRecord(code, GetCurrentC(), mName);
    if (record == nullptr) {
        return;
    }
    // Deactivation only blanks the text and keeps the background; other codes change the
    // background only when AlarmSkin::ChangesSeverityLook accepts them.
    if (code == KVLAlarmManager::kDeactivated) {
        SetText("", true);
    } else if (AlarmSkin::ChangesSeverityLook(code)) {
        ApplySeverityLook(AlarmSkin::SeverityLook(*record));
    }
}

void KVLAlarmedValueDispFrame::OnValueMessage(int32_t code) {
    const KVLAlarmManager::AlarmInfo* record = AlarmSkin::MessageRecord(code, GetCurrentC(), mName);
    if (record != nullptr && code == KVLAlarmManager::kNewValue) {
        ShowValue(*record);
    }
}

void KVLAlarmedValueDispFrame::ApplySeverityLook(int32_t look) {
    // With base (1, 47) and step (0, 12), look 2 gives the cell at (1, 71).
    const Point cell = AlarmSkin::LookCell(kLookBase, kLookStep, look);
    SetSource(cell.x, cell.y);
    Redraw();
}

void KVLAlarmedValueDispFrame::ShowValue(const KVLAlarmManager::AlarmInfo& record) {
    // Without a convertor the value shows as empty text.
    SetText(mConvertor != nullptr ? mConvertor->Convert(record.currentValue) : std::string(), true);
}

void KVLAlarmedValueDispFrame::HandleMouse(int code, Point) {
    // Only the press acts, so one click resets once.
    if (code != kMouseDown) {
        return;
    }
    // The own alarm is reset before the Shift check, so holding Shift limits the reset to this
    // alarm alone.
    mAlarmManager->ResetAlarm(mName);
    if (GetUIRoot()->IsShiftDown()) {
        return;
    }
    for (const std::string& name : mResetList) {
        mAlarmManager->ResetAlarm(name);
    }
}
