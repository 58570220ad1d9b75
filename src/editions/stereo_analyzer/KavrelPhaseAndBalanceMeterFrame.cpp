/*
 * Builds a stereo-analysis panel on a skin picture and keeps it in step with the phase and balance
 * services. The constructor creates the mid, side and side-to-mid ratio bars, the balance, scope
 * and correlation meters, the alarm rows and the scope settings controls, then starts two periodic
 * timers and subscribes to picker, alarm and phase configuration messages. Control changes are
 * written into the phase configuration, and configuration messages set the controls quietly and
 * refresh the texts. One timer posts correlation and balance values to the alarm manager; the
 * other feeds the mid and side bars and smooths the side-to-mid ratio.
 */
#include "editions/stereo_analyzer/KavrelPhaseAndBalanceMeterFrame.h"

#include <algorithm>

#include "editions/stereo_analyzer/GainReductionMeter.h"
#include "editions/stereo_analyzer/PixMapSlider.h"
#include "editions/stereo_analyzer/StereoAnalyzerLayout.h"
#include "editions/stereo_analyzer/StereoAnalyzerPicture.h"
#include "framework/audio/AudioMath.h"
#include "framework/audio/MeteringManager.h"
#include "framework/controls/PixMapButton.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/Ticks.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/balance/KavrelBalanceMeterFrame.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"
#include "meters/phase/KavrelPhaseFrame.h"
#include "meters/phase/KavrelPhaseService.h"
#include "meters/phase/PhaseAndBalanceAlarms.h"
#include "product/KVLAlarmManager.h"
#include "product/TextConvertor.h"
#include "product/ValueNames.h"
#include "product/alarms/AlarmSkin.h"
#include "product/alarms/KVLAlarmGroupNotificationFrame.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/core/Kavrel.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "product/editor/KVLValueIncDecFrame.h"

namespace {

namespace L = StereoAnalyzerLayout;
namespace P = StereoAnalyzerPicture;

// Black is the ratio bar's background, and white is the second colour of each mid and side
// segment.
constexpr HVWCanvas::ColorSpec kBlack{0, 0, 0};
constexpr HVWCanvas::ColorSpec kWhite{65535, 65535, 65535};

// The lowest side-to-mid ratio the ratio bar shows (dB); its alarm value goes
// lower.
constexpr float kRatioBarFloorDb = -50.0f;
// The lowest smoothed side-to-mid ratio (dB): where its alarm value reads
// "-inf".
constexpr float kRatioFloorDb = KVLSideMidRatioDbConvertor::kMinusInfinityDb;

// Subscription references.
constexpr int32_t kAlarmSubscription = 0;
constexpr int32_t kPhaseConfigSubscription = 1;
constexpr int32_t kPickerSubscription = 4;
// Timer user ids and periods (ticks).
constexpr int32_t kAlarmTimer = 0;
// At 60 ticks a second, alarm values are posted twice a second and the bars are updated 30 times a
// second.
constexpr int32_t kMeterTimer = 1;
constexpr int32_t kAlarmPeriod = 30;
constexpr int32_t kMeterPeriod = 2;
// Id of the scope switch (attached to the scope's controller, in no container).
constexpr int32_t kScopeButtonId = 9;

// The counts that Wrap cycles the plot type and the polar style through.
constexpr int32_t kPlotTypes = 3;
constexpr int32_t kPolarStyles = 3;

// Wraps negative values too: Wrap(-1, 3) is 2 and Wrap(3, 3) is 0, where a plain % would give -1
// for the first.
int32_t Wrap(int32_t value, int32_t count) { return ((value % count) + count) % count; }

// The picture must be registered before the panel's skin reference is made.
int32_t SkinPictureId() {
    // Called from mSkin's initializer, so registration happens while the frame is constructed.
    P::Register();
    return P::kPictureId;
}

// Both lookups yield null when the core has no service list; the constructor's check then throws.
KavrelPhaseService* PhaseServiceOf(Kavrel* core) {
    return core->GetServiceList() != nullptr ? core->GetServiceList()->GetService<KavrelPhaseService>() : nullptr;
}

KavrelBalanceService* BalanceServiceOf(Kavrel* core) {
    return core->GetServiceList() != nullptr ? core->GetServiceList()->GetService<KavrelBalanceService>() : nullptr;
}

}  // namespace

// Names of the alarms whose messages HandleAlarmMessage acts on; the list is built once, on the
// first call.
const std::vector<std::string>& KavrelPhaseAndBalanceMeterFrame::AlarmNames() {
    static const std::vector<std::string> names{ValueNames::kCorrelationInst, ValueNames::kCorrelationAvg,
                                                ValueNames::kAntiphaseSummary, ValueNames::kBalanceLevel,
                                                ValueNames::kSideToMidRatio};
    return names;
}

// Any value other than the two XY types reads as Polar.
const char* KavrelPhaseAndBalanceMeterFrame::PlotTypeName(int32_t type) {
    switch (type) {
        case KVLPhaseConfig::kXY: return "XY";
        case KVLPhaseConfig::kXYCentered: return "Vector";
        default: return "Polar";
    }
}

// Polar style 0 reads Points, 2 reads Lines and any other value reads Rays. For the XY types, only
// style 1 reads Lines.
const char* KavrelPhaseAndBalanceMeterFrame::PlotStyleName(int32_t plotType, int32_t xyStyle, int32_t polarStyle) {
    if (plotType == KVLPhaseConfig::kPolar) {
        return polarStyle == 0 ? "Points" : polarStyle == 2 ? "Lines" : "Rays";
    }
    return xyStyle == 1 ? "Lines" : "Points";
}

// Both text colours are sampled from pixels of the controls picture, so the labels follow the
// skin.
KavrelPhaseAndBalanceMeterFrame::KavrelPhaseAndBalanceMeterFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, kWidth, kHeight, 0, 0, nullptr, 0, 0),
      TimerClient<KavrelPhaseAndBalanceMeterFrame>(static_cast<PluginServices*>(core), this),
      MessageSubscriber<KavrelPhaseAndBalanceMeterFrame>(static_cast<PluginServices*>(core)),
      ControlContainer(static_cast<PluginServices*>(core), this),
      mSkin(parent->GetUIRoot(), SkinPictureId()),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mAlarmManager(core->GetAlarmManager()),
      mPhaseService(PhaseServiceOf(core)),
      mPhaseConfig(mPhaseService != nullptr ? mPhaseService->GetPhaseConfig() : nullptr),
      mBalanceService(BalanceServiceOf(core)),
      mRatio(0.0f),
      mLastTick(GetTicks()),
      mTextColour(AlarmSkin::PixelColour(mControls.GetWorld(), 199, 5)),
      mDisabledTextColour(AlarmSkin::PixelColour(mControls.GetWorld(), 198, 14)),
      mMidMeter(nullptr),
      mSideMeter(nullptr),
      mRatioMeter(nullptr),
      mPhaseFrame(nullptr),
      mTexts{},
      mTypeField(nullptr),
      mStyleField(nullptr),
      mDensitySlider(nullptr),
      mDecaySlider(nullptr),
      mGainSlider(nullptr),
      mAutoGainBox(nullptr),
      mGateBox(nullptr),
      mScopeButton(nullptr),
      mSwatch(nullptr),
      mPicker(nullptr) {
    // A missing phase service also lands here, since it leaves the config null. Throwing before
    // any child is built means no timer or subscription is ever started for the panel.
    if (mPhaseConfig == nullptr || mBalanceService == nullptr) {
        throw AppFrame::BadParameter(__FILE__, __LINE__);
    }
    SetPixMap(mSkin.GetWorld(), 0, 0, false);
    RegisterPhaseAndBalanceAlarms(*mAlarmManager);

    // This order fixes the indices UpdateMidSideMeters reads: 0 mid peak, 1 side peak, 2 smoothed
    // mid, 3 smoothed side.
    MeteringManager* managers[4] = {&mBalanceService->GetMidPeakMeter(), &mBalanceService->GetSidePeakMeter(),
                                    &mBalanceService->GetSmoothedMidMeter(), &mBalanceService->GetSmoothedSideMeter()};
    for (int i = 0; i < 4; ++i) {
        mMeterValues[i].reset(managers[i]->CreateMeterValue());
        mMeterValues[i]->SetHoldTicks(15);
    }

    // BuildMeters must come before BuildSettings, which hands mPhaseFrame's scope controller to
    // the scope button. Both must come before ShowSettings and UpdateControlStates, which touch
    // the controls they create.
    BuildMeters(core);
    BuildAlarmRows(core);
    BuildSettings();
    ShowSettings();
    UpdateControlStates();

    // The timers and subscriptions start only once every meter, text and the picker exist, because
    // their handlers dereference them.
    StartTimer(TimerManager::kPeriodic, kAlarmPeriod, &KavrelPhaseAndBalanceMeterFrame::PostAlarmValues, kAlarmTimer);
    StartTimer(TimerManager::kPeriodic, kMeterPeriod, &KavrelPhaseAndBalanceMeterFrame::UpdateMidSideMeters,
               kMeterTimer);
    Subscribe(mPicker->GetPickMsgClass(), kPickerSubscription, &KavrelPhaseAndBalanceMeterFrame::OnColorPicked);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubscription,
              &KavrelPhaseAndBalanceMeterFrame::HandleAlarmMessage);
    Subscribe(mPhaseConfig->GetMsgClass(KVLPhaseConfig::kMsgClass), kPhaseConfigSubscription,
              &KavrelPhaseAndBalanceMeterFrame::HandlePhaseConfigMessage);
}

KavrelPhaseAndBalanceMeterFrame::~KavrelPhaseAndBalanceMeterFrame() = default;

void KavrelPhaseAndBalanceMeterFrame::BuildMeters(Kavrel* core) {
    // The balance and correlation meters need no further calls, so they are not kept in members.
    new KavrelBalanceMeterFrame(core, this, L::kBalanceMeter.x, L::kBalanceMeter.y, 0, 0);
    const L::Area& scope = L::kPhaseScope;
    mPhaseFrame =
        new KavrelPhaseFrame(core, this, scope.x, scope.y, scope.width, scope.height, P::kPictureId, scope.x, scope.y);

    OGWorld* skin = mSkin.GetWorld();
    // Bar colours are sampled from one pixel column of the skin, one row per bar.
    const HVWCanvas::ColorSpec midColour = AlarmSkin::PixelColour(skin, P::kBarColourX, P::kMidColourY);
    const HVWCanvas::ColorSpec sideColour = AlarmSkin::PixelColour(skin, P::kBarColourX, P::kSideColourY);
    const HVWCanvas::ColorSpec ratioColour = AlarmSkin::PixelColour(skin, P::kBarColourX, P::kRatioColourY);
    // meter is a reference to the member pointer, so the loop below stores each new meter in
    // mMidMeter or mSideMeter.
    struct Bar {
        const L::Area& area;
        float upperThreshold;
        HVWCanvas::ColorSpec colour;
        DualLevelAudioMeter*& meter;
    };
    for (const Bar& bar :
         {Bar{L::kMidMeter, -10.0f, midColour, mMidMeter}, Bar{L::kSideMeter, -20.0f, sideColour, mSideMeter}}) {
        // The two bars differ only in area, upper segment threshold and colour. SetFallRate gives
        // level 0 a rate of 3 and level 1 a rate of 10, and UpdateMidSideMeters passes the peak
        // and then the smoothed reading through SetLevels.
        auto* meter = new DualLevelAudioMeter(this, bar.area.x, bar.area.y, bar.area.width, bar.area.height, 2,
                                              Frame::kOffscreen, 0);
        meter->SetSegmentThreshold(0, -60.0f, false);
        meter->SetSegmentThreshold(1, bar.upperThreshold, false);
        for (int segment = 0; segment < 2; ++segment) meter->SetSegmentColors(segment, bar.colour, kWhite, nullptr);
        meter->SetPrimaryLevel(0);
        meter->SetSecondaryVisible(true);
        meter->SetHoldEnabled(false, 0);
        meter->SetHoldEnabled(false, 1);
        meter->SetLinearStart(-26.0f);
        meter->SetLinearSpan(100);
        meter->SetRiseTime(0.0f, 0);
        meter->SetRiseTime(0.0f, 1);
        meter->SetFallRate(3.0f, 0);
        meter->SetFallRate(10.0f, 1);
        meter->SetFallCurvature(-0.5f);
        bar.meter = meter;
    }

    const L::Area& r = L::kRatioMeter;
    // With limit 0 and a floor of -40, the bar grows from the 0 dB end, so a ratio of -40 dB or
    // lower fills the whole bar. The three zone colours are equal. With hold disabled, the marker
    // thickness and hold fall rate only matter if hold is turned on later.
    mRatioMeter = new GainReductionMeter(this, r.x, r.y, r.width, r.height, 0, 0);
    mRatioMeter->SetFloor(-40.0f);
    mRatioMeter->SetCurvature(0.5f);
    mRatioMeter->SetColors(kBlack, ratioColour, ratioColour, ratioColour, false);
    // Rises toward 0 dB are limited to 9 dB per 60 ticks; drops follow at once.
    mRatioMeter->SetFallRate(9.0f);
    mRatioMeter->SetHoldEnabled(false);
    mRatioMeter->SetHoldMarkerThickness(2);
    mRatioMeter->SetHoldFallRate(6.0f);

    new KVLPhaseCorrelationMeterFrame(core, this, L::kCorrelationMeter.x, L::kCorrelationMeter.y);
}

// Three rows share one layout: a value display, a threshold display and a severity button.
// decimals and step go to the threshold display, and fourStates goes to the severity button; it is
// true only for the two correlation rows. The antiphase and balance entries are built separately
// below.
void KavrelPhaseAndBalanceMeterFrame::BuildAlarmRows(Kavrel* core) {
    struct Row {
        const char* name;
        const L::AlarmRow& place;
        const KVLTextConvertor& convertor;
        int32_t decimals;
        float step;
        bool fourStates;
    };
    const Row rows[] = {
        {ValueNames::kSideToMidRatio, L::kRatioRow, KVLSideMidRatioDbConvertor::Instance(), 1, 1.0f, false},
        {ValueNames::kCorrelationAvg, L::kAverageRow, KVLCorrConvertor::Instance(), 0, 5.0f, true},
        {ValueNames::kCorrelationInst, L::kInstantRow, KVLCorrConvertor::Instance(), 0, 5.0f, true},
    };
    for (const Row& row : rows) {
        // Each name list holds only that row's alarm.
        const std::vector<std::string> names{row.name};
        new KVLAlarmedValueDispFrame(core, this, row.place.value.x, row.place.value.y, row.name, {}, &row.convertor);
        new KVLAlarmTHDispFrame(core, this, row.place.threshold.x, row.place.threshold.y, names, row.decimals,
                                row.step);
        new KVLAlarmSeverityButton(core, this, row.place.severity.x, row.place.severity.y, names, row.fourStates, 0);
    }
    new KVLAlarmSeverityButton(core, this, L::kAntiphaseSeverity.x, L::kAntiphaseSeverity.y,
                               {ValueNames::kAntiphaseSummary}, false, 1);
    // The antiphase lamp takes its images from the skin picture, not from the controls picture.
    const L::Area& lamp = L::kAntiphaseLamp;
    new KVLAlarmGroupNotificationFrame(core, this, lamp.x, lamp.y, lamp.width, lamp.height, P::kLampX, P::kLampY,
                                       mSkin.GetWorld(), P::kLampStep, 0, ValueNames::kAntiphaseSummary);
    const L::AlarmRow& balance = L::kBalanceRow;
    const std::vector<std::string> balanceNames{ValueNames::kBalanceLevel};
    new KVLAlarmedValueDispFrame(core, this, balance.value.x, balance.value.y, ValueNames::kBalanceLevel, {},
                                 &KVLBalanceLevelConvertor::Instance());
    new KVLAlarmTHDispFrame(core, this, balance.threshold.x, balance.threshold.y, balanceNames, 1, 0.1f);
    new KVLAlarmSeverityButton(core, this, balance.severity.x, balance.severity.y, balanceNames, false, 0);
}

// Every slider has the same size and takes its knob and track images from the controls picture.
// Tracking is turned on, and the slider is registered under id, the value OnControlValueChanged
// switches on.
void KavrelPhaseAndBalanceMeterFrame::AddSlider(PixMapSlider*& slider, int x, int y, int32_t id, int32_t minimum,
                                                int32_t maximum, int32_t defaultValue) {
    const Rect track{0, 0, L::kSliderWidth, L::kSliderHeight};
    slider = new PixMapSlider(this, x, y, L::kSliderWidth, L::kSliderHeight, 1, 170, mControls.GetWorld(), 94, 170, 11,
                              11, &track, Frame::kOffscreen, minimum, maximum, defaultValue, id, nullptr);
    slider->SetTrackingFlag(true);
    AddControl(slider, id, true);
}

// A centred label at the slider's y, in the sampled normal and disabled text colours; the caller
// stores it in mTexts.
StaticTextPMFrame* KavrelPhaseAndBalanceMeterFrame::AddSliderText(int y) {
    auto* text =
        new StaticTextPMFrame(this, L::kSliderTextX, y, L::kSliderTextWidth, 11, 65, 170, mControls.GetWorld(), 0, 0);
    text->SetFont(1, false);
    text->SetTextColor(mTextColour, false);
    text->SetDisabledTextColor(mDisabledTextColour, false);
    text->SetTextOffset(1, 2, false);
    text->SetAlignment(TextFrame::kAlignCentre, false);
    return text;
}

// The inc-dec buttons are registered under separate up and down ids. Each field's value text is
// kept in mTexts so UpdateSettingText can write it.
void KavrelPhaseAndBalanceMeterFrame::BuildSettings() {
    mTypeField = new KVLValueIncDecFrame(this, L::kPlotTypeField.x, L::kPlotTypeField.y, L::kFieldTextWidth, 2, 2,
                                         TextFrame::kAlignCentre);
    AddControl(mTypeField->GetIncrementButton(), kPlotTypeUp, false);
    AddControl(mTypeField->GetDecrementButton(), kPlotTypeDown, false);
    mTexts[kPlotTypeText] = mTypeField->GetValueText();
    mStyleField = new KVLValueIncDecFrame(this, L::kPlotStyleField.x, L::kPlotStyleField.y, L::kFieldTextWidth, 2, 2,
                                          TextFrame::kAlignCentre);
    AddControl(mStyleField->GetIncrementButton(), kPlotStyleUp, false);
    AddControl(mStyleField->GetDecrementButton(), kPlotStyleDown, false);
    mTexts[kPlotStyleText] = mStyleField->GetValueText();

    AddSlider(mDensitySlider, L::kDensitySlider.x, L::kDensitySlider.y, kDensitySlider, 1, 10, 5);
    mTexts[kDensityText] = AddSliderText(L::kDensitySlider.y);
    AddSlider(mDecaySlider, L::kDecaySlider.x, L::kDecaySlider.y, kDecaySlider, 1, 10, 5);
    mTexts[kDecayText] = AddSliderText(L::kDecaySlider.y);

    // The swatch starts at the configured colour, without a redraw.
    mSwatch = new HVWCanvas::ColorFillFrame(this, L::kSwatch.x, L::kSwatch.y, L::kSwatch.width, L::kSwatch.height, 0);
    mSwatch->SetColor(mPhaseConfig->GetPhaseColor(), false);
    mPicker = new HVWCanvas::ColorPickerFrame(this, L::kPicker.x, L::kPicker.y, L::kPicker.width, L::kPicker.height,
                                              mSkin.GetWorld(), L::kPicker.x, L::kPicker.y, P::kPickerNormalX,
                                              P::kPickerNormalY);

    OGWorld* controls = mControls.GetWorld();
    // Both check boxes use the same images and differ only in place and id.
    const auto box = [&](const L::Place& place, int32_t id) {
        auto* button = new BooleanButton(this, Point{place.x, place.y}, Point{10, 10}, Point{11, 0}, Point{1, 183},
                                         controls, 0, id, nullptr);
        button->SetDisabledImageOrigin(Point{23, 183});
        AddControl(button, id, false);
        return button;
    };
    mAutoGainBox = box(L::kAutoGainBox, kAutoGainBox);
    mGateBox = box(L::kGateBox, kGateBox);

    // Gain runs in whole dB from 0 to 25; the configuration's float gain is truncated when shown
    // here.
    AddSlider(mGainSlider, L::kGainSlider.x, L::kGainSlider.y, kGainSlider, 0, 25, 0);
    mGainSlider->SetDisabledKnobSource(Point{106, 170});
    mTexts[kGainText] = AddSliderText(L::kGainSlider.y);

    // Needs mPhaseFrame, so BuildMeters must have run first.
    mScopeButton = new BooleanButton(this, Point{L::kScopeButton.x, L::kScopeButton.y}, Point{11, 11}, Point{13, 0},
                                     Point{32, 241}, controls, 0, kScopeButtonId, mPhaseFrame->GetScopeController());
}

// index must be one of the five text indices, and BuildSettings must already have filled mTexts.
const std::string& KavrelPhaseAndBalanceMeterFrame::GetSettingText(int index) const { return mTexts[index]->GetText(); }

// Used wherever a configuration value is pushed into a control. This is the reverse of
// OnControlValueChanged, which writes control values into the configuration.
void KavrelPhaseAndBalanceMeterFrame::SetQuietly(GraphicControl* control, int32_t value) {
    control->SetValueQuietly(value);
    control->Redraw();
}

// The controls and texts from the configuration, as when it announces each.
void KavrelPhaseAndBalanceMeterFrame::ShowSettings() {
    SetQuietly(mAutoGainBox, mPhaseConfig->GetAutoGain() ? 1 : 0);
    SetQuietly(mGateBox, mPhaseConfig->GetLowLevelGate() ? 1 : 0);
    SetQuietly(mGainSlider, static_cast<int32_t>(mPhaseConfig->GetGainDb()));
    SetQuietly(mDensitySlider, mPhaseConfig->GetPlotDensity());
    SetQuietly(mDecaySlider, mPhaseConfig->GetPlotDecay());
    // The style field is enabled only for the polar type, matching StepPolarStyle, which ignores
    // every other type.
    mStyleField->SetEnabled(mPhaseConfig->GetPlotType() == KVLPhaseConfig::kPolar);
    // Indices 0 .. 4 must be the five text indices for every label to be filled.
    for (int i = 0; i < 5; ++i) UpdateSettingText(i);
}

// Gain is shown truncated: 12.7 dB reads 12. Unknown indices return before SetText.
void KavrelPhaseAndBalanceMeterFrame::UpdateSettingText(int index) {
    std::string text;
    switch (index) {
        case kGainText: text = std::to_string(static_cast<int32_t>(mPhaseConfig->GetGainDb())); break;
        case kPlotTypeText: text = PlotTypeName(mPhaseConfig->GetPlotType()); break;
        case kPlotStyleText:
            text = PlotStyleName(mPhaseConfig->GetPlotType(), mPhaseConfig->GetXYPlotStyle(),
                                 mPhaseConfig->GetPolarPlotStyle());
            break;
        case kDensityText: text = std::to_string(mPhaseConfig->GetPlotDensity()); break;
        case kDecayText: text = std::to_string(mPhaseConfig->GetPlotDecay()); break;
        default: return;
    }
    mTexts[index]->SetText(text, true);
}

// Polar plots disable the auto-gain box. The gain slider and its label are enabled only for an XY
// type with auto gain off.
void KavrelPhaseAndBalanceMeterFrame::UpdateControlStates() {
    const bool polar = mPhaseConfig->GetPlotType() == KVLPhaseConfig::kPolar;
    mAutoGainBox->SetEnabled(!polar);
    const bool manualGain = !polar && !mPhaseConfig->GetAutoGain();
    mGainSlider->SetEnabled(manualGain);
    mTexts[kGainText]->SetEnabled(manualGain);
}

// Only writes the configuration; the texts, style field and enabled states are refreshed in
// HandlePhaseConfigMessage. For example, type 0 stepped down gives Wrap(-1, 3) = 2.
void KavrelPhaseAndBalanceMeterFrame::StepPlotType(int32_t step) {
    mPhaseConfig->SetPlotType(Wrap(mPhaseConfig->GetPlotType() + step, kPlotTypes), true);
}

// The buttons step only the polar style; the XY style is not changed from this panel.
void KavrelPhaseAndBalanceMeterFrame::StepPolarStyle(int32_t step) {
    if (mPhaseConfig->GetPlotType() != KVLPhaseConfig::kPolar) return;
    mPhaseConfig->SetPolarPlotStyle(Wrap(mPhaseConfig->GetPolarPlotStyle() + step, kPolarStyles), true);
}

// The plot type and style buttons step through the wrap helpers instead of using value. Ids
// without a case are ignored.
void KavrelPhaseAndBalanceMeterFrame::OnControlValueChanged(int32_t id, int32_t value, GenericControl*) {
    switch (id) {
        case kAutoGainBox: mPhaseConfig->SetAutoGain(value != 0, true); break;
        case kGateBox: mPhaseConfig->SetLowLevelGate(value != 0, true); break;
        case kGainSlider: mPhaseConfig->SetGainDb(static_cast<float>(value), true); break;
        case kPlotTypeUp: StepPlotType(1); break;
        case kPlotTypeDown: StepPlotType(-1); break;
        case kPlotStyleUp: StepPolarStyle(1); break;
        case kPlotStyleDown: StepPolarStyle(-1); break;
        case kDensitySlider: mPhaseConfig->SetPlotDensity(value, true); break;
        case kDecaySlider: mPhaseConfig->SetPlotDecay(value, true); break;
        default: break;
    }
}

// Each code refreshes only the controls and texts tied to one setting.
void KavrelPhaseAndBalanceMeterFrame::HandlePhaseConfigMessage(int32_t code) {
    switch (code) {
        case FourCharCode("agai"):
            SetQuietly(mAutoGainBox, mPhaseConfig->GetAutoGain() ? 1 : 0);
            // A settings load announces 'agai' but no 'llgt': the gate box
            // follows here too.
            SetQuietly(mGateBox, mPhaseConfig->GetLowLevelGate() ? 1 : 0);
            // Auto gain decides whether the gain slider and its label are enabled.
            UpdateControlStates();
            break;
        case FourCharCode("llgt"): SetQuietly(mGateBox, mPhaseConfig->GetLowLevelGate() ? 1 : 0); break;
        case FourCharCode("mgai"):
            SetQuietly(mGainSlider, static_cast<int32_t>(mPhaseConfig->GetGainDb()));
            UpdateSettingText(kGainText);
            break;
        case FourCharCode("dens"):
            SetQuietly(mDensitySlider, mPhaseConfig->GetPlotDensity());
            UpdateSettingText(kDensityText);
            break;
        case FourCharCode("decy"):
            SetQuietly(mDecaySlider, mPhaseConfig->GetPlotDecay());
            UpdateSettingText(kDecayText);
            break;
        // The style name and the style field depend on the plot type, so both texts and all
        // enabled states are refreshed here.
        case FourCharCode("gain"):
            mStyleField->SetEnabled(mPhaseConfig->GetPlotType() == KVLPhaseConfig::kPolar);
            UpdateSettingText(kPlotTypeText);
            UpdateSettingText(kPlotStyleText);
            UpdateControlStates();
            break;
        case FourCharCode("ppSt"):
        // PlotStyleName picks the polar or XY style from the type, so either code refreshes the
        // same text.
        case FourCharCode("xySt"): UpdateSettingText(kPlotStyleText); break;
        case FourCharCode("colr"):
            // A loaded colour reaches the swatch too.
            mSwatch->SetColor(mPhaseConfig->GetPhaseColor(), true);
            break;
        default: break;
    }
}

// Only a completed pick is taken. The colour goes to the configuration and straight to the swatch.
void KavrelPhaseAndBalanceMeterFrame::OnColorPicked(int32_t code) {
    if (code != HVWCanvas::ColorPickerFrame::kPicked) return;
    HVWCanvas::ColorSpec colour;
    mPicker->GetColor(colour);
    mPhaseConfig->SetPhaseColor(colour, true);
    mSwatch->SetColor(colour, true);
}

// When one of the panel's alarms is activated or cleared, the matching service figure is reset:
// the minimum or average correlation, or the peak balance. The next posted value then starts
// fresh. The antiphase and side-to-mid alarms pass the filter but reset nothing.
void KavrelPhaseAndBalanceMeterFrame::HandleAlarmMessage(int32_t code) {
    if (code != KVLAlarmManager::kActivated && code != KVLAlarmManager::kCleared) return;
    // The current message's data is read as an alarm record; a message without one is ignored.
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(MessageSubscriber::GetCurrentC());
    if (record == nullptr) return;
    const std::vector<std::string>& names = AlarmNames();
    if (std::find(names.begin(), names.end(), record->name) == names.end()) return;
    if (record->name == ValueNames::kCorrelationInst) {
        mPhaseService->ResetMinCorrelation();
    } else if (record->name == ValueNames::kCorrelationAvg) {
        mPhaseService->ResetAverageCorrelation();
    } else if (record->name == ValueNames::kBalanceLevel) {
        mBalanceService->ResetPeakBalance();
    }
}

// Correlations are posted times 100, so -0.35 posts -35; the balance is posted unscaled. The
// side-to-mid ratio is posted by the meter timer instead.
void KavrelPhaseAndBalanceMeterFrame::PostAlarmValues() {
    mAlarmManager->UpdateAlarmValue(ValueNames::kCorrelationInst, mPhaseService->GetMinCorrelation() * 100.0f, false,
                                    false);
    mAlarmManager->UpdateAlarmValue(ValueNames::kCorrelationAvg, mPhaseService->GetAverageCorrelation() * 100.0f, false,
                                    false);
    mAlarmManager->UpdateAlarmValue(ValueNames::kBalanceLevel, mBalanceService->GetPeakBalance(), false, false);
}

// Every displayed reading is lowered by 6 dB, so a -12 dB smoothed mid shows at -18. The ratio is
// smoothed side minus smoothed mid.
void KavrelPhaseAndBalanceMeterFrame::UpdateMidSideMeters() {
    const uint32_t now = GetTicks();
    // A clock that goes back makes elapsed negative, and the elapsed > 0 test below skips that
    // case just as it skips zero.
    const auto elapsed = static_cast<int32_t>(now - mLastTick);
    mLastTick = now;
    const float midPeak = mMeterValues[0]->Read();
    const float sidePeak = mMeterValues[1]->Read();
    const float mid = mMeterValues[2]->Read();
    const float side = mMeterValues[3]->Read();
    mMidMeter->SetLevels(midPeak - 6.0f, mid - 6.0f);
    mSideMeter->SetLevels(sidePeak - 6.0f, side - 6.0f);
    // Two calls within one tick leave the ratio as it is: no time has passed
    // to smooth over (and 60 / 0 would be no rate at all). A silent side reads
    // -1000 dB: smoothed down there the ratio would take seconds longer to
    // come back once side content appears. It stops where its value reads
    // "-inf" instead, and follows within its smoothing time from there.
    if (elapsed > 0) {
        // With the 2-tick timer, elapsed is 2 and the second argument is 30, the number of updates
        // per 60 ticks.
        const double k = BallisticsCoefficient(3.0, 60.0 / static_cast<double>(elapsed));
        mRatio = std::max(static_cast<float>(mRatio + k * ((side - mid) - mRatio)), kRatioFloorDb);
    }
    // The bar value stops at -50 dB, below the bar's -40 floor, so a deep ratio fills the whole
    // bar. The alarm gets mRatio itself, down to the -inf floor.
    mRatioMeter->SetValue(std::max(mRatio, kRatioBarFloorDb));
    mAlarmManager->UpdateAlarmValue(ValueNames::kSideToMidRatio, mRatio, false, false);
}
