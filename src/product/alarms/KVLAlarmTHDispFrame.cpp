/*
 * Builds the threshold editor from a right-aligned text field and two arrow buttons drawn from the
 * control picture, and keeps it in step with the alarm manager. Typed text (OnEdit) and arrow
 * presses (OnStepButton) both end in SetThresholds, which writes one value to every listed name.
 * The field is not written on that path; it is redrawn from the first name's record when a
 * threshold-change message arrives. The sub-references tell the handlers apart, and OnStepButton
 * reads the current one to choose the step's sign.
 */
#include "product/alarms/KVLAlarmTHDispFrame.h"

#include "framework/controls/IncDecControlGroup.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/gui/TextFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/text/NumberText.h"
#include "framework/text/TypedNumber.h"
#include "product/alarms/AlarmSkin.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/core/Kavrel.h"

namespace {

// Sub-reference numbers given to Subscribe; OnStepButton compares the current sub-reference with
// kIncrementSubRef, so the two arrow subscriptions must keep distinct values.
constexpr int32_t kAlarmSubRef = 0;
constexpr int32_t kEditSubRef = 1;
constexpr int32_t kIncrementSubRef = 2;
constexpr int32_t kDecrementSubRef = 3;
// Longest text FormatThreshold returns; longer formatted output is cut to this many characters.
constexpr size_t kMaxThresholdText = 31;

// The decimals the threshold is shown with: 1 or 2 when asked for, else none.
int ShownDecimals(int32_t decimals) { return decimals == 1 || decimals == 2 ? decimals : 0; }

// Rejects an empty list before the constructor stores it, so every later mNames.front() has an
// element; SortedAlarmNames drops duplicates, so each alarm is written once per change.
std::vector<std::string> CheckedNames(const std::vector<std::string>& names) {
    if (names.empty()) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    return SortedAlarmNames(names);
}

}  // namespace

KVLAlarmTHDispFrame::KVLAlarmTHDispFrame(Kavrel* core, Frame* parent, int x, int y,
                                         const std::vector<std::string>& names, int32_t decimals, float step)
    : Frame(parent, x, y, kWidth, kHeight, 0, 0),
      MessageSubscriber<KVLAlarmTHDispFrame>(static_cast<PluginServices*>(core)),
      mSkin(parent->GetUIRoot(), Pictures::kControlPictureId),
      mTextField(nullptr),
      mDecrement(nullptr),
      mIncrement(nullptr),
      mAlarmManager(core->GetAlarmManager()),
      mNames(CheckedNames(names)),
      mDecimals(decimals),
      mStep(step) {
    OGWorld* skin = mSkin.GetWorld();
    mTextField = new StaticTextPMFrame(this, 0, 0, 36, 11, 1, 17, skin, 0, 0);
    mTextField->SetFont(1, false);
    mTextField->SetTextColor(AlarmSkin::PixelColour(skin, 198, 44), false);
    mTextField->SetDisabledTextColor(AlarmSkin::PixelColour(skin, 198, 54), false);
    mTextField->SetTextOffset(4, 2, false);
    mTextField->SetAlignment(TextFrame::kAlignRight, false);
    mTextField->SetEditMode(2);
    // Edits arrive as messages of the field's edit class; OnEdit acts only when ConfirmedEditText
    // yields a text.
    Subscribe(mTextField->GetEditMsgClass(), kEditSubRef, &KVLAlarmTHDispFrame::OnEdit);

    mDecrement =
        new InstantActionButton(this, Point{36, 0}, Point{10, 11}, Point{20, 0}, Point{1, 1}, skin, 0, 0, nullptr);
    mIncrement =
        new InstantActionButton(this, Point{46, 0}, Point{9, 11}, Point{20, 0}, Point{11, 1}, skin, 0, 1, nullptr);
    // Both arrows go to the same handler; only the sub-reference tells them apart.
    Subscribe(mIncrement->GetControlMsgClass(), kIncrementSubRef, &KVLAlarmTHDispFrame::OnStepButton);
    Subscribe(mDecrement->GetControlMsgClass(), kDecrementSubRef, &KVLAlarmTHDispFrame::OnStepButton);
    IncDecControlGroup::Create(static_cast<PluginServices*>(core), mIncrement, mDecrement, nullptr);

    // Fills the field once if the first alarm is already registered; otherwise it stays empty
    // until a threshold-change message for that alarm arrives.
    if (const KVLAlarmManager::AlarmInfo* record = mAlarmManager->FindAlarm(mNames.front())) {
        ShowThreshold(*record);
    }
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubRef,
              &KVLAlarmTHDispFrame::OnAlarmMessage);
}

// Releases the skin reference taken in the constructor.
KVLAlarmTHDispFrame::~KVLAlarmTHDispFrame() {
    mSkin.Release();
    mNames.clear();
}

// Delegates to ParseTypedNumber in plain mode; an empty result makes OnEdit leave every threshold
// as it is.
std::optional<float> KVLAlarmTHDispFrame::ParseThreshold(std::string_view text) {
    return ParseTypedNumber(text, TypedKind::kPlain);
}

// Only 1 and 2 decimals are honoured, so decimals 3 gives the same text as decimals 0.
std::string KVLAlarmTHDispFrame::FormatThreshold(float threshold, int32_t decimals) {
    std::string text = FormatFixed(threshold, ShownDecimals(decimals));
    if (text.size() > kMaxThresholdText) {
        text.resize(kMaxThresholdText);
    }
    return text;
}

void KVLAlarmTHDispFrame::ShowThreshold(const KVLAlarmManager::AlarmInfo& record) {
    mTextField->SetText(FormatThreshold(record.params.threshold, mDecimals), true);
}

void KVLAlarmTHDispFrame::SetThresholds(float threshold) {
    // Each name is written separately, in sorted order; the field updates only through the
    // manager's threshold-change message, not here.
    for (const std::string& name : mNames) {
        mAlarmManager->SetAlarmThreshold(name, threshold);
    }
}

void KVLAlarmTHDispFrame::OnEdit(int32_t code) {
    // A null text means there is nothing to apply, and no threshold changes.
    const std::string* text = ConfirmedEditText(code, GetCurrentC());
    if (text == nullptr) {
        return;
    }
    const std::optional<float> threshold = ParseThreshold(*text);
    if (threshold) {
        SetThresholds(*threshold);
    }
}

// Reads the first name's threshold only, steps it and writes the result to all names, so listed
// alarms whose thresholds differed end up equal.
void KVLAlarmTHDispFrame::OnStepButton(int32_t code) {
    if (code != ControlMsg::kValueChanged) {
        return;
    }
    const KVLAlarmManager::AlarmInfo* record = mAlarmManager->FindAlarm(mNames.front());
    if (record == nullptr) {
        return;
    }
    // GetCurrentSubRef is the sub-reference of the message being handled: the increment
    // subscription adds mStep, the decrement one subtracts it.
    const float step = GetCurrentSubRef() == kIncrementSubRef ? mStep : -mStep;
    // On the grid of the decimals shown, so repeated steps never drift off it.
    SetThresholds(StepOnDecimalGrid(record->params.threshold, step, ShownDecimals(mDecimals)));
}

// Only threshold changes matter; the record looked up is the first name's, so changes to other
// listed alarms leave the field alone.
void KVLAlarmTHDispFrame::OnAlarmMessage(int32_t code) {
    if (code != KVLAlarmManager::kThresholdChanged) {
        return;
    }
    if (const auto* record = AlarmSkin::MessageRecord(code, GetCurrentC(), mNames.front())) {
        ShowThreshold(*record);
    }
}
