/*
 * Builds and drives the vertical level meter's panel: the meter container, two alarm rows, setting
 * fields with arrows, six check boxes, a weighting radio group, six colour swatches and a picker,
 * all editing the level service's configuration. Controls and typed text write to the
 * configuration, and its messages, by code, reach HandleLevelConfigMessage, which updates only the
 * affected texts or controls. Lock gathers frames into per-meter-type groups; RefreshAllSettings
 * enables everything and then disables the current type's group. A sample-rate message refreshes
 * the panel at once on the GUI thread, or otherwise at the next tick.
 */
#include "editions/level_meter/KavrelVerticalMeterFrame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dsp/KVLWeightingProcessor.h"
#include "editions/level_meter/KCGCheckbox.h"
#include "editions/level_meter/LevelMeterPicture.h"
#include "editions/level_meter/VerticalMeterLayout.h"
#include "framework/audio/AudioMath.h"
#include "framework/controls/PixMapButton.h"
#include "framework/controls/RadioControlGroup.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/core/MessagingServer.h"
#include "framework/gui/FrameHideGuard.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/plugin/CoreMessages.h"
#include "framework/text/NumberText.h"
#include "framework/text/TypedNumber.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"
#include "product/ValueNames.h"
#include "product/alarms/ChannelAlarmRow.h"
#include "product/core/Kavrel.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

namespace L = VerticalMeterLayout;

// A constexpr wrapper, so four-character codes can serve as case labels.
constexpr int32_t kCode(const char (&code)[5]) { return FourCharCode(code); }

// Subscription references.
constexpr int32_t kConfigSubscription = 0;
// Core config messages, of which only the sample-rate code is handled.
constexpr int32_t kCoreSubscription = 1;
// The picker's pick messages.
constexpr int32_t kPickerSubscription = 2;
// Swatch i subscribes as 900 + i; HandleSwatchMouse subtracts 900 to recover i.
constexpr int32_t kSwatchSubscriptions = 900;
// Field n subscribes as 1000 + n; OnValueTextEdited subtracts 1000 to recover n.
constexpr int32_t kFieldSubscriptions = 1000;

// A sample-rate change announced off the editor's thread is applied by this timer.

constexpr int kTypeField = 2;
// The highest meter-type index, which sizes the range of lock groups, 0 to 5.
constexpr int32_t kMaxMeterType = 5;
// A hold time of -1 is shown and typed as "inf".
constexpr float kInfiniteHold = -1.0f;
// On a K-system meter the hold time only toggles between 10 and infinite.
constexpr float kKSystemHold = 10.0f;
// The 20 kHz low-pass box, which is enabled only from 48000 Hz up.
constexpr int32_t kLowPassBox = 46;
constexpr float kLowPassMinRate = 48000.0f;

// A field's arrows step on the decimals the field shows (UpdateSettingText), so
// each step lands on a value shown exactly and a walk down ends on 0 ("inst").
float Step(float value, float step, int decimals) { return StepOnDecimalGrid(value, step, decimals); }

// Check box ids in the order of their settings.
constexpr int32_t kBoxIds[6] = {33, 38, 41, 46, 47, 48};

KavrelLevelService* CheckedService(KavrelLevelService* service) {
    // Throwing here, inside the initialiser list, means mConfig is never null in the body or in
    // any handler.
    if (service == nullptr || service->GetConfig() == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    return service;
}

// The sample rate as a whole number of hertz; 0 when it is not a usable rate.
int32_t WholeRate(float rate) {
    // The negated comparison also rejects NaN; zero, negative rates and rates above 1e7 give 0.
    if (!(rate > 0.0f) || rate > 1.0e7f) return 0;
    // Truncates toward zero, so 44100.7 becomes 44100.
    return static_cast<int32_t>(rate);
}

}  // namespace

// The deferred action calls RefreshAllSettings on the editor's thread when it is requested from
// another thread.
KavrelVerticalMeterFrame::KavrelVerticalMeterFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, kWidth, kHeight, 0, 0, nullptr, Frame::kOffscreen, 0),
      MessageSubscriber<KavrelVerticalMeterFrame>(static_cast<PluginServices*>(core)),
      ControlContainer(static_cast<PluginServices*>(core), this),
      KavrelServiceClient<KavrelLevelService>(*core->GetServiceList()),
      mSkin(parent->GetUIRoot(), LevelMeterPicture::kPictureId),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mCore(core),
      mConfig(CheckedService(GetService())->GetConfig()),
      mAlarmManager(core->GetAlarmManager()),
      mContainer(nullptr),
      mFieldTexts{},
      mFields{},
      mCheckboxes{},
      mWeightingGroup(),
      mWeightingButtons{},
      mSwatches{},
      mSelection(),
      mPicker(nullptr),
      mLockedGroups(),
      mRefreshAtTick(parent->GetUIRoot()->GetDeferredActions(), [this] { RefreshAllSettings(); }) {
    SetPixMap(mSkin.GetWorld(), 0, 0, false);
    mContainer = new KVLMeterContainerFrame(core, this, L::kContainerX, L::kContainerY, L::kContainerWidth,
                                            L::kContainerHeight, mSkin.GetWorld(), L::kContainerX, L::kContainerY);
    // In mono, a small fill frame covers a 2 x 12 strip of the skin at (7, 6).
    if (core->IsMonoConfiguration()) new KVLFillFrame(this, 7, 6, 2, 12, -1, -1, -1, -1);
    // The full-scale row is built before the headroom row; each is placed at its own layout row.
    BuildAlarmRow(ValueNames::kLevFullScaleSamL, ValueNames::kLevFullScaleSamR, ValueNames::kLevFullScaleSamGroup,
                  L::kFullScaleRowY, false);
    BuildAlarmRow(ValueNames::kLevHeadroomL, ValueNames::kLevHeadroomR, ValueNames::kLevHeadroomGroup, L::kHeadroomRowY,
                  true);
    BuildFields();
    BuildCheckboxes();
    BuildWeighting();
    BuildColours();

    // Subscriptions come after the swatches, the picker and the fields exist, because each
    // subscription dereferences its source.
    for (int i = 0; i < 6; ++i) {
        Subscribe(mSwatches[static_cast<size_t>(i)]->GetMsgClass(), kSwatchSubscriptions + i,
                  &KavrelVerticalMeterFrame::HandleSwatchMouse);
    }
    Subscribe(mPicker->GetPickMsgClass(), kPickerSubscription, &KavrelVerticalMeterFrame::OnColorPicked);
    Subscribe(mConfig->GetMsgClass(KVLLevelMeterConfig::kMsgClass), kConfigSubscription,
              &KavrelVerticalMeterFrame::HandleLevelConfigMessage);
    Subscribe(core->GetMsgClass(CoreMessages::kConfigClass), kCoreSubscription,
              &KavrelVerticalMeterFrame::HandleCoreConfigMessage, true);
    // Shows the configuration's current values, enabling and locking the controls to match the
    // meter type.
    RefreshAllSettings();
}

KavrelVerticalMeterFrame::~KavrelVerticalMeterFrame() {
    // Controls leave this container and the weighting group before the skin is detached and the
    // pictures are released.
    RemoveAllControls();
    if (mWeightingGroup) mWeightingGroup->RemoveAllControls();
    SetPixMap(nullptr, 0, 0, false);
    mControls.Release();
    mSkin.Release();
}

void KavrelVerticalMeterFrame::BuildAlarmRow(const char* left, const char* right, const char* group, int y,
                                             bool headroom) {
    const KVLTextConvertor* convertor = headroom
                                            ? static_cast<const KVLTextConvertor*>(&KVLHeadroomConvertor::Instance())
                                            : &KVLIntConvertor::Instance();
    // Both rows share the same columns and differ only in y, convertor and decimals.
    constexpr ChannelAlarmColumns kColumns{L::kLeftValueX, L::kMonoValueX, L::kRightValueX, L::kThresholdX,
                                           L::kSeverityX};
    // Headroom values show 2 decimals; full-scale sample counts show none.
    AddChannelAlarmRow(mCore, this, {left, right, group, y, y, kColumns, convertor, headroom ? 2 : 0});
}

void KavrelVerticalMeterFrame::Lock(Frame* frame, int lock) {
    const auto which = static_cast<L::Lock>(lock);
    if (which == L::Lock::kNone) return;
    // kPpmOnly locks a frame for type 5 alone; any other lock except kNone adds it to types 2
    // through 5, so kKSystemAndPpm gives groups 2, 3, 4 and 5.
    for (int type = which == L::Lock::kPpmOnly ? kMaxMeterType : 2; type <= kMaxMeterType; ++type) {
        mLockedGroups[static_cast<size_t>(type)].push_back(frame);
    }
}

void KavrelVerticalMeterFrame::BuildFields() {
    for (const L::Field& f : L::kFields) {
        auto* field = new KVLValueIncDecFrame(this, f.x, f.y, f.textWidth, 4, 2, TextFrame::kAlignRight);
        StaticTextPMFrame* text = field->GetValueText();
        // Fields are stored by their setting index, not by layout order, so UpdateSettingText and
        // HandleControl can address them directly.
        mFields[static_cast<size_t>(f.field)] = field;
        mFieldTexts[static_cast<size_t>(f.field)] = text;
        // The three choice fields (main meter, combined or split, and meter type) are centred with
        // a 2-pixel left offset.
        if (f.field <= kTypeField) {
            Point offset;
            text->GetTextOffset(offset);
            text->SetTextOffset(2, offset.y, false);
            text->SetAlignment(TextFrame::kAlignCentre, false);
        }
        if (f.editable) {
            // Only editable fields accept typed text; their confirmed edits reach
            // OnValueTextEdited under 1000 + field.
            text->SetEditMode(2);
            Subscribe(text->GetEditMsgClass(), kFieldSubscriptions + f.field,
                      &KavrelVerticalMeterFrame::OnValueTextEdited);
        }
        // The up arrow takes the field's upId and the down arrow takes upId + 1, which matches the
        // direction rule in HandleControl.
        AddControl(field->GetIncrementButton(), f.upId, false);
        AddControl(field->GetDecrementButton(), f.upId + 1, false);
        Lock(field, static_cast<int>(f.lock));
    }
}

void KavrelVerticalMeterFrame::BuildCheckboxes() {
    for (size_t i = 0; i < L::kBoxCount; ++i) {
        const L::Box& b = L::kBoxes[i];
        auto* box = new KCGCheckbox(this, b.x, b.y);
        mCheckboxes[i] = box;
        // Each box reports under its layout id, which HandleControl maps to one boolean setting.
        AddControl(box, b.id, true);
        // The box is added to the groups its layout lock names; kNone adds it to none.
        Lock(box, static_cast<int>(b.lock));
    }
}

void KavrelVerticalMeterFrame::BuildWeighting() {
    mWeightingGroup = std::make_unique<RadioControlGroup>(static_cast<PluginServices*>(mCore), this);
    // Values 0 to 3, one for each button; HandleControl clamps to the same range.
    mWeightingGroup->SetRange(0, 3);
    OGWorld* skin = mSkin.GetWorld();
    for (int i = 0; i < 4; ++i) {
        const int x = L::kWeightingX[i];
        // Off image: the skin at the button's place; on image one step away.
        auto* button =
            new BooleanButton(this, Point{x, L::kWeightingY}, Point{L::kWeightingWidth[i], L::kWeightingHeight},
                              Point{-L::kWeightingOnShift, L::kWeightingImageY - L::kWeightingY},
                              Point{x, L::kWeightingY}, skin, 0, i, nullptr);
        // The disabled image is shifted left of the button's place on the image row.
        button->SetDisabledImageOrigin(Point{x - L::kWeightingDisabledShift, L::kWeightingImageY});
        mWeightingButtons[static_cast<size_t>(i)] = button;
        // Button i stands for weighting value i.
        mWeightingGroup->AddButton(button, i);
        // All weighting buttons are disabled for meter types 2 to 5.
        Lock(button, static_cast<int>(L::Lock::kKSystemAndPpm));
    }
    // The group, not the separate buttons, reports to OnControlValueChanged, under
    // kWeightingGroupId.
    AddControl(mWeightingGroup.get(), kWeightingGroupId, false);
}

void KavrelVerticalMeterFrame::BuildColours() {
    for (size_t i = 0; i < 6; ++i) {
        mSwatches[i] = new HVWCanvas::ColorFillFrame(this, L::kSwatches[i].x, L::kSwatches[i].y, L::kSwatchSize,
                                                     L::kSwatchSize, 0);
        // The swatches and the picker are disabled for meter types 2 to 5, as are the weighting
        // buttons.
        Lock(mSwatches[i], static_cast<int>(L::Lock::kKSystemAndPpm));
    }
    mPicker = new HVWCanvas::ColorPickerFrame(this, L::kPickerX, L::kPickerY, L::kPickerWidth, L::kPickerHeight,
                                              mSkin.GetWorld(), L::kPickerX, L::kPickerY, L::kPickerNormalX,
                                              L::kPickerNormalY);
    Lock(mPicker, static_cast<int>(L::Lock::kKSystemAndPpm));
}

KCGCheckbox* KavrelVerticalMeterFrame::GetCheckbox(int32_t id) const {
    for (size_t i = 0; i < L::kBoxCount; ++i) {
        // A linear search by id over the layout's boxes; an id not in the layout gives nullptr.
        if (L::kBoxes[i].id == id) return mCheckboxes[i];
    }
    return nullptr;
}

void KavrelVerticalMeterFrame::UpdateSettingText(int field) {
    // Out-of-range indices and fields not yet built are ignored, so the panel can call this before
    // every field exists.
    if (field < 0 || field >= L::kFieldCount || mFieldTexts[static_cast<size_t>(field)] == nullptr) return;
    const KVLLevelMeterConfig& c = *mConfig;
    const auto number = [](float value, int decimals) { return FormatFixed(value, decimals); };
    const auto inst = [&](float value, int decimals) {
        // A rise time of 0 or below shows "inst"; for example, a peak rise time of 0.005 shows as
        // 0.005 with 3 decimals.
        return value <= 0.0f ? std::string("inst") : number(value, decimals);
    };
    // A negative hold time shows "inf"; any other value shows one decimal.
    const auto inf = [&](float value) { return value < 0.0f ? std::string("inf") : number(value, 1); };
    std::string text;
    switch (field) {
        case 0: text = c.GetPeakIsMain() ? "Peak" : "RMS"; break;
        case 1: text = c.GetIntegratedMeters() ? "Combined" : "Split"; break;
        case 2: text = KVLLevelMeterConfig::GetMeterTypeName(c.GetMeterType()); break;
        case 3: text = number(c.GetZeroRef(), 1); break;
        case 4: text = number(c.GetCautionLevel(0), 1); break;
        case 5: text = number(c.GetCautionLevel(1), 1); break;
        case 6: text = number(c.GetWarningLevel(0), 1); break;
        case 7: text = number(c.GetWarningLevel(1), 1); break;
        case 8: text = number(c.GetMinLevel(), 1); break;
        case 9: text = number(c.GetMaxLevel(), 1); break;
        case 10: text = inst(c.GetPeakRiseTime(), 3); break;
        case 11: text = number(c.GetPeakFallTime(), 1); break;
        case 12: text = inst(c.GetRmsRiseTime(), 2); break;
        case 13: text = number(c.GetRmsFallTime(), 1); break;
        case 14: text = inf(c.GetPeakHoldTime()); break;
        case 15: text = number(c.GetPeakHoldFallTime(), 1); break;
        case 16: text = number(c.GetRmsWindow(), 2); break;
        case 17: text = inf(c.GetRmsHoldTime()); break;
        // The remaining in-range index, the RMS hold fall time at 18, falls through to this case.
        default: text = number(c.GetRmsHoldFallTime(), 1); break;
    }
    mFieldTexts[static_cast<size_t>(field)]->SetText(text, true);
}

void KavrelVerticalMeterFrame::SetControlQuietly(int32_t id, int32_t value) {
    // An id that was never added is ignored.
    GenericControl* control = GetControl(id);
    if (control == nullptr) return;
    SubscriptionRecord* subscription = GetControlSubscription(id);
    // The panel's subscription to the control is blocked while the value is set, so the
    // configuration's own value does not come back as a user change.
    MessagingServer::Block(subscription, true);
    try {
        control->SetValue(value);
    } catch (...) {
        // The block is lifted before rethrowing, so a failing SetValue does not leave the control
        // deaf.
        MessagingServer::Block(subscription, false);
        throw;
    }
    MessagingServer::Block(subscription, false);
}

void KavrelVerticalMeterFrame::RefreshColorSwatches() {
    // Swatch i shows the configuration's colour i.
    for (size_t i = 0; i < mSwatches.size(); ++i)
        mSwatches[i]->SetColor(mConfig->GetColor(static_cast<int32_t>(i)), true);
}

void KavrelVerticalMeterFrame::RefreshCheckboxes() {
    const bool settings[6] = {mConfig->GetPeakHold(), mConfig->GetPeakRMSParity(), mConfig->GetRmsHold(),
                              mConfig->GetLp20k(),    mConfig->GetShowPeak(),      mConfig->GetShowRMS()};
    // A setting's truth becomes 1 or 0 on the box at the same index in kBoxIds.
    for (size_t i = 0; i < 6; ++i) SetControlQuietly(kBoxIds[i], settings[i] ? 1 : 0);
}

void KavrelVerticalMeterFrame::UpdateWeightingButtons() {
    // All four weighting buttons depend on whether the processor supports the rate truncated to
    // whole hertz; an unusable rate is passed as 0.
    const bool supported = KVLWeightingProcessor::IsSampleRateSupported(WholeRate(mCore->GetSampleRate()));
    for (BooleanButton* button : mWeightingButtons) button->SetEnabled(supported);
    // At 44100 Hz the low-pass box is disabled; at 48000 Hz and above it is enabled.
    if (KCGCheckbox* lowPass = GetCheckbox(kLowPassBox)) lowPass->SetEnabled(mCore->GetSampleRate() >= kLowPassMinRate);
}

void KavrelVerticalMeterFrame::RefreshAllSettings() {
    {
        // Every update inside this block happens with the frame hidden; the single Redraw follows
        // after the guard ends.
        FrameHideGuard hidden(this);
        for (const std::vector<Frame*>& group : mLockedGroups) {
            // Every locked frame is enabled first, so locks from a previous meter type do not
            // linger.
            for (Frame* frame : group) frame->SetEnabled(true);
        }
        RefreshColorSwatches();
        // The type's name too: a newly built panel hears no 'mtyp' before it shows.
        for (int field : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 18}) UpdateSettingText(field);
        SetControlQuietly(kWeightingGroupId, mConfig->GetWeighting());
        for (int field : {10, 12, 14, 16, 17}) UpdateSettingText(field);
        RefreshCheckboxes();
        // The sample rate's limits; the current type's locks win over them.
        UpdateWeightingButtons();
        // The clamp keeps an unexpected meter type inside the six lock groups.
        for (Frame* frame : mLockedGroups[static_cast<size_t>(std::clamp(mConfig->GetMeterType(), 0, kMaxMeterType))]) {
            frame->SetEnabled(false);
        }
    }
    Redraw();
}

void KavrelVerticalMeterFrame::OnControlValueChanged(int32_t id, int32_t value, GenericControl*) {
    HandleControl(id, value);
}

void KavrelVerticalMeterFrame::StepHoldTime(bool peak, bool up) {
    const float current = peak ? mConfig->GetPeakHoldTime() : mConfig->GetRmsHoldTime();
    float next;
    if (mConfig->IsKSystemMeter()) {
        // Direction is ignored here: each press swaps between 10 and infinite.
        next = current == kKSystemHold ? kInfiniteHold : kKSystemHold;
    } else {
        next = Step(current, up ? 1.0f : -1.0f, 1);
        // Stepping below zero lands on infinite, so 0 stepped down shows "inf".
        if (next < 0.0f) next = kInfiniteHold;
    }
    if (peak) {
        mConfig->SetPeakHoldTime(next, true);
    } else {
        mConfig->SetRmsHoldTime(next, true);
    }
}

void KavrelVerticalMeterFrame::StepHoldFallTime(bool peak, bool up) {
    const float current = peak ? mConfig->GetPeakHoldFallTime() : mConfig->GetRmsHoldFallTime();
    // Steps by one second and drops the fraction; for example, 2.7 stepped up gives 3.
    float next = std::trunc(current + (up ? 1.0f : -1.0f));
    // A result below zero becomes -1; for example, 0 stepped down gives -1.
    if (next < 0.0f) next = -1.0f;
    if (peak) {
        mConfig->SetPeakHoldFallTime(next, true);
    } else {
        mConfig->SetRmsHoldFallTime(next, true);
    }
}

void KavrelVerticalMeterFrame::HandleControl(int32_t id, int32_t value) {
    KVLLevelMeterConfig& c = *mConfig;
    // Step pairs: below 25 the even id steps up, from 25 to 32 the odd id; the
    // hold controls name their step-up id themselves.
    const bool up = id < 25 ? id % 2 == 0 : id % 2 == 1;
    // For example, id 6 raises the zero reference by 1 and id 7 lowers it; id 25 raises the peak
    // rise time and 26 lowers it.
    const float sign = up ? 1.0f : -1.0f;
    switch (id) {
        case 0:
        // Both arrows of the two choice fields simply toggle, whatever the direction.
        case 1: c.SetPeakIsMain(!c.GetPeakIsMain(), true); break;
        case 2:
        case 3: c.SetIntegratedMeters(!c.GetIntegratedMeters(), true); break;
        case 4:
        case 5: c.SetMeterType(KVLLevelMeterConfig::StepMeterType(c.GetMeterType(), up ? 1 : -1), true); break;
        case 6:
        case 7: c.SetZeroRef(Step(c.GetZeroRef(), sign, 1), true); break;
        case 8:
        case 9: c.SetCautionLevel(Step(c.GetCautionLevel(0), sign, 1), 0, true); break;
        case 10:
        case 11: c.SetCautionLevel(Step(c.GetCautionLevel(1), sign, 1), 1, true); break;
        case 12:
        case 13: c.SetWarningLevel(Step(c.GetWarningLevel(0), sign, 1), 0, true); break;
        case 14:
        case 15: c.SetWarningLevel(Step(c.GetWarningLevel(1), sign, 1), 1, true); break;
        case 16:
        case 17: c.SetMinLevel(Step(c.GetMinLevel(), sign, 1), true); break;
        case 18:
        case 19: c.SetMaxLevel(Step(c.GetMaxLevel(), sign, 1), true); break;
        // The group's value is clamped to the four weightings before it is stored.
        case kWeightingGroupId: c.SetWeighting(std::clamp(value, 0, 3), true); break;
        case 25:
        // The peak rise time steps by 0.005 on a 3-decimal grid, matching its display.
        case 26: c.SetPeakRiseTime(Step(c.GetPeakRiseTime(), 0.005f * sign, 3), true); break;
        case 27:
        case 28: c.SetPeakFallTime(Step(c.GetPeakFallTime(), sign, 1), true); break;
        case 29:
        // The RMS rise time steps by 0.01 on a 2-decimal grid.
        case 30: c.SetRmsRiseTime(Step(c.GetRmsRiseTime(), 0.01f * sign, 2), true); break;
        case 31:
        case 32: c.SetRmsFallTime(Step(c.GetRmsFallTime(), sign, 1), true); break;
        // Check boxes store their boolean value directly; any nonzero value counts as on.
        case 33: c.SetPeakHold(value != 0, true); break;
        case 38: c.SetPeakRMSParity(value != 0, true); break;
        case 41: c.SetRmsHold(value != 0, true); break;
        case 46: c.SetLp20k(value != 0, true); break;
        case 47: c.SetShowPeak(value != 0, true); break;
        case 48: c.SetShowRMS(value != 0, true); break;
        case 34:
        // For the hold controls, the first id of each pair steps up.
        case 35: StepHoldTime(true, id == 34); break;
        case 36:
        case 37: StepHoldFallTime(true, id == 36); break;
        case 39:
        // The RMS window steps by 0.01 on a 2-decimal grid, up for id 39.
        case 40: c.SetRmsWindow(Step(c.GetRmsWindow(), id == 39 ? 0.01f : -0.01f, 2), true); break;
        case 42:
        case 43: StepHoldTime(false, id == 42); break;
        case 44:
        case 45: StepHoldFallTime(false, id == 44); break;
        default: break;
    }
}

void KavrelVerticalMeterFrame::OnValueTextEdited(int32_t code) {
    const std::string* typedText = ConfirmedEditText(code, GetCurrentC());
    // When no confirmed text is returned, the setting is left unchanged.
    if (typedText == nullptr) return;
    const int field = GetCurrentSubRef() - kFieldSubscriptions;
    const std::string text = *typedText;
    // These fields accept SI prefixes when typed; the others parse as plain numbers.
    const bool siField = field == 10 || field == 12 || field == 14 || field == 16 || field == 17;
    float value = 0.0f;
    // Any text starting with 'i' in the rise fields, 10 and 12, sets 0, which shows as "inst".
    if (!text.empty() && text[0] == 'i' && (field == 10 || field == 12)) {
        value = 0.0f;  // "inst"
    } else if (!text.empty() && text[0] == 'i' && (field == 14 || field == 17)) {
        value = kInfiniteHold;  // "inf"
    } else if (const std::optional<float> typed =
                   ParseTypedNumber(text, siField ? TypedKind::kSIPrefix : TypedKind::kPlain)) {
        value = *typed;
    } else {
        return;  // no finite number: the field keeps what it shows
    }
    KVLLevelMeterConfig& c = *mConfig;
    // Fields 0 to 2 have no case, so text typed there changes nothing.
    switch (field) {
        case 3: c.SetZeroRef(value, true); break;
        case 4: c.SetCautionLevel(value, 0, true); break;
        case 5: c.SetCautionLevel(value, 1, true); break;
        case 6: c.SetWarningLevel(value, 0, true); break;
        case 7: c.SetWarningLevel(value, 1, true); break;
        case 8: c.SetMinLevel(value, true); break;
        case 9: c.SetMaxLevel(value, true); break;
        case 10: c.SetPeakRiseTime(value, true); break;
        case 11: c.SetPeakFallTime(value, true); break;
        case 12: c.SetRmsRiseTime(value, true); break;
        case 13: c.SetRmsFallTime(value, true); break;
        case 14: c.SetPeakHoldTime(value, true); break;
        case 15: c.SetPeakHoldFallTime(value, true); break;
        case 16: c.SetRmsWindow(value, true); break;
        case 17: c.SetRmsHoldTime(value, true); break;
        case 18: c.SetRmsHoldFallTime(value, true); break;
        default: break;
    }
}

void KavrelVerticalMeterFrame::HandleLevelConfigMessage(int32_t code) {
    // For the caution and warning codes, b selects the channel; it is clamped so only fields 4 and
    // 5, or 6 and 7, can be addressed.
    const auto b = static_cast<int>(GetCurrentB());
    switch (code) {
        case kCode("mtyp"):
            UpdateSettingText(kTypeField);
            // A new type changes which frames are locked, so the whole panel is refreshed.
            RefreshAllSettings();
            break;
        case kCode("pekM"):
        // The main-meter and combined choices also trigger a full refresh.
        case kCode("intm"): RefreshAllSettings(); break;
        case kCode("zref"): UpdateSettingText(3); break;
        case kCode("clev"): UpdateSettingText(4 + std::clamp(b, 0, 1)); break;
        case kCode("wlev"): UpdateSettingText(6 + std::clamp(b, 0, 1)); break;
        case kCode("mlev"):
        case kCode("mxLv"):
            // A change to the minimum or maximum level rewrites both level fields and the four
            // fall-time fields.
            for (int field : {8, 9, 13, 11, 15, 18}) UpdateSettingText(field);
            break;
        case kCode("pris"): UpdateSettingText(10); break;
        case kCode("pfal"): UpdateSettingText(11); break;
        case kCode("rris"): UpdateSettingText(12); break;
        case kCode("rfal"): UpdateSettingText(13); break;
        case kCode("phTm"): UpdateSettingText(14); break;
        case kCode("phFt"): UpdateSettingText(15); break;
        case kCode("rmsW"): UpdateSettingText(16); break;
        case kCode("rhTm"): UpdateSettingText(17); break;
        case kCode("rhFt"): UpdateSettingText(18); break;
        // Boxes are set with their subscription blocked, so the configuration's echo does not
        // write back to it.
        case kCode("phol"): SetControlQuietly(33, mConfig->GetPeakHold() ? 1 : 0); break;
        case kCode("prpr"): SetControlQuietly(38, mConfig->GetPeakRMSParity() ? 1 : 0); break;
        case kCode("rhol"): SetControlQuietly(41, mConfig->GetRmsHold() ? 1 : 0); break;
        case kCode("20kL"): SetControlQuietly(46, mConfig->GetLp20k() ? 1 : 0); break;
        case kCode("spek"): SetControlQuietly(47, mConfig->GetShowPeak() ? 1 : 0); break;
        case kCode("srms"): SetControlQuietly(48, mConfig->GetShowRMS() ? 1 : 0); break;
        case kCode("wegt"): SetControlQuietly(kWeightingGroupId, mConfig->GetWeighting()); break;
        case kCode("colr"): RefreshColorSwatches(); break;
        default: break;
    }
}

void KavrelVerticalMeterFrame::HandleCoreConfigMessage(int32_t code) {
    if (code != CoreMessages::kSampleRateCode) return;
    PluginUIRoot* root = GetUIRoot();
    // Without a UI root, or off the GUI thread, the refresh is deferred.
    if (root != nullptr && root->IsGuiThread()) {
        RefreshAllSettings();
    } else {
        // Announced off the editor's thread: refreshed at the editor's next tick.
        mRefreshAtTick.Request();
    }
}

void KavrelVerticalMeterFrame::HandleSwatchMouse(int32_t code) {
    // Only a mouse-down selects a swatch; other mouse codes are ignored.
    if (code != Frame::kMouseDown) return;
    const int index = GetCurrentSubRef() - kSwatchSubscriptions;
    PluginUIRoot* root = GetUIRoot();
    // Holding Shift adds the swatch to the selection; a plain click replaces it.
    SelectColorSwatch(index, root != nullptr && root->IsShiftDown());
}

void KavrelVerticalMeterFrame::SelectColorSwatch(int index, bool keep) {
    if (index < 0 || index >= static_cast<int>(mSwatches.size())) return;
    // A plain click first deselects every swatch and empties the selection.
    if (!keep) {
        for (int selected : mSelection) mSwatches[static_cast<size_t>(selected)]->SetSelected(false);
        mSelection.clear();
    }
    // An index already selected moves to the end, so it is never listed twice.
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), index), mSelection.end());
    mSelection.push_back(index);
    mSwatches[static_cast<size_t>(index)]->SetSelected(true);
    // Every selected entry takes the colour of the first selected swatch; for example, selecting 2
    // and then shift-clicking 4 gives swatch 4 the colour of swatch 2.
    ApplyColorToSelection(mConfig->GetColor(mSelection.front()));
}

void KavrelVerticalMeterFrame::ApplyColorToSelection(const HVWCanvas::ColorSpec& colour) {
    // The loop runs over a copy, so a change to mSelection while the configuration announces each
    // colour does not disturb it.
    const std::vector<int> selection = mSelection;
    for (int entry : selection) mConfig->SetMeterColor(entry, colour, true);
}

void KavrelVerticalMeterFrame::OnColorPicked(int32_t code) {
    // Picks are ignored while no swatch is selected.
    if (code != HVWCanvas::ColorPickerFrame::kPicked || mSelection.empty()) return;
    HVWCanvas::ColorSpec colour;
    mPicker->GetColor(colour);
    ApplyColorToSelection(colour);
}
