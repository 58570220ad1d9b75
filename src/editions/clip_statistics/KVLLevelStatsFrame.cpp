/*
 * Builds the clip statistics panel and keeps the service's counters, the alarms and the settings
 * fields in step. The constructor checks the service, registers the clip statistics alarms and
 * maps each row's left and right value names to a reset of the service. It then creates the bars,
 * value rows, section controls and the five fields, and only after that starts the timer and
 * subscribes. The timer pushes counts into the alarms. Alarm messages route back through the reset
 * map to the service. Configuration messages refresh a field and reset the alarms that the changed
 * setting affects.
 */
#include "editions/clip_statistics/KVLLevelStatsFrame.h"

#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "editions/clip_statistics/KVLCounterBarDisplay.h"
#include "editions/clip_statistics/KVLStdAlarmGroupNotificationFrame.h"
#include "editions/common/WholeNumber.h"
#include "framework/audio/AudioMath.h"
#include "framework/controls/PixMapButton.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/core/TimerManager.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/text/NumberText.h"
#include "framework/text/TypedNumber.h"
#include "meters/clip/ClipStatsAlarms.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"
#include "product/alarms/ChannelAlarmRow.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/core/Kavrel.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

constexpr int32_t kAlarmSubRef = 0;
constexpr int32_t kConfigSubRef = 1;
// The edit messages' subscription references are 1000 plus the field number, so OnFieldEdited can
// recover the field from the reference.
constexpr int32_t kFieldSubRefBase = 1000;
constexpr int32_t kUpdateTimer = 0;
// Fields 0 to 3 accept typed text; field 4, the threshold logic, changes only through its arrows.
constexpr int32_t kEditableFields = 4;
constexpr float kDbStep = 0.1f;

using Reset = KVLLevelStatsFrame::ResetOperation;

// The service's count and reset of each statistic, in the layout's row order.
uint32_t Count(const KVLClipStatsService& service, int statistic, int32_t channel) {
    // Statistic 6 and any larger index fall to the hidden-clip count; these cases must follow the
    // order of ClipStatsLayout::kRows, as must those of ResetOf.
    switch (statistic) {
        case 0: return service.GetClipIncidents(channel);
        case 1: return service.GetMaxClipRun(channel);
        case 2: return service.GetClipCount(channel);
        case 3: return service.GetOverIncidents(channel);
        case 4: return service.GetConsecutiveOvers(channel);
        case 5: return service.GetOverCount(channel);
        default: return service.GetHiddenClips(channel);
    }
}

Reset ResetOf(int statistic) {
    switch (statistic) {
        case 0: return &KVLClipStatsService::ResetClipIncidents;
        case 1: return &KVLClipStatsService::ResetMaxClipRun;
        case 2: return &KVLClipStatsService::ResetClipCount;
        case 3: return &KVLClipStatsService::ResetOverIncidents;
        case 4: return &KVLClipStatsService::ResetConsecutiveOvers;
        case 5: return &KVLClipStatsService::ResetOverCount;
        default: return &KVLClipStatsService::ResetHiddenClips;
    }
}

// Runs inside the constructor's initialiser list, so a missing service or configuration throws
// before mConfig is stored or used.
KVLClipStatsService* CheckedService(KVLClipStatsService* service) {
    if (service == nullptr || service->GetClipStatsConfig() == nullptr) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    return service;
}

}  // namespace

KVLLevelStatsFrame::KVLLevelStatsFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, kWidth, kHeight, 0, 0, nullptr, 0, 0),
      TimerClient<KVLLevelStatsFrame>(static_cast<PluginServices*>(core), this),
      MessageSubscriber<KVLLevelStatsFrame>(static_cast<PluginServices*>(core)),
      ControlContainer(static_cast<PluginServices*>(core), this),
      KavrelServiceClient<KVLClipStatsService>(*core->GetServiceList()),
      mFieldTexts(),
      mPicture(parent->GetUIRoot(), ClipStatsPicture::kPictureId),
      mCore(core),
      mAlarmManager(core->GetAlarmManager()),
      mConfig(CheckedService(GetService())->GetClipStatsConfig()),
      mResetMap() {
    // The whole panel is the picture's area from its origin.
    SetPixMap(mPicture.GetWorld(), 0, 0, true);
    // Slots start null, so a refresh of a field not yet built does nothing.
    mFieldTexts.assign(ClipStatsLayout::kFieldCount, nullptr);

    // The alarms are registered before the bars and value rows that name them are built.
    RegisterClipStatsAlarms(*mAlarmManager);
    // Each statistic's left name resets channel 0 and its right name channel 1; for example, both
    // names of row 0 map to ResetClipIncidents.
    for (int i = 0; i < ClipStatsLayout::kStatisticCount; ++i) {
        mResetMap[ClipStatsLayout::kRows[i].left] = ResetEntry{ResetOf(i), 0};
        mResetMap[ClipStatsLayout::kRows[i].right] = ResetEntry{ResetOf(i), 1};
    }
    for (const ClipStatsLayout::StatisticRow& row : ClipStatsLayout::kRows) {
        AddStatisticRow(row.left, row.right, row.group, row.y);
    }
    for (const ClipStatsLayout::SectionGroup& section :
         {ClipStatsLayout::kClipSection, ClipStatsLayout::kOverSection}) {
        new KVLAlarmSeverityButton(core, this, section.severityX, section.severityY, {section.name}, false,
                                   KVLAlarmSeverityButton::kGroupAlarm);
        new KVLStdAlarmGroupNotificationFrame(core, this, section.stripX, section.stripY, section.name);
    }
    for (int32_t field = 0; field < ClipStatsLayout::kFieldCount; ++field) {
        AddField(field);
    }

    // UpdateAlarmValues runs periodically, every kUpdatePeriodTicks ticks.
    StartTimer(TimerManager::kPeriodic, kUpdatePeriodTicks, &KVLLevelStatsFrame::UpdateAlarmValues, kUpdateTimer);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubRef,
              &KVLLevelStatsFrame::OnAlarmMessage);
    Subscribe(mConfig->GetMsgClass(KVLClipStatsConfig::kMsgClass), kConfigSubRef, &KVLLevelStatsFrame::OnConfigMessage);
}

KVLLevelStatsFrame::~KVLLevelStatsFrame() {
    RemoveAllControls();
    SetPixMap(nullptr, 0, 0, false);
    mPicture.Release();
}

// In mono, one full-height bar shows the left value at y + 1. In stereo, two half-height bars sit
// at y + 1 and y + 6, left above right. The value row covers both channels' values, the threshold
// and the severity.
void KVLLevelStatsFrame::AddStatisticRow(const std::string& left, const std::string& right, const std::string& group,
                                         int y) {
    const bool stereo = !mCore->IsMonoConfiguration();
    new KVLCounterBarDisplay(mCore, this, ClipStatsLayout::kBarX, y + 1, left, group, stereo);
    if (stereo) {
        new KVLCounterBarDisplay(mCore, this, ClipStatsLayout::kBarX, y + 6, right, group, true);
    }
    namespace L = ClipStatsLayout;
    constexpr ChannelAlarmColumns kColumns{L::kLeftValueX, L::kMonoValueX, L::kRightValueX, L::kThresholdX,
                                           L::kSeverityX};
    AddChannelAlarmRow(mCore, this, {left, right, group, y, y, kColumns, &KVLIntConvertor::Instance(), 0, 1.0f, true});
}

void KVLLevelStatsFrame::AddField(int32_t field) {
    const ClipStatsLayout::Field& place = ClipStatsLayout::kFields[field];
    auto* incDec = new KVLValueIncDecFrame(this, place.x, place.y, place.textWidth, 4, 2, TextFrame::kAlignRight);
    StaticTextPMFrame* text = incDec->GetValueText();
    mFieldTexts[field] = text;
    Point offset;
    text->GetTextOffset(offset);
    text->SetTextOffset(2, offset.y, false);
    text->SetAlignment(TextFrame::kAlignCentre, true);
    RefreshField(field);
    if (field < kEditableFields) {
        text->SetEditMode(2);
        MessageSubscriber<KVLLevelStatsFrame>::Subscribe(text->GetEditMsgClass(), kFieldSubRefBase + field,
                                                         &KVLLevelStatsFrame::OnFieldEdited);
    }
    // Arrow ids are 2 x field for up and 2 x field + 1 for down, the ids HandleControl decodes;
    // for example, field 3's arrows are 6 and 7.
    AddControl(incDec->GetIncrementButton(), 2 * field, false);
    AddControl(incDec->GetDecrementButton(), 2 * field + 1, false);
}

void KVLLevelStatsFrame::RefreshField(int32_t field) {
    // Out-of-range numbers and fields not yet built are ignored.
    if (field < 0 || field >= ClipStatsLayout::kFieldCount || mFieldTexts[field] == nullptr) return;
    std::string text;
    switch (field) {
        case kHiddenClipLevelThreshold: text = FormatFixed(mConfig->GetHiddenClipLevelThresholdDb(), 2); break;
        case kHiddenClipSampleRunLength: text = std::to_string(mConfig->GetHiddenClipSampleRunLength()); break;
        case kClipDefThreshold: text = FormatFixed(mConfig->GetClipDefThresholdDb(), 2) + " dB"; break;
        case kClipDefSampleLen: text = std::to_string(mConfig->GetClipDefSampleLen()) + " sam"; break;
        // The default case is field 4: logic 1 reads "at or over", and any other value reads
        // "over".
        default: text = mConfig->GetClipDefThresholdLogic() == 1 ? "at or over" : "over"; break;
    }
    mFieldTexts[field]->SetText(text, true);
}

void KVLLevelStatsFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) { HandleControl(id); }

void KVLLevelStatsFrame::HandleControl(int32_t id) {
    // Even ids step up and odd ids step down; for example, id 5 lowers the clip definition
    // threshold by 0.1 dB. Ids 8 and 9 both toggle the logic between 0 and 1.
    const bool up = id % 2 == 0;
    switch (id) {
        case 0:
        case 1:
            mConfig->SetHiddenClipLevelThresholdDb(mConfig->GetHiddenClipLevelThresholdDb() + (up ? kDbStep : -kDbStep),
                                                   true);
            break;
        case 2:
        case 3:
            mConfig->SetHiddenClipSampleRunLength(mConfig->GetHiddenClipSampleRunLength() + (up ? 1 : -1), true);
            break;
        case 4:
        case 5:
            mConfig->SetClipDefThresholdDb(mConfig->GetClipDefThresholdDb() + (up ? kDbStep : -kDbStep), true);
            break;
        case 6:
        case 7: mConfig->SetClipDefSampleLen(mConfig->GetClipDefSampleLen() + (up ? 1 : -1), true); break;
        case 8:
        case 9: mConfig->SetClipDefThresholdLogic(mConfig->GetClipDefThresholdLogic() == 0 ? 1 : 0, true); break;
        default: break;
    }
}

void KVLLevelStatsFrame::OnFieldEdited(int32_t code) {
    // When ConfirmedEditText gives no text for this message, nothing changes.
    const std::string* text = ConfirmedEditText(code, MessageSubscriber<KVLLevelStatsFrame>::GetCurrentC());
    if (text == nullptr) return;
    const int32_t field = MessageSubscriber<KVLLevelStatsFrame>::GetCurrentSubRef() - kFieldSubRefBase;
    // Text that does not parse as a number is ignored; sample lengths are truncated, so "12.7"
    // sets 12.
    const std::optional<float> typed = ParseTypedNumber(*text, TypedKind::kPlain);
    if (!typed) return;
    const float value = *typed;
    switch (field) {
        case kHiddenClipLevelThreshold: mConfig->SetHiddenClipLevelThresholdDb(value, true); break;
        case kHiddenClipSampleRunLength: mConfig->SetHiddenClipSampleRunLength(TruncateToWhole(value), true); break;
        case kClipDefThreshold: mConfig->SetClipDefThresholdDb(value, true); break;
        case kClipDefSampleLen: mConfig->SetClipDefSampleLen(TruncateToWhole(value), true); break;
        default: break;
    }
}

void KVLLevelStatsFrame::ResetClipGroups() {
    mAlarmManager->ResetAlarm(ValueNames::kClipIncidentsGroup);
    mAlarmManager->ResetAlarm(ValueNames::kMaxClipRunGroup);
    mAlarmManager->ResetAlarm(ValueNames::kClipsGroup);
}

// A change of a hidden-clip setting refreshes its field and resets both hidden-clip alarms. A
// change of the clip definition refreshes its field and resets the three clip groups.
void KVLLevelStatsFrame::OnConfigMessage(int32_t code) {
    switch (code) {
        case FourCharCode("hclt"):
        case FourCharCode("hcrl"):
            RefreshField(code == FourCharCode("hclt") ? kHiddenClipLevelThreshold : kHiddenClipSampleRunLength);
            mAlarmManager->ResetAlarm(ValueNames::kHiddenClipsLeft);
            mAlarmManager->ResetAlarm(ValueNames::kHiddenClipsRight);
            break;
        case FourCharCode("hcdt"):
            RefreshField(kClipDefThreshold);
            ResetClipGroups();
            break;
        case FourCharCode("hcds"):
            RefreshField(kClipDefSampleLen);
            ResetClipGroups();
            break;
        case FourCharCode("hcdL"):
            RefreshField(kClipDefThresholdLogic);
            ResetClipGroups();
            break;
        default: break;
    }
}

// Writes every statistic for both channels: channel 0 to each row's left name and channel 1 to its
// right name. The right names are updated in mono too. Counts are passed as floats.
void KVLLevelStatsFrame::UpdateAlarmValues() {
    KVLClipStatsService* service = GetService();
    if (service == nullptr) return;
    for (int32_t channel = 0; channel < 2; ++channel) {
        for (int i = 0; i < ClipStatsLayout::kStatisticCount; ++i) {
            const ClipStatsLayout::StatisticRow& row = ClipStatsLayout::kRows[i];
            const uint32_t count = Count(*service, i, channel);
            mAlarmManager->UpdateAlarmValue(channel == 0 ? row.left : row.right, static_cast<float>(count), false,
                                            false);
        }
    }
}

// Only activation and clear messages act. The record's name is looked up in the reset map, so
// names outside it are ignored. A match calls the mapped reset of the service for its channel; for
// example, a cleared right-channel over count calls ResetOverCount(1).
void KVLLevelStatsFrame::OnAlarmMessage(int32_t code) {
    if (code != KVLAlarmManager::kActivated && code != KVLAlarmManager::kCleared) return;
    const auto* record =
        reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(MessageSubscriber<KVLLevelStatsFrame>::GetCurrentC());
    KVLClipStatsService* service = GetService();
    if (record == nullptr || service == nullptr) return;
    const auto entry = mResetMap.find(record->name);
    if (entry != mResetMap.end()) {
        (service->*entry->second.reset)(entry->second.channel);
    }
}
