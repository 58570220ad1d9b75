/*
 * Builds the master alarm strip: registers the master alarm group, fills a plain background, and
 * places the stretched lamp and a trigger-severity button. The button and the manager's
 * groupTriggerSeverity are kept in step both ways: a button change writes the manager, and a
 * kGroupTriggerSeverityChanged message for the master alarm sets the button. Heights other than
 * the standard shift the picture source and the children by e.
 */
#include "product/alarms/KVLMasterAlarmFrame.h"

#include <algorithm>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/DrawContext.h"
#include "framework/pictures/CommonPictures.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/alarms/AlarmSkin.h"
#include "product/alarms/KVLMasterAlarmNotificationFrame.h"
#include "product/alarms/MasterAlarm.h"
#include "product/core/Kavrel.h"

namespace {

constexpr int32_t kButtonSubRef = 1;
constexpr int32_t kAlarmSubRef = 2;

// Height 0 means the standard height, used both for the frame size and for e below.
int StripHeight(int height) { return height == 0 ? KVLMasterAlarmFrame::kStandardHeight : height; }

}  // namespace

KVLMasterAlarmFrame::KVLMasterAlarmFrame(Kavrel* core, Frame* parent, int x, int y, int width,
                                         std::vector<std::string> memberNames, int height, int leftInset,
                                         int rightInset)
    : PixMapDrawFrame(parent, x, y, width, StripHeight(height), 0, 0, nullptr, 0, 0),
      MessageSubscriber<KVLMasterAlarmFrame>(static_cast<PluginServices*>(core)),
      mSkin(parent->GetUIRoot(), Pictures::kControlPictureId),
      mAlarmManager(core->GetAlarmManager()),
      mLamp(nullptr),
      mTriggerSeverityButton(nullptr) {
    OGWorld* skin = mSkin.GetWorld();
    mFillColour = AlarmSkin::PixelColour(skin, 6, 325);
    mEdgeColour = AlarmSkin::PixelColour(skin, 0, 322);
    // e keeps the content centred: at height 41 it is 2; at height 37 it is (41 - 37) / 2 + 2 = 4,
    // moving the picture source down and the lamp and button up by that much.
    const int e = (kStandardHeight - GetSize().y) / 2 + 2;
    SetPixMap(skin, 61, 280 + e, true);

    // Registration comes before FindAlarm so the record can be read; an existing master alarm
    // keeps its member list.
    RegisterMasterAlarm(mAlarmManager, memberNames);
    const KVLAlarmManager::AlarmInfo* master = mAlarmManager->FindAlarm(ValueNames::kMasterAlarm);

    // The lamp starts 9 pixels inside the left inset and ends 49 pixels inside the right inset,
    // leaving room for the selector at width - rightInset - 37.
    const int lampX = leftInset + 9;
    mLamp = new KVLMasterAlarmNotificationFrame(core, this, lampX, 12 - e, width - lampX - (rightInset + 49), 21, 2,
                                                398, skin, 0, 23, ValueNames::kMasterAlarm);
    // A trigger severity of 4 (possible in settings) shows as the highest state.
    const int32_t triggerSeverity = master != nullptr ? std::clamp(master->params.groupTriggerSeverity, 0, 3) : 1;
    mTriggerSeverityButton =
        new MultiStateButton(this, Point{width - rightInset - 37, 17 - e}, Point{28, 8}, Point{29, 0}, Point{0, 268},
                             skin, 0, 0, 3, triggerSeverity, 0, nullptr);
    // Both subscriptions use distinct sub-references so the button and manager messages reach
    // their own handlers.
    Subscribe(mTriggerSeverityButton->GetControlMsgClass(), kButtonSubRef,
              &KVLMasterAlarmFrame::OnTriggerSeverityChanged);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubRef,
              &KVLMasterAlarmFrame::OnAlarmMessage);
}

KVLMasterAlarmFrame::~KVLMasterAlarmFrame() {
    SetPixMap(nullptr, 0, 0, false);
    mSkin.Release();
}

void KVLMasterAlarmFrame::Draw(DrawContext* context, const Rect*) {
    // Without a context nothing is drawn.
    if (context == nullptr) {
        return;
    }
    const Rect bounds = GetLocalBounds();
    context->SetForeColor(mFillColour);
    context->FillRect(bounds);
    if (GetSize().y == kStandardHeight) {
        // Top and bottom lines fall outside: only the side edges show.
        context->SetForeColor(mEdgeColour);
        context->FrameRect(Rect{bounds.left, bounds.top - 1, bounds.right, bounds.bottom + 1});
    }
}

void KVLMasterAlarmFrame::OnTriggerSeverityChanged(int32_t code) {
    // Writes the button's current value to the master alarm's group trigger severity.
    if (code == ControlMsg::kValueChanged) {
        mAlarmManager->SetGroupTriggerSeverity(ValueNames::kMasterAlarm, mTriggerSeverityButton->GetValue());
    }
}

void KVLMasterAlarmFrame::OnAlarmMessage(int32_t code) {
    // Only trigger-severity changes for the master alarm move the button.
    if (code != KVLAlarmManager::kGroupTriggerSeverityChanged) {
        return;
    }
    if (const auto* record = AlarmSkin::MessageRecord(code, GetCurrentC(), ValueNames::kMasterAlarm)) {
        mTriggerSeverityButton->SetValue(record->params.groupTriggerSeverity);
    }
}
