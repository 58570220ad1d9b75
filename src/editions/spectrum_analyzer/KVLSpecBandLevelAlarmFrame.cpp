/*
 * Runs the band-level alarm row: two band fields, four step buttons, value, threshold and severity
 * displays, and two alarms fed on a timer. Band edits, typed or stepped, are clamped and written
 * to the spec config. The config's messages then reset the alarms, refresh the band texts and
 * switch the alarms on or off. Alarm activation or clearing restarts the analysis service's
 * loudest-band tracking. The alarms are registered before any display that shows them is created.
 */
#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"

#include <algorithm>
#include <cstdio>

#include "framework/audio/AudioMath.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/text/TypedNumber.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/core/Kavrel.h"
#include "product/editor/KVLValueIncDecFrame.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/kernels/ThirdOctaveBands.h"

namespace {

// Subscription refs tell the handlers which source sent a message; the two text refs are kept
// apart from 0 and 1 so HandleBandTextEdited can tell low from high.
constexpr int32_t kConfigSubscription = 0;
constexpr int32_t kAlarmSubscription = 1;
constexpr int32_t kLowTextSubscription = 1000;
constexpr int32_t kHighTextSubscription = 1001;
constexpr int32_t kValueTimer = 0;
constexpr int32_t kValuePeriod = 30;
// Band index limits for both fields; the low field never goes under 13 and the high one never over
// 43.
constexpr int32_t kFirstBand = 13;
constexpr int32_t kLastBand = 43;

std::string BandLabel(int32_t band) {
    char text[8];
    // The band is clamped into 13..43 before the label lookup, and snprintf cuts a label to 7
    // characters.
    std::snprintf(text, sizeof text, "%s", ThirdOctaveBandLabel(std::clamp(band, kFirstBand, kLastBand)));
    return text;
}

}  // namespace

void KVLSpecBandLevelAlarmFrame::RegisterAlarms(KVLAlarmManager& manager) {
    KVLAlarmManager::AlarmParams params;
    params.minimum = -90.0f;
    params.maximum = 0.0f;
    params.threshold = -10.0f;
    params.compareMode = KVLAlarmManager::kGreater;
    params.absolute = false;
    params.severity = 0;
    // The reset value lies below the -90 minimum, under any level the -10 threshold can catch.
    params.resetValue = -200.0f;
    params.groupMode = 0;
    params.groupTriggerSeverity = 4;
    manager.RegisterAlarm(kLeftAlarm, params);
    manager.RegisterAlarm(kRightAlarm, params);
}

KVLSpecBandLevelAlarmFrame::KVLSpecBandLevelAlarmFrame(Kavrel* core, KVLSpecPlotFrame* plot, KVLSpecConfig* config,
                                                       Frame* parent, int x, int y, OGWorld* picture)
    : PixMapDrawFrame(parent, x, y, 477, 21, x, y, picture, 0, 0),
      MessageSubscriber<KVLSpecBandLevelAlarmFrame>(static_cast<PluginServices*>(core)),
      TimerClient<KVLSpecBandLevelAlarmFrame>(static_cast<PluginServices*>(core), this),
      ControlContainer(static_cast<PluginServices*>(core), this),
      mConfig(config),
      mCore(core),
      mPlot(plot),
      mAlarmManager(core->GetAlarmManager()),
      mService(core->GetServiceList() != nullptr ? core->GetServiceList()->GetService<Kavrel3rdOctAnalysisService>()
                                                 : nullptr),
      mSkin(parent->GetUIRoot(), Pictures::kControlPictureId),
      mBandTexts{} {
    // Registering before the displays below are built means they find both alarm records.
    RegisterAlarms(*mAlarmManager);
    SetContentOffset(Point{-x, -y});
    const int fieldX[2] = {176, 243};
    for (int i = 0; i < 2; ++i) {
        // Control ids: the low field's down/up buttons are 0/1 and the high field's are 2/3, which
        // OnControlValueChanged decodes. Slots 0 and 1 of mBandTexts get the low and high texts.
        auto* field = new KVLValueIncDecFrame(this, fieldX[i], 348, 0, 4, 2, 2);
        mBandTexts[static_cast<size_t>(i)] = field->GetValueText();
        field->GetValueText()->SetEditMode(2);
        Subscribe(field->GetValueText()->GetEditMsgClass(), i == 0 ? kLowTextSubscription : kHighTextSubscription,
                  &KVLSpecBandLevelAlarmFrame::HandleBandTextEdited);
        AddControl(field->GetDecrementButton(), 2 * i, false);
        AddControl(field->GetIncrementButton(), 2 * i + 1, false);
    }
    ShowBandTexts();
    const std::vector<std::string> names{kLeftAlarm, kRightAlarm};
    new KVLAlarmTHDispFrame(core, this, 449, 348, names, 1, 1.0f);
    const bool mono = core->IsMonoConfiguration();
    // With one channel the left display moves to 351, where it stands alone, and the right one is
    // disabled and hidden.
    new KVLAlarmedValueDispFrame(core, this, mono ? 351 : 337, 348, kLeftAlarm, {kRightAlarm},
                                 &KVLSpecDbConvertor::Instance());
    auto* right =
        new KVLAlarmedValueDispFrame(core, this, 375, 348, kRightAlarm, {kLeftAlarm}, &KVLSpecDbConvertor::Instance());
    if (mono) {
        right->SetEnabled(false);
        right->SetVisible(false, true);
    }
    new KVLAlarmSeverityButton(core, this, 419, 348, names, false, 0);
    Subscribe(config->GetMsgClass(SpecConfigMsg::kClass), kConfigSubscription,
              &KVLSpecBandLevelAlarmFrame::HandleConfigMessage);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubscription,
              &KVLSpecBandLevelAlarmFrame::HandleAlarmMessage);
    StartTimer(TimerManager::kPeriodic, kValuePeriod, &KVLSpecBandLevelAlarmFrame::UpdateAlarmValues, kValueTimer);
    // Brings the alarms' active state in line with the config the frame starts with.
    UpdateAlarmActivation();
}

KVLSpecBandLevelAlarmFrame::~KVLSpecBandLevelAlarmFrame() { RemoveAllControls(); }

std::pair<int32_t, int32_t> KVLSpecBandLevelAlarmFrame::Range() const {
    // The third-octave view's range, read without switching the current
    // view (which the audio thread reads).
    return mConfig->GetBandLevelRangeOf(KVLSpecConfig::ana3rdOct);
}

int32_t KVLSpecBandLevelAlarmFrame::ClampLowBand(int32_t band) const {
    // Keeps the low band between 13 and the current high band; with the high band at 20, 25 gives
    // 20 and 5 gives 13.
    return std::max(kFirstBand, std::min(band, Range().second));
}

int32_t KVLSpecBandLevelAlarmFrame::ClampHighBand(int32_t band) const {
    // Keeps the high band between the current low band and 43, so low never passes high.
    return std::max(Range().first, std::min(band, kLastBand));
}

void KVLSpecBandLevelAlarmFrame::ShowBandTexts() {
    const auto range = Range();
    mBandTexts[0]->SetText(BandLabel(range.first), true);
    mBandTexts[1]->SetText(BandLabel(range.second), true);
}

void KVLSpecBandLevelAlarmFrame::UpdateAlarmActivation() {
    // Outside the third-octave view both alarms are switched off, whatever channel is analysed.
    if (mConfig->GetSpectrumView() != KVLSpecConfig::ana3rdOct) {
        mAlarmManager->SetAlarmActive(kLeftAlarm, false);
        mAlarmManager->SetAlarmActive(kRightAlarm, false);
        return;
    }
    switch (mConfig->GetAnalysisChannel()) {
        case KVLSpecConfig::chLeft:
        // A summed analysis is tracked by the left alarm alone.
        case KVLSpecConfig::chSum:
            mAlarmManager->SetAlarmActive(kLeftAlarm, true);
            mAlarmManager->SetAlarmActive(kRightAlarm, false);
            break;
        case KVLSpecConfig::chRight:
            mAlarmManager->SetAlarmActive(kLeftAlarm, false);
            mAlarmManager->SetAlarmActive(kRightAlarm, true);
            break;
        case KVLSpecConfig::chBoth:
            mAlarmManager->SetAlarmActive(kLeftAlarm, true);
            mAlarmManager->SetAlarmActive(kRightAlarm, true);
            break;
        // Any other channel value leaves both alarms as they were.
        default: break;
    }
}

void KVLSpecBandLevelAlarmFrame::UpdateAlarmValues() {
    if (mService == nullptr) return;
    int32_t bands[2] = {0, 0};
    float levels[2] = {0.0f, 0.0f};
    // Index 0 of the loudest bands feeds the left alarm, index 1 the right.
    mService->GetLoudestBands(bands, levels);
    mAlarmManager->UpdateAlarmValue(kLeftAlarm, static_cast<float>(LinearToDB(levels[0], 1e-6)), false, false);
    mAlarmManager->UpdateAlarmValue(kRightAlarm, static_cast<float>(LinearToDB(levels[1], 1e-6)), false, false);
}

void KVLSpecBandLevelAlarmFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) {
    auto range = Range();
    switch (id) {
        // A step past a limit is clamped back; at range (30, 30), id 1 gives min(31, 30) = 30, so
        // nothing moves. The texts are refreshed later by the kBandRange config message, not here.
        case 0: range.first = ClampLowBand(range.first - 1); break;
        case 1: range.first = ClampLowBand(range.first + 1); break;
        case 2: range.second = ClampHighBand(range.second - 1); break;
        case 3: range.second = ClampHighBand(range.second + 1); break;
        default: return;
    }
    mConfig->SetBandLevelRange(range.first, range.second, true);
}

void KVLSpecBandLevelAlarmFrame::HandleBandTextEdited(int32_t code) {
    // Non-null only when the edit is confirmed; other edit codes are ignored.
    const std::string* text = ConfirmedEditText(code, GetCurrentC());
    if (text == nullptr) return;
    const std::optional<float> hz = ParseTypedNumber(*text, TypedKind::kKilo);
    if (!hz) return;
    // The frequency is parsed with a kilo suffix, snapped to the nearest band, then clamped by
    // whichever field sent the edit.
    const int32_t band = NearestThirdOctaveBand(*hz);
    auto range = Range();
    if (GetCurrentSubRef() == kLowTextSubscription) {
        range.first = ClampLowBand(band);
    } else {
        range.second = ClampHighBand(band);
    }
    mConfig->SetBandLevelRange(range.first, range.second, true);
}

void KVLSpecBandLevelAlarmFrame::HandleConfigMessage(int32_t code) {
    switch (code) {
        case SpecConfigMsg::kAnalysisChannel:
        case SpecConfigMsg::kSpectrumView: UpdateAlarmActivation(); break;
        // Values measured over the old range no longer apply, so both alarms restart before the
        // texts show the new bands.
        case SpecConfigMsg::kBandRange:
            mAlarmManager->ResetAlarm(kLeftAlarm);
            mAlarmManager->ResetAlarm(kRightAlarm);
            ShowBandTexts();
            break;
        default: break;
    }
}

void KVLSpecBandLevelAlarmFrame::HandleAlarmMessage(int32_t code) {
    // Only activation and clearing count; other alarm messages and other alarms' records leave the
    // loudest-band tracking running.
    if (code != KVLAlarmManager::kActivated && code != KVLAlarmManager::kCleared) return;
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(GetCurrentC());
    if (record == nullptr || mService == nullptr) return;
    if (record->name == kLeftAlarm || record->name == kRightAlarm) mService->ResetLoudestBands();
}
