/*
 * Builds the multimeter panel and keeps it in step with the core's services: the constructor
 * resolves every service and configuration first (throwing if one is missing), then registers the
 * alarms, creates the children, value fields and switches, and only then starts the timer and the
 * subscriptions. Control clicks and typed values go only to the configurations' setters; the panel
 * rewrites a field when the configuration's announcement reaches OnLevelConfigMessage or
 * OnClipConfigMessage. The timer pushes the services' statistics into the alarm manager, and
 * OnAlarmMessage maps an alarm's name back through kResets to the statistic reset in its service.
 */
#include "editions/multimeter/KVLMiniComboFrame.h"

#include <optional>
#include <string>

#include "editions/common/WholeNumber.h"
#include "editions/multimeter/MultimeterLayout.h"
#include "editions/multimeter/MultimeterPicture.h"
#include "framework/audio/AudioMath.h"
#include "framework/controls/PixMapButton.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/core/TimerManager.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/text/NumberText.h"
#include "framework/text/TypedNumber.h"
#include "meters/balance/KavrelBalanceMeterFrame.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/ClipStatsAlarms.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"
#include "meters/phase/KavrelPhaseFrame.h"
#include "meters/phase/KavrelPhaseService.h"
#include "meters/phase/PhaseAndBalanceAlarms.h"
#include "product/KVLAlarmManager.h"
#include "product/alarms/ChannelAlarmRow.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/core/Kavrel.h"
#include "product/editor/KCGImportButton.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace L = MultimeterLayout;

namespace {

// Id given to StartTimer for the periodic alarm feed.
constexpr int32_t kAlarmTimer = 0;
// Subscription refs: each subscription gets its own, so a handler can tell its source from
// GetCurrentSubRef.
constexpr int32_t kLevelConfigSubRef = 2;
constexpr int32_t kAlarmSubRef = 4;
constexpr int32_t kClipConfigSubRef = 5;
// Edit subscriptions use this base plus the field index; OnValueTextEdited subtracts it again,
// e.g. the clip threshold field subscribes as 1001 and decodes back to 1.
constexpr int32_t kFieldSubRefBase = 1000;
constexpr int32_t kCorrelationAvgSeverity = 2;
// One click of the threshold arrows moves the clip threshold by 0.1 dB; the setter decides the
// allowed range.
constexpr float kClipThresholdStep = 0.1f;

// Index into both the layout's kFields and mValueFields; UpdateValueText handles kClipLogic
// through its default branch.
enum Field : int32_t { kMeterType = 0, kClipThreshold = 1, kClipSampleLen = 2, kClipLogic = 3 };

// A null core or a core without a service list gives null, like a missing service, so Checked
// turns all three cases into the same exception.
template <class Service>
Service* ServiceOf(Kavrel* core) {
    ServiceList* list = core != nullptr ? core->GetServiceList() : nullptr;
    return list != nullptr ? list->GetService<Service>() : nullptr;
}

// Turns a null from a lookup into AppFrame::BadParameter, so the constructor fails rather than
// keeping a null service or configuration.
template <class T>
T* Checked(T* pointer) {
    if (pointer == nullptr) throw AppFrame::BadParameter(__FILE__, __LINE__);
    return pointer;
}

// The service reset behind each alarm the panel feeds, by channel; the
// channel-1 resets only with two channels.
struct StatisticReset {
    const char* name;
    void (*reset)(KVLClipStatsService*, KavrelPhaseService*, KavrelBalanceService*);
    // Skipped with one channel: OnAlarmMessage returns without any reset for these entries.
    bool stereoOnly;
};

// Searched by alarm name in OnAlarmMessage, where the first match is used. Each captureless lambda
// converts to the plain function pointer and touches only the service holding its statistic.
constexpr StatisticReset kResets[] = {
    {ValueNames::kClipIncidentsLeft, [](auto* c, auto*, auto*) { c->ResetClipIncidents(0); }, false},
    {ValueNames::kClipIncidentsRight, [](auto* c, auto*, auto*) { c->ResetClipIncidents(1); }, true},
    {ValueNames::kMaxClipRunLeft, [](auto* c, auto*, auto*) { c->ResetMaxClipRun(0); }, false},
    {ValueNames::kMaxClipRunRight, [](auto* c, auto*, auto*) { c->ResetMaxClipRun(1); }, true},
    {ValueNames::kClipsLeft, [](auto* c, auto*, auto*) { c->ResetClipCount(0); }, false},
    {ValueNames::kClipsRight, [](auto* c, auto*, auto*) { c->ResetClipCount(1); }, true},
    {ValueNames::kCorrelationInst, [](auto*, auto* p, auto*) { p->ResetMinCorrelation(); }, false},
    {ValueNames::kCorrelationAvg, [](auto*, auto* p, auto*) { p->ResetAverageCorrelation(); }, false},
    {ValueNames::kBalanceLevel, [](auto*, auto*, auto* b) { b->ResetPeakBalance(); }, false},
    {ValueNames::kHiddenClipsLeft, [](auto* c, auto*, auto*) { c->ResetHiddenClips(0); }, false},
    {ValueNames::kHiddenClipsRight, [](auto* c, auto*, auto*) { c->ResetHiddenClips(1); }, true},
};

}  // namespace

// The member initializers run in the header's declaration order, which puts mClipService and
// mPhaseService before the configurations fetched from them. Both the spectrum service and its
// config are checked, because the config is read through the service.
KVLMiniComboFrame::KVLMiniComboFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, L::kWidth, core->IsMonoConfiguration() ? L::kMonoHeight : L::kStereoHeight, 0, 0,
                      nullptr, 0, 0),
      MessageSubscriber<KVLMiniComboFrame>(static_cast<PluginServices*>(core)),
      TimerClient<KVLMiniComboFrame>(static_cast<PluginServices*>(core), this),
      ControlContainer(static_cast<PluginServices*>(core), nullptr),
      mSkin(parent->GetUIRoot(), MultimeterPicture::kPictureId),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mCore(core),
      mAlarmManager(core->GetAlarmManager()),
      mClipService(Checked(ServiceOf<KVLClipStatsService>(core))),
      mPhaseService(Checked(ServiceOf<KavrelPhaseService>(core))),
      mBalanceService(Checked(ServiceOf<KavrelBalanceService>(core))),
      mSpecConfig(Checked(Checked(ServiceOf<KVLGeneralSpecService>(core))->GetSpecConfig())),
      mLevelConfig(Checked(Checked(ServiceOf<KavrelLevelService>(core))->GetConfig())),
      mClipConfig(Checked(mClipService->GetClipStatsConfig())),
      mPhaseConfig(Checked(mPhaseService->GetPhaseConfig())),
      mStereo(!core->IsMonoConfiguration()),
      mSpecPlot(nullptr),
      mPhaseFrame(nullptr),
      mValueFields{} {
    // The skin becomes this frame's picture before any child is made; the meter container below
    // also copies its background from this same world.
    SetPixMap(mSkin.GetWorld(), 0, 0, false);
    // Runs before the alarm rows that display these alarms are created in BuildChildren.
    RegisterAlarms();

    // The meter type field keeps a fixed text offset of (2, 2) and is centred; the fields made
    // after BuildChildren keep their own vertical offset.
    KVLValueIncDecFrame* meterType = AddValueIncDecField(kMeterType);
    meterType->GetValueText()->SetTextOffset(2, 2, true);
    meterType->GetValueText()->SetAlignment(TextFrame::kAlignCentre, false);

    BuildChildren();

    // Fields 1 up to the layout's count; each index must stay below the four slots of
    // mValueFields.
    for (int32_t field = kClipThreshold; field < L::kFieldCount; ++field) {
        StaticTextPMFrame* text = AddValueIncDecField(field)->GetValueText();
        Point offset;
        // Only the horizontal offset is replaced; the vertical one comes from the field's own
        // default.
        text->GetTextOffset(offset);
        text->SetTextOffset(2, offset.y, false);
        text->SetAlignment(TextFrame::kAlignCentre, true);
    }
    // Needs mSpecPlot, and with two channels mPhaseFrame, which BuildChildren has just set.
    AddSwitches();

    // Periodic, every kAlarmPeriodTicks (15) ticks, until the frame is destroyed.
    StartTimer(TimerManager::kPeriodic, kAlarmPeriodTicks, &KVLMiniComboFrame::PostAlarmValues, kAlarmTimer);
    // Subscribed after all fields exist; UpdateValueText ignores a slot that is still null anyway.
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubRef,
              &KVLMiniComboFrame::OnAlarmMessage);
    Subscribe(mLevelConfig->GetMsgClass(KVLLevelMeterConfig::kMsgClass), kLevelConfigSubRef,
              &KVLMiniComboFrame::OnLevelConfigMessage);
    Subscribe(mClipConfig->GetMsgClass(KVLClipStatsConfig::kMsgClass), kClipConfigSubRef,
              &KVLMiniComboFrame::OnClipConfigMessage);
}

// Controls come off the container first; the frame lets go of the skin world before both picture
// references are released.
KVLMiniComboFrame::~KVLMiniComboFrame() {
    RemoveAllControls();
    SetPixMap(nullptr, 0, 0, false);
    mControls.Release();
    mSkin.Release();
}

void KVLMiniComboFrame::RegisterAlarms() {
    // The average correlation starts at severity 2, unless a severity of its
    // own exists already: the alarm was registered by an earlier editor (the
    // user may have chosen another since) or settings loaded before hold one.
    const auto& pending = mAlarmManager->GetPendingValues();
    // Looked up before the registration below, so the check sees only an alarm or a stored
    // severity that existed earlier.
    const auto stored = pending.find(ValueNames::kCorrelationAvg);
    const bool hasSeverity = mAlarmManager->FindAlarm(ValueNames::kCorrelationAvg) != nullptr ||
                             (stored != pending.end() && stored->second.HasSeverity());
    RegisterPhaseAndBalanceAlarms(*mAlarmManager);
    if (!hasSeverity) mAlarmManager->SetAlarmSeverity(ValueNames::kCorrelationAvg, kCorrelationAvgSeverity);
    RegisterClipStatsAlarms(*mAlarmManager);
}

// With one channel a fill frame takes kMonoFill instead of the phase scope, correlation and
// balance meters and the two single-value alarm rows. Import buttons marked stereo-only are left
// out, and the channel rows come last in both cases.
void KVLMiniComboFrame::BuildChildren() {
    const L::Area& m = L::kMeterContainer;
    new KVLMeterContainerFrame(mCore, this, m.x, m.y, m.width, m.height, mSkin.GetWorld(), m.x, m.y);
    if (!mStereo) {
        const L::Area& f = L::kMonoFill;
        new KVLFillFrame(this, f.x, f.y, f.width, f.height, -1, -1, -1, -1);
    }
    const L::Area& p = L::kSpecPlot;
    mSpecPlot = new KVLSpecPlotFrame(mCore, this, p.x, p.y, p.width, p.height, L::kSpecPlotFlags, 0);
    if (mStereo) {
        const L::Area& s = L::kPhaseScope;
        mPhaseFrame =
            new KavrelPhaseFrame(mCore, this, s.x, s.y, s.width, s.height, MultimeterPicture::kPictureId, s.x, s.y);
        new KVLPhaseCorrelationMeterFrame(mCore, this, L::kCorrelationX, L::kCorrelationY);
        new KavrelBalanceMeterFrame(mCore, this, L::kBalanceX, L::kBalanceY, 0, 0);
        for (int32_t row = 0; row < 2; ++row) AddAlarmRow(row, false);
    }
    for (const L::ImportButton& button : L::kImports) {
        if (button.stereoOnly && !mStereo) continue;
        AddControl(new KCGImportButton(this, button.x, button.y, button.imageSet), button.id, false);
    }
    for (int32_t row = 0; row < L::kChannelRowCount; ++row) AddAlarmRow(row, true);
}

// Single rows (the stereo meters) get a value display, a threshold display and a single-alarm
// severity button at the row's severityY; channel rows go to AddChannelAlarmRow with the shared
// column places.
void KVLMiniComboFrame::AddAlarmRow(int32_t index, bool channelRow) {
    const L::AlarmRow& row = channelRow ? L::kChannelRows[index] : L::kStereoRows[index];
    const KVLTextConvertor* convertor = &L::ConvertorOf(row.convertor);
    if (!channelRow) {
        new KVLAlarmedValueDispFrame(mCore, this, L::kSingleValueX, row.y, row.left, {}, convertor);
        new KVLAlarmTHDispFrame(mCore, this, L::kSingleThresholdX, row.y, {row.left}, row.decimals, row.step);
        new KVLAlarmSeverityButton(mCore, this, L::kSingleSeverityX, row.severityY, {row.left}, false,
                                   KVLAlarmSeverityButton::kSingleAlarm);
        return;
    }
    constexpr ChannelAlarmColumns kColumns{L::kLeftX, L::kMonoLeftX, L::kRightX, L::kThresholdX, L::kSeverityX};
    AddChannelAlarmRow(
        mCore, this,
        {row.left, row.right, row.group, row.y, row.severityY, kColumns, convertor, row.decimals, row.step});
}

// The text is stored in mValueFields before UpdateValueText, which leaves a null slot untouched.
// The arrow buttons are added under the layout's up and down ids, which OnControlValueChanged
// switches on.
KVLValueIncDecFrame* KVLMiniComboFrame::AddValueIncDecField(int32_t field) {
    const L::ValueField& place = L::kFields[field];
    auto* incDec = new KVLValueIncDecFrame(this, place.x, place.y, place.textWidth, 4, 2, TextFrame::kAlignRight);
    mValueFields[static_cast<size_t>(field)] = incDec->GetValueText();
    UpdateValueText(field);
    if (place.editable) MakeValueTextEditable(field);
    AddControl(incDec->GetIncrementButton(), place.upId, false);
    AddControl(incDec->GetDecrementButton(), place.downId, false);
    return incDec;
}

// The subscription's ref carries the field index for OnValueTextEdited.
void KVLMiniComboFrame::MakeValueTextEditable(int32_t field) {
    StaticTextPMFrame* text = mValueFields[static_cast<size_t>(field)];
    text->SetEditMode(2);
    Subscribe(text->GetEditMsgClass(), kFieldSubRefBase + field, &KVLMiniComboFrame::OnValueTextEdited);
}

// Both switches are 11 x 11 and take their images from the shared control picture. The hold switch
// drives the spectrum plot's freeze controller; the scope switch exists only with two channels,
// where mPhaseFrame is set.
void KVLMiniComboFrame::AddSwitches() {
    OGWorld* controls = mControls.GetWorld();
    const L::Switch& hold = L::kHoldSwitch;
    new BooleanButton(this, Point{hold.x, hold.y}, Point{11, 11}, Point{hold.stepX, 0}, Point{hold.imageX, hold.imageY},
                      controls, 0, 0, &mSpecPlot->GetFreezeController());
    if (mStereo) {
        const L::Switch& scope = L::kScopeSwitch;
        new BooleanButton(this, Point{scope.x, scope.y}, Point{11, 11}, Point{scope.stepX, 0},
                          Point{scope.imageX, scope.imageY}, controls, 0, 0, mPhaseFrame->GetScopeController());
    }
}

// With one channel the frame is 360 high, so the line runs along y 359 from x 0 to the full width,
// in the skin's colour at pixel (0, 0).
void KVLMiniComboFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    if (mStereo) return;
    HVWCanvas::ColorSpec outline{};
    mSkin.GetWorld()->GetPixelColor(Point{0, 0}, &outline);
    const Point size = GetSize();
    context->SetForeColor(outline);
    context->MoveTo(Point{0, size.y - 1});
    context->LineTo(Point{size.x, size.y - 1});
}

void KVLMiniComboFrame::UpdateValueText(int32_t field) {
    // Out-of-range indices and fields not yet created are ignored.
    if (field < 0 || field >= L::kFieldCount || mValueFields[static_cast<size_t>(field)] == nullptr) return;
    std::string text;
    switch (field) {
        case kMeterType: text = KVLLevelMeterConfig::GetMeterTypeName(mLevelConfig->GetMeterType()); break;
        case kClipThreshold: text = FormatFixed(mClipConfig->GetClipDefThresholdDb(), 2) + " dB"; break;
        case kClipSampleLen: text = std::to_string(mClipConfig->GetClipDefSampleLen()) + " sam"; break;
        // Threshold logic 0 shows "over"; any other value shows "at or over".
        default: text = mClipConfig->GetClipDefThresholdLogic() == 0 ? "over" : "at or over"; break;
    }
    mValueFields[static_cast<size_t>(field)]->SetText(text, true);
}

// Only the setters are called, with announcing on; the field text changes later through the
// configuration messages.
void KVLMiniComboFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) {
    switch (id) {
        case L::kMeterTypeUp:
            mLevelConfig->SetMeterType(KVLLevelMeterConfig::StepMeterType(mLevelConfig->GetMeterType(), 1), true);
            break;
        case L::kMeterTypeDown:
            mLevelConfig->SetMeterType(KVLLevelMeterConfig::StepMeterType(mLevelConfig->GetMeterType(), -1), true);
            break;
        case L::kClipThresholdUp:
            mClipConfig->SetClipDefThresholdDb(mClipConfig->GetClipDefThresholdDb() + kClipThresholdStep, true);
            break;
        case L::kClipThresholdDown:
            mClipConfig->SetClipDefThresholdDb(mClipConfig->GetClipDefThresholdDb() - kClipThresholdStep, true);
            break;
        case L::kClipSampleLenUp: mClipConfig->SetClipDefSampleLen(mClipConfig->GetClipDefSampleLen() + 1, true); break;
        case L::kClipSampleLenDown:
            mClipConfig->SetClipDefSampleLen(mClipConfig->GetClipDefSampleLen() - 1, true);
            break;
        // Both arrows toggle: 0 becomes 1 and any other value becomes 0.
        case L::kClipLogicUp:
        case L::kClipLogicDown:
            mClipConfig->SetClipDefThresholdLogic(mClipConfig->GetClipDefThresholdLogic() == 0 ? 1 : 0, true);
            break;
        case L::kSpecImport: ImportSpecSettings(); break;
        case L::kLevelImport: ImportLevelSettings(); break;
        case L::kPhaseImport: ImportPhaseSettings(); break;
        case L::kClipStatsImport: ImportClipStatsSettings(); break;
        default: break;
    }
}

// Null when the edit was not confirmed, so nothing is set.
void KVLMiniComboFrame::OnValueTextEdited(int32_t code) {
    const std::string* text = ConfirmedEditText(code, GetCurrentC());
    if (text == nullptr) return;
    // No finite number: the field keeps what it shows.
    const std::optional<float> typed = ParseTypedNumber(*text, TypedKind::kPlain);
    if (!typed) return;
    const float value = *typed;
    // Only the threshold and sample length take typed values; other field indices are ignored.
    switch (GetCurrentSubRef() - kFieldSubRefBase) {
        case kClipThreshold: mClipConfig->SetClipDefThresholdDb(value, true); break;
        case kClipSampleLen:
            // Within the int32 range before the truncation (1e30 and NaN included);
            // the configuration clamps to its own range.
            mClipConfig->SetClipDefSampleLen(TruncateToWhole(value), true);
            break;
        default: break;
    }
}

void KVLMiniComboFrame::OnLevelConfigMessage(int32_t code) {
    // Other level configuration changes leave the meter type field alone.
    if (code == FourCharCode("mtyp")) UpdateValueText(kMeterType);
}

void KVLMiniComboFrame::OnClipConfigMessage(int32_t code) {
    switch (code) {
        case FourCharCode("hcdt"): UpdateValueText(kClipThreshold); break;
        case FourCharCode("hcds"): UpdateValueText(kClipSampleLen); break;
        case FourCharCode("hcdL"): UpdateValueText(kClipLogic); break;
        // Unrelated codes return before the clip alarms are reset.
        default: return;
    }
    // A changed clip definition starts the counts, runs and incidents afresh.
    mAlarmManager->ResetAlarm(ValueNames::kClipIncidentsGroup);
    mAlarmManager->ResetAlarm(ValueNames::kMaxClipRunGroup);
    mAlarmManager->ResetAlarm(ValueNames::kClipsGroup);
}

// With one channel only channel 0 is posted; the right-hand alarms get no values.
void KVLMiniComboFrame::PostAlarmValues() {
    const int32_t channels = mCore->IsMonoConfiguration() ? 1 : 2;
    for (int32_t c = 0; c < channels; ++c) {
        const bool left = c == 0;
        const auto post = [&](const char* name, uint32_t count) {
            mAlarmManager->UpdateAlarmValue(name, static_cast<float>(count), false, false);
        };
        post(left ? ValueNames::kClipIncidentsLeft : ValueNames::kClipIncidentsRight,
             mClipService->GetClipIncidents(c));
        post(left ? ValueNames::kMaxClipRunLeft : ValueNames::kMaxClipRunRight, mClipService->GetMaxClipRun(c));
        post(left ? ValueNames::kClipsLeft : ValueNames::kClipsRight, mClipService->GetClipCount(c));
        post(left ? ValueNames::kHiddenClipsLeft : ValueNames::kHiddenClipsRight, mClipService->GetHiddenClips(c));
    }
    // Correlation is posted as a percentage, e.g. an average of 0.42 becomes 42.
    mAlarmManager->UpdateAlarmValue(ValueNames::kCorrelationInst, 100.0f * mPhaseService->GetMinCorrelation(), false,
                                    false);
    mAlarmManager->UpdateAlarmValue(ValueNames::kCorrelationAvg, 100.0f * mPhaseService->GetAverageCorrelation(), false,
                                    false);
    mAlarmManager->UpdateAlarmValue(ValueNames::kBalanceLevel, mBalanceService->GetPeakBalance(), false, false);
}

void KVLMiniComboFrame::OnAlarmMessage(int32_t code) {
    // Both activation and clearing reach the reset below; other alarm codes are ignored.
    if (code != KVLAlarmManager::kActivated && code != KVLAlarmManager::kCleared) return;
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(GetCurrentC());
    if (record == nullptr) return;
    const bool stereo = !mCore->IsMonoConfiguration();
    for (const StatisticReset& entry : kResets) {
        if (record->name != entry.name) continue;
        // Returns without resetting anything, as a name matches only one entry.
        if (entry.stereoOnly && !stereo) return;
        entry.reset(mClipService, mPhaseService, mBalanceService);
        // An alarm cleared by a threshold above its held value keeps that value;
        // the statistic restarts, so the alarm starts again from its reset value
        // too (the reset's own 'clrA' finds the value reset and stops here).
        if (code == KVLAlarmManager::kCleared && record->currentValue != record->params.resetValue) {
            const std::string name = record->name;
            mAlarmManager->ResetAlarm(name);
        }
        return;
    }
}
