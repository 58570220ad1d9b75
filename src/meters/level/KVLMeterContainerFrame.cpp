/*
 * Runs a level-meter panel: four dual-level meters, two overload lamps, four hold readouts, a
 * scale and an alarm severity button, all driven from the level service and a KVLLevelMeterConfig.
 * A one-tick timer reads the service's linear levels, turns them into dB below the configured
 * maximum and feeds the meters and lamps. Slower timers post alarm values and refresh the
 * readouts. Config messages re-derive single meter settings, while ApplyConfiguration switches
 * everything off and replays the config codes in a fixed order. A sample-rate message from another
 * thread only sets mRebuildPending, which the next refresh picks up.
 */
#include "meters/level/KVLMeterContainerFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "framework/audio/AudioMath.h"
#include "framework/audio/MeteringManager.h"
#include "framework/core/AppFrameException.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameHideGuard.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/AudioOverloadIndicator.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/plugin/CoreMessages.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/LevelMappers.h"
#include "meters/level/LevelMeterAlarms.h"
#include "meters/level/MeterScaleFrame.h"
#include "meters/pictures/MeterPictures.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/core/Kavrel.h"

namespace {

using HVWCanvas::ColorSpec;

// Turns a four-character literal into the int32 code that message handlers receive, so codes can
// be compared in switches on `code`.
constexpr int32_t kCode(const char (&code)[5]) { return FourCharCode(code); }

constexpr int kMeterFlags = Frame::kOffscreen;
constexpr int kHoldTextWidth = 34;
constexpr int kHoldTextHeight = 11;
// In GetTicks units: if the service's publish tick has not moved for this long, the meters are fed
// silence.
constexpr uint32_t kStaleTicks = 16;
constexpr int kHighlightTicks = 15;
// Added to the RMS dB level in peak/RMS parity mode and then capped at the peak, so RMS never
// reads above peak.
constexpr float kParityDb = 3.0103f;
constexpr ColorSpec kBlack{0, 0, 0};
constexpr ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr ColorSpec kBlue{0x0000, 0x0000, 0xFFFF};
// Segment colours used only until ApplyColors replaces them with the configured ones.
constexpr ColorSpec kStartColors[3] = {{0x0000, 0xFFFF, 0x0000}, {0xFFFF, 0xDDDD, 0x0000}, {0xFFFF, 0x7FFF, 0x0000}};

// Subscription references.
constexpr int32_t kConfigSubscription = 0;
// Subscription references passed to Subscribe; each source gets its own.
constexpr int32_t kCoreSubscription = 1;
constexpr int32_t kAlarmSubscription = 2;
constexpr int32_t kClearGroupSubscription = 3;
// Each hold readout subscribes as 2000 + its index (0..3), which keeps the four references apart.
constexpr int32_t kHoldTextSubscriptions = 2000;

// The configuration codes ApplyConfiguration replays, in order.
constexpr int32_t kReplayCodes[] = {kCode("zref"), kCode("clev"), kCode("wlev"), kCode("mlev"), kCode("mxLv"),
                                    kCode("lnSt"), kCode("wegt"), kCode("ppri"), kCode("pris"), kCode("pfal"),
                                    kCode("phol"), kCode("phTm"), kCode("phFt"), kCode("prpr"), kCode("decl"),
                                    kCode("rmsW"), kCode("rris"), kCode("rfal"), kCode("rhol"), kCode("rhTm"),
                                    kCode("rhFt"), kCode("20kL"), kCode("over"), kCode("spek"), kCode("srms")};

// range / time as a meter's exponential time argument; an instant fall for a time of 0.
float RangeOver(float range, float time) { return time != 0.0f ? std::fabs(range / time) : 0.0f; }

// Returns the rectangle one pixel outside the frame on every side, used for outlines. For position
// (10,20) and size (30,5) the result is {9,19,41,26}.
Rect Around(const Frame* frame) {
    const Point p = frame->GetPosition();
    const Point s = frame->GetSize();
    return Rect{p.x - 1, p.y - 1, p.x + s.x + 1, p.y + s.y + 1};
}

}  // namespace

// The order of construction steps matters. The meters must exist before the scale follows meter 0.
// Meters, mappers, lamps and the scale must all exist before ApplyConfiguration touches them.
KVLMeterContainerFrame::KVLMeterContainerFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height,
                                               OGWorld* pixmap, int sourceX, int sourceY)
    : PixMapDrawFrame(parent, x, y, width, height, sourceX, sourceY, pixmap, kOffscreen | kKeepOffscreen, 0),
      TimerClient<KVLMeterContainerFrame>(core, this),
      MessageSubscriber<KVLMeterContainerFrame>(core),
      ControlContainer(core, this),
      KavrelServiceClient<KavrelLevelService>(*core->GetServiceList()),
      mCore(core),
      mConfig(GetService() != nullptr ? GetService()->GetConfig() : nullptr),
      mAlarmManager(core->GetAlarmManager()),
      mSkin(parent->GetUIRoot(), Pictures::kMeterContainerPictureId),
      mPanelRef(parent->GetUIRoot(), Pictures::kControlPictureId),
      mSkinColors(),
      mVertical(height > width),
      mMono(core->IsMonoConfiguration()),
      mLayout(ComputeMeterContainerLayout(mVertical, mMono, width, height)),
      mMeters(),
      mMappers(),
      mIndicators(),
      mClearGroup(),
      mScale(nullptr),
      mSeverityButton(nullptr),
      mHoldTexts(),
      mAlarmNames(),
      mLevels(4, 0.0f),
      mLevelsDb{0.0f, 0.0f, 0.0f, 0.0f},
      mLastPublishTick(0),
      mRebuildPending(false) {
    // Everything below dereferences both pointers, so construction fails with BadParameter
    // instead.
    if (mConfig == nullptr || mAlarmManager == nullptr) APPFRAME_THROW(AppFrame::BadParameter);
    SetContentOffset(mLayout.contentOffset);
    // Samples five skin pixels, on row 28 at x = 200, 210 … 240, into mSkinColors; the k… colour
    // indices below select among them.
    for (int i = 0; i < 5; ++i) mSkin.GetWorld()->GetPixelColor(Point{200 + 10 * i, 28}, &mSkinColors[i]);

    // The alarms are registered before the severity button that names the overload alarms is
    // created.
    RegisterLevelMeterAlarms(*mAlarmManager);
    mAlarmNames = LevelMeterAlarmNames();
    mSeverityButton = new KVLAlarmSeverityButton(
        core, this, mLayout.severityButton.x, mLayout.severityButton.y,
        {ValueNames::kLevOverloadL, ValueNames::kLevOverloadR, ValueNames::kLevOverloadGroup}, false,
        KVLAlarmSeverityButton::kSingleAlarm);

    BuildMeters();
    // Log and Linear both use LogLevelMapper and differ only in the argument. Each K type gets its
    // own mapper built from the bar length.
    mMappers[KVLLevelMeterConfig::kLog] = std::make_unique<LogLevelMapper>(0.05);
    mMappers[KVLLevelMeterConfig::kLinear] = std::make_unique<LogLevelMapper>(1000.0);
    for (int type : {KVLLevelMeterConfig::kK20, KVLLevelMeterConfig::kK14, KVLLevelMeterConfig::kK12}) {
        mMappers[static_cast<size_t>(type)] = MakeKSystemMapper(mLayout.barLength);
    }
    mMappers[KVLLevelMeterConfig::kDigitalPPM] = MakeDigitalPpmMapper();
    BuildIndicators();

    const Rect& s = mLayout.scale;
    mScale =
        new MeterScaleFrame(core, mConfig, this, s.left, s.top, s.right - s.left, s.bottom - s.top, 0, 0, nullptr, 0);
    // The scale takes its mapping from meter 0, which is always a main meter.
    mScale->SetMeter(mMeters[0]);
    mScale->SetTextColor(mSkinColors[kScaleLabel]);
    mScale->SetTickColor(mSkinColors[kScaleTick]);
    mScale->Redraw();

    // Periods are in timer ticks: meters refresh every tick, alarm values every 30 and hold
    // readouts every 6.
    StartTimer(TimerManager::kPeriodic, 1, &KVLMeterContainerFrame::RefreshMeters, kRefreshTimer);
    StartTimer(TimerManager::kPeriodic, 30, &KVLMeterContainerFrame::PostAlarmValues, kAlarmTimer);
    BuildHoldTexts();
    StartTimer(TimerManager::kPeriodic, 6, &KVLMeterContainerFrame::UpdateHoldTexts, kHoldTextTimer);

    Subscribe(mConfig->GetMsgClass(KVLLevelMeterConfig::kMsgClass), kConfigSubscription,
              &KVLMeterContainerFrame::HandleLevelMeterMessage);
    Subscribe(mAlarmManager->GetMsgClass(KVLAlarmManager::kAlarmMsgClass), kAlarmSubscription,
              &KVLMeterContainerFrame::HandleAlarmMessage);
    Subscribe(core->GetMsgClass(CoreMessages::kConfigClass), kCoreSubscription,
              &KVLMeterContainerFrame::HandleCoreConfigMessage, true);
    // Runs last, once every meter, mapper, lamp and the scale exists and the config subscription
    // is live.
    ApplyConfiguration();
}

KVLMeterContainerFrame::~KVLMeterContainerFrame() {
    // The meters hold the mappers: they must not draw with them from here on.
    for (DualLevelAudioMeter* meter : mMeters) {
        if (meter != nullptr) meter->SetMapper(nullptr);
    }
}

// Creates meters 0..3. Meters 0–1 are the main pair and 2–3 the second pair, with channel c at
// pair start + c. The thresholds, rates and hold settings set here are only initial values;
// ApplyConfiguration overwrites them from the config.
void KVLMeterContainerFrame::BuildMeters() {
    for (int i = 0; i < 4; ++i) {
        const Rect& r = mLayout.meters[i];
        auto* meter =
            new DualLevelAudioMeter(this, r.left, r.top, r.right - r.left, r.bottom - r.top, 3, kMeterFlags, 0);
        mMeters[static_cast<size_t>(i)] = meter;
        // In mono, the channel-1 meter of each pair is hidden and disabled for good; ForRange
        // never visits it because ChannelCount() is then 1.
        if (mMono && (i == 1 || i == 3)) {
            meter->SetVisible(false, true);
            meter->SetEnabled(false);
        }
        meter->SetSegmentThreshold(0, -100.0f, false);
        meter->SetSegmentThreshold(1, -20.0f, false);
        meter->SetSegmentThreshold(2, -6.0f, false);
        for (int s = 0; s < 3; ++s) meter->SetSegmentColors(s, kStartColors[s], kBlue, &kBlue);
        meter->SetPrimaryLevel(0);
        meter->SetRiseTime(0.0f, 0);
        meter->SetFallRate(8.0f, 0);
        meter->SetRiseTime(0.0f, 1);
        meter->SetFallRate(10.0f, 1);
        meter->SetHoldEnabled(true, 0);
        meter->SetHoldEnabled(true, 1);
        meter->SetHoldFallRate(10.0f, 0);
        meter->SetHoldMarkerThickness(1);
        meter->SetHoldMarkersAlwaysVisible(true);
        meter->UseLinearScale();
        meter->SetSecondaryVisible(false);
        meter->SetSecondaryBarThickness(3);
        meter->SetBarInsets(mVertical ? Rect{3, 0, 3, 0} : Rect{0, 3, 0, 3});
    }
}

// One lamp per channel, both in a single clear group. The mono lamp 1 is hidden but still joins
// the group.
void KVLMeterContainerFrame::BuildIndicators() {
    mClearGroup = std::make_unique<AudioOverloadIndicatorClearGroup>(mCore);
    for (int c = 0; c < 2; ++c) {
        const Rect& r = mLayout.lamps[c];
        auto* lamp = new AudioOverloadIndicator(this, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0);
        mIndicators[static_cast<size_t>(c)] = lamp;
        if (mMono && c == 1) {
            lamp->SetVisible(false, true);
            lamp->SetEnabled(false);
        }
        mClearGroup->AddIndicator(lamp);
    }
    Subscribe(mClearGroup->GetMsgClass(AudioOverloadIndicatorClearGroup::kMsgClass), kClearGroupSubscription,
              &KVLMeterContainerFrame::HandleClearGroupMessage, true);
}

// Readouts 0–1 show the peak holds of channels 0–1 and readouts 2–3 the RMS holds. Hidden mono
// readouts get no click subscription.
void KVLMeterContainerFrame::BuildHoldTexts() {
    for (int i = 0; i < 4; ++i) {
        const Point p = mLayout.holdTexts[i];
        auto* text =
            new StaticTextPMFrame(this, p.x, p.y, kHoldTextWidth, kHoldTextHeight, 2, 4, mSkin.GetWorld(), 0, 0);
        mHoldTexts[static_cast<size_t>(i)] = text;
        text->SetFont(1, false);
        text->SetTextOffset(2, 2, false);
        text->SetAlignment(TextFrame::kAlignRight, false);
        text->SetTextColor(kWhite, false);
        if (mMono && (i == 1 || i == 3)) {
            text->SetVisible(false, true);
            text->SetEnabled(false);
            continue;
        }
        Subscribe(text->GetMsgClass(), kHoldTextSubscriptions + i, &KVLMeterContainerFrame::HandleHoldTextClick, true);
    }
}

// Integrated meters put both levels on the main pair. Otherwise peak sits on the main pair only
// when peakIsMain; for example, with integrated and peakIsMain both false, peak uses {2,4} and RMS
// uses {0,2}.
std::pair<int, int> KVLMeterContainerFrame::GetPeakMeterRange() const {
    if (mConfig->GetIntegratedMeters() || mConfig->GetPeakIsMain()) return {0, 2};
    return {2, 4};
}

std::pair<int, int> KVLMeterContainerFrame::GetRmsMeterRange() const {
    if (mConfig->GetIntegratedMeters() || !mConfig->GetPeakIsMain()) return {0, 2};
    return {2, 4};
}

template <class F>
void KVLMeterContainerFrame::ForRange(std::pair<int, int> range, F&& f) {
    // Visits at most ChannelCount() meters from the start of the range. In mono, the range {2,4}
    // visits only meter 2.
    for (int i = range.first; i < range.second && i < range.first + ChannelCount(); ++i) {
        f(mMeters[static_cast<size_t>(i)]);
    }
}

void KVLMeterContainerFrame::RefreshMeters() {
    // exchange clears the flag as it reads it, so each deferred sample-rate request triggers one
    // rebuild.
    if (mRebuildPending.exchange(false, std::memory_order_acq_rel)) ApplyConfiguration();
    KavrelLevelService* service = GetService();
    if (service == nullptr) return;
    const uint32_t now = GetTicks();
    const uint32_t published = service->GetLevels(mLevels);
    // Unsigned subtraction keeps the age right across tick wrap-around. Zeroing lets the meters
    // fall when the service stops publishing instead of freezing.
    if (published == mLastPublishTick && now - published >= kStaleTicks) {
        std::fill(mLevels.begin(), mLevels.end(), 0.0f);
    }
    mLastPublishTick = published;
    // mLevels holds the peaks of channels 0–1 at 0–1 and their RMS at 2–3, all linear; the dB
    // values are computed with a 1e-6 floor argument.
    for (int i = 0; i < 4; ++i) mLevelsDb[i] = static_cast<float>(LinearToDB(mLevels[static_cast<size_t>(i)], 1e-6));

    const float maxLevel = mConfig->GetMaxLevel();
    const bool integrated = mConfig->GetIntegratedMeters();
    const int peakFirst = GetPeakMeterRange().first;
    const int rmsFirst = GetRmsMeterRange().first;
    for (int c = 0; c < ChannelCount(); ++c) {
        const float peak = mLevelsDb[c];
        float rms = mLevelsDb[c + 2];
        // Example: with RMS −20 and peak −15, parity gives min(−16.9897, −15) = −16.9897; with
        // peak −18 it gives −18.
        if (mConfig->GetPeakRMSParity()) rms = std::min(rms + kParityDb, peak);
        if (integrated) {
            // Levels are passed relative to maxLevel, so 0 is the top of the scale. With maxLevel
            // 6, a −6 dB peak becomes −12. An integrated meter carries peak and RMS together;
            // otherwise each meter gets one value in both slots.
            mMeters[static_cast<size_t>(c)]->SetLevels(peak - maxLevel, rms - maxLevel);
        } else {
            mMeters[static_cast<size_t>(peakFirst + c)]->SetLevels(peak - maxLevel, peak - maxLevel);
            mMeters[static_cast<size_t>(rmsFirst + c)]->SetLevels(rms - maxLevel, rms - maxLevel);
        }
        AudioOverloadIndicator* lamp = mIndicators[static_cast<size_t>(c)];
        // A linear peak above 1.0 (above full scale) lights the lamp and raises the overload alarm
        // only when the lamp is not already lit.
        if (mLevels[static_cast<size_t>(c)] > 1.0f && !lamp->IsLit()) {
            lamp->Trigger();
            mAlarmManager->UpdateAlarmValue(c == 0 ? ValueNames::kLevOverloadL : ValueNames::kLevOverloadR, 1.0f, false,
                                            false);
        }
    }
}

void KVLMeterContainerFrame::PostAlarmValues() {
    KavrelLevelService* service = GetService();
    if (service == nullptr) return;
    for (int c = 0; c < ChannelCount(); ++c) {
        // The clamp keeps headroom × 100 within int32 range for the cast. The cast truncates
        // toward zero, so 3.456 posts 3.45 and −3.456 posts −3.45.
        const double headroom = std::clamp(service->GetHeadroom(c), -1e6, 1e6);
        mAlarmManager->UpdateAlarmValue(c == 0 ? ValueNames::kLevHeadroomL : ValueNames::kLevHeadroomR,
                                        static_cast<float>(static_cast<int32_t>(headroom * 100.0) * 0.01), false,
                                        false);
        mAlarmManager->UpdateAlarmValue(c == 0 ? ValueNames::kLevFullScaleSamL : ValueNames::kLevFullScaleSamR,
                                        static_cast<float>(service->GetMaxFullScaleRun(c)), false, false);
    }
}

// The floor is minLevel − zeroRef, and anything below it, NaN or infinite shows dashes (the
// negated comparison catches NaN). Values are truncated to hundredths and printed with a sign, one
// decimal from magnitude 10 upward: −3.456 → "−3.45", 12.349 → "+12.3". Zero prints " 0.00", with
// a space in place of the sign.
std::string KVLMeterContainerFrame::FormatHoldValue(float value) const {
    const float floor = mConfig->GetMinLevel() - mConfig->GetZeroRef();
    if (!(value >= floor) || !std::isfinite(value)) return "-----";
    // The cap at 1e6 keeps the ×100 product inside int32 before truncation.
    double v = static_cast<int32_t>(std::min(value, 1e6f) * 100.0f) * 0.01;
    if (std::fabs(v) < 0.01) v = 0.0;
    if (v < floor) return "-----";
    if (v == 0.0) return " 0.00";
    // The C library's printf would follow a host's numeric locale; readouts always use '.'.
    char text[32];
    text[0] = v < 0.0 ? '-' : '+';
    const auto result = std::to_chars(text + 1, text + sizeof text, std::fabs(v), std::chars_format::fixed,
                                      std::fabs(v) >= 10.0 ? 1 : 2);
    return std::string(text, result.ptr);
}

void KVLMeterContainerFrame::UpdateHoldTexts() {
    // Meter hold levels are relative to maxLevel. Adding maxLevel − zeroRef reads them relative to
    // zeroRef: with maxLevel 0 and zeroRef −18, a hold of −20 shows −2.00.
    const float shift = mConfig->GetMaxLevel() - mConfig->GetZeroRef();
    const auto peak = GetPeakMeterRange();
    const auto rms = GetRmsMeterRange();
    for (int c = 0; c < ChannelCount(); ++c) {
        mHoldTexts[static_cast<size_t>(c)]->SetText(
            FormatHoldValue(mMeters[static_cast<size_t>(peak.first + c)]->GetHoldLevel(0) + shift), true);
        mHoldTexts[static_cast<size_t>(c + 2)]->SetText(
            FormatHoldValue(mMeters[static_cast<size_t>(rms.first + c)]->GetHoldLevel(1) + shift), true);
    }
}

// Resets both hold slots on all four meters, including the hidden ones.
void KVLMeterContainerFrame::ResetAllHolds() {
    for (DualLevelAudioMeter* meter : mMeters) {
        meter->ResetHold(0);
        meter->ResetHold(1);
    }
}

void KVLMeterContainerFrame::SetHoldTextColors(const ColorSpec& colour) {
    for (StaticTextPMFrame* text : mHoldTexts) text->SetTextColor(colour, true);
}

// A click on any readout clears every hold. While the highlight is showing, further clicks still
// clear holds but do not restart the highlight timer.
void KVLMeterContainerFrame::HandleHoldTextClick(int32_t code) {
    if (code != kMouseDown) return;
    ResetAllHolds();
    if (!HasTimer(kHighlightTimer)) {
        StartTimer(TimerManager::kOneShot, kHighlightTicks, &KVLMeterContainerFrame::EndHoldTextHighlight,
                   kHighlightTimer);
        SetHoldTextColors(mSkinColors[kReadoutHighlight]);
    }
}

void KVLMeterContainerFrame::EndHoldTextHighlight() {
    StopTimer(kHighlightTimer);
    SetHoldTextColors(mSkinColors[kReadout]);
}

// Both activation and clearing act. The channel comes from whether the name is one of the R
// alarms, and other alarm names do nothing.
void KVLMeterContainerFrame::HandleAlarmMessage(int32_t code) {
    if (code != KVLAlarmManager::kActivated && code != KVLAlarmManager::kCleared) return;
    // The payload of the current message; without one there is nothing to act on.
    const auto* record = reinterpret_cast<const KVLAlarmManager::AlarmInfo*>(GetCurrentC());
    if (record == nullptr) return;
    const std::string& name = record->name;
    const int channel =
        name == ValueNames::kLevOverloadR || name == ValueNames::kLevHeadroomR || name == ValueNames::kLevFullScaleSamR
            ? 1
            : 0;
    if (name == ValueNames::kLevOverloadL || name == ValueNames::kLevOverloadR) {
        mIndicators[static_cast<size_t>(channel)]->Clear();
    } else if (name == ValueNames::kLevHeadroomL || name == ValueNames::kLevHeadroomR) {
        if (GetService() != nullptr) GetService()->ResetHeadroom(channel);
    } else if (name == ValueNames::kLevFullScaleSamL || name == ValueNames::kLevFullScaleSamR) {
        if (GetService() != nullptr) GetService()->ResetFullScaleRuns(channel);
    }
}

// When the group clears all lamps, both overload alarms are reset as well, so alarm state follows
// the lamps.
void KVLMeterContainerFrame::HandleClearGroupMessage(int32_t code) {
    if (code != AudioOverloadIndicatorClearGroup::kClearedAll) return;
    mAlarmManager->ResetAlarm(ValueNames::kLevOverloadL);
    mAlarmManager->ResetAlarm(ValueNames::kLevOverloadR);
}

// Only sample-rate changes count. Off the GUI thread, or with no UI root, the rebuild is deferred
// to the next RefreshMeters.
void KVLMeterContainerFrame::HandleCoreConfigMessage(int32_t code) {
    if (code != CoreMessages::kSampleRateCode) return;
    PluginUIRoot* root = GetUIRoot();
    if (root != nullptr && root->IsGuiThread()) {
        ApplyConfiguration();
    } else {
        mRebuildPending.store(true, std::memory_order_release);
    }
}

// Thresholds are relative to maxLevel, with caution and warning moved by zeroRef. With maxLevel 0,
// zeroRef −20 and a caution of 4, segment 1 starts at −16. For integrated meters both ranges are
// {0,2}, so the RMS column's thresholds are the ones left on the main pair.
void KVLMeterContainerFrame::UpdateSegmentThresholds() {
    const float maxLevel = mConfig->GetMaxLevel();
    const float zeroRef = mConfig->GetZeroRef();
    ForRange(GetPeakMeterRange(), [&](DualLevelAudioMeter* m) {
        m->SetSegmentThreshold(1, mConfig->GetCautionLevel(0) - maxLevel + zeroRef, false);
        m->SetSegmentThreshold(2, mConfig->GetWarningLevel(0) - maxLevel + zeroRef, false);
    });
    ForRange(GetRmsMeterRange(), [&](DualLevelAudioMeter* m) {
        m->SetSegmentThreshold(1, mConfig->GetCautionLevel(1) - maxLevel + zeroRef, false);
        m->SetSegmentThreshold(2, mConfig->GetWarningLevel(1) - maxLevel + zeroRef, false);
    });
    // Segment 0 of every meter starts at minLevel, the bottom of the range.
    for (DualLevelAudioMeter* m : mMeters) m->SetSegmentThreshold(0, mConfig->GetMinLevel() - maxLevel, false);
    mScale->Redraw();
}

void KVLMeterContainerFrame::ApplyColors() {
    // Config colour indices 0..5. The sub-level and sub-hold colours are shared by all three
    // segments, and a lamp is black when off and the over colour when lit.
    enum { kNormal = 0, kCaution = 1, kWarning = 2, kOver = 3, kSubLevel = 4, kSubHold = 5 };
    const ColorSpec sub = mConfig->GetColor(kSubLevel);
    const ColorSpec subHold = mConfig->GetColor(kSubHold);
    for (DualLevelAudioMeter* m : mMeters) {
        m->SetSegmentColors(0, mConfig->GetColor(kNormal), sub, &subHold);
        m->SetSegmentColors(1, mConfig->GetColor(kCaution), sub, &subHold);
        m->SetSegmentColors(2, mConfig->GetColor(kWarning), sub, &subHold);
    }
    for (AudioOverloadIndicator* lamp : mIndicators) lamp->SetColors(kBlack, mConfig->GetColor(kOver));
}

// Dispatches one config code to the meters it affects; unknown codes are ignored. The range and
// peak/RMS ranges are read once at entry from the current meter type.
void KVLMeterContainerFrame::HandleLevelMeterMessage(int32_t code) {
    const KVLLevelMeterConfig& c = *mConfig;
    const float range = c.GetLevelRange();
    const bool integrated = c.GetIntegratedMeters();
    const auto peak = GetPeakMeterRange();
    const auto rms = GetRmsMeterRange();
    const std::pair<int, int> mains{0, 2};
    auto all = [this](auto&& f) {
        for (DualLevelAudioMeter* m : mMeters) f(m);
    };
    if (code == kCode("mtyp") || code == kCode("pekM") || code == kCode("intm")) {
        ApplyConfiguration();
    } else if (code == kCode("zref") || code == kCode("clev") || code == kCode("wlev")) {
        UpdateSegmentThresholds();
    } else if (code == kCode("mxLv") || code == kCode("mlev")) {
        UpdateSegmentThresholds();
        for (int32_t follow : {kCode("rfal"), kCode("pfal"), kCode("phFt"), kCode("rhFt")}) {
            HandleLevelMeterMessage(follow);
        }
    } else if (code == kCode("lnSt")) {
        all([&](DualLevelAudioMeter* m) { m->SetLinearStart(c.GetLinStart()); });
        mScale->Redraw();
    } else if (code == kCode("decl")) {
        all([&](DualLevelAudioMeter* m) { m->SetFallCurvature(c.GetDeceleration()); });
    } else if (code == kCode("pris")) {
        ForRange(peak, [&](DualLevelAudioMeter* m) { m->SetRiseTime(c.GetPeakRiseTime(), 0); });
    } else if (code == kCode("rris")) {
        ForRange(rms, [&](DualLevelAudioMeter* m) { m->SetRiseTime(c.GetRmsRiseTime(), 1); });
    } else if (code == kCode("pfal")) {
        // A linear fall passes the fall time negated. Otherwise it passes range/time, with 0 for a
        // zero time: for a range of 74 and a time of 40 the rate is 1.85.
        const float rate = c.GetPeakLinearFall() ? -c.GetPeakFallTime() : RangeOver(range, c.GetPeakFallTime());
        ForRange(peak, [&](DualLevelAudioMeter* m) { m->SetFallRate(rate, 0); });
    } else if (code == kCode("rfal")) {
        const float rate = c.GetRmsLinearFall() ? -c.GetRmsFallTime() : RangeOver(range, c.GetRmsFallTime());
        ForRange(rms, [&](DualLevelAudioMeter* m) { m->SetFallRate(rate, 1); });
    } else if (code == kCode("phFt")) {
        // Hold falls pass the linear value as a magnitude instead of negated; the exponential case
        // is the same as for level falls.
        const float rate =
            c.GetPeakHoldLinearFall() ? std::fabs(c.GetPeakHoldFallTime()) : RangeOver(range, c.GetPeakHoldFallTime());
        ForRange(peak, [&](DualLevelAudioMeter* m) { m->SetHoldFallRate(rate, 0); });
    } else if (code == kCode("rhFt")) {
        const float rate =
            c.GetRmsHoldLinearFall() ? std::fabs(c.GetRmsHoldFallTime()) : RangeOver(range, c.GetRmsHoldFallTime());
        ForRange(rms, [&](DualLevelAudioMeter* m) { m->SetHoldFallRate(rate, 1); });
    } else if (code == kCode("phTm")) {
        all([&](DualLevelAudioMeter* m) { m->SetHoldTime(c.GetPeakHoldTime(), 0); });
    } else if (code == kCode("rhTm")) {
        all([&](DualLevelAudioMeter* m) { m->SetHoldTime(c.GetRmsHoldTime(), 1); });
    } else if (code == kCode("phol")) {
        // Integrated meters keep both levels on the main pair, so the hold switches go to meters
        // 0–1 there.
        ForRange(integrated ? mains : peak, [&](DualLevelAudioMeter* m) { m->SetHoldEnabled(c.GetPeakHold(), 0); });
    } else if (code == kCode("rhol")) {
        ForRange(integrated ? mains : rms, [&](DualLevelAudioMeter* m) { m->SetHoldEnabled(c.GetRmsHold(), 1); });
    } else if (code == kCode("spek")) {
        // On an integrated meter, peak is the primary bar when peakIsMain and the secondary bar
        // otherwise; srms below mirrors this.
        if (integrated) {
            ForRange(mains, [&](DualLevelAudioMeter* m) {
                if (c.GetPeakIsMain()) {
                    m->SetPrimaryVisible(c.GetShowPeak());
                } else {
                    m->SetSecondaryVisible(c.GetShowPeak());
                }
            });
        } else {
            ForRange(peak, [&](DualLevelAudioMeter* m) { m->SetPrimaryVisible(c.GetShowPeak()); });
        }
    } else if (code == kCode("srms")) {
        if (integrated) {
            ForRange(mains, [&](DualLevelAudioMeter* m) {
                if (c.GetPeakIsMain()) {
                    m->SetSecondaryVisible(c.GetShowRMS());
                } else {
                    m->SetPrimaryVisible(c.GetShowRMS());
                }
            });
        } else {
            ForRange(rms, [&](DualLevelAudioMeter* m) { m->SetPrimaryVisible(c.GetShowRMS()); });
        }
    } else if (code == kCode("colr")) {
        ApplyColors();
    }
}

// The rebuild happens inside the guard's scope. Layout and primary slots come first. Then every
// bar and hold is switched off, thresholds and colours are applied, and the replay turns back on
// only what the config asks for. The mapper is attached last, after which holds are cleared and
// the frame is redrawn.
void KVLMeterContainerFrame::ApplyConfiguration() {
    {
        FrameHideGuard hidden(this);
        const bool integrated = mConfig->GetIntegratedMeters();
        const bool peakIsMain = mConfig->GetPeakIsMain();
        for (int i = 0; i < 4; ++i) {
            DualLevelAudioMeter* m = mMeters[static_cast<size_t>(i)];
            const bool main = i < 2;
            if (main) {
                m->SetSecondaryVisible(integrated);
            } else if (!mMono || i == 2) {
                // In mono only meter 2 of the second pair is switched; meter 3 stays disabled from
                // BuildMeters.
                m->SetEnabled(!integrated);
            }
            // Slot 0 is the primary when a main meter shows peak or a second-row meter shows RMS:
            // with peakIsMain, meters 0–1 use slot 0 and meters 2–3 use slot 1.
            m->SetPrimaryLevel(main == peakIsMain ? 0 : 1);
        }
        // These switch-offs override the secondary visibility set above; the spek, srms, phol and
        // rhol codes in the replay decide what ends up shown.
        for (DualLevelAudioMeter* m : mMeters) {
            m->SetSecondaryVisible(false);
            m->SetPrimaryVisible(false);
            m->SetHoldEnabled(false, 0);
            m->SetHoldEnabled(false, 1);
        }
        UpdateSegmentThresholds();
        ApplyColors();
        for (int32_t code : kReplayCodes) HandleLevelMeterMessage(code);
        // The clamp keeps the mapper index inside mMappers even if the type were out of range.
        const int type = std::clamp(mConfig->GetMeterType(), 0, KVLLevelMeterConfig::kTypeCount - 1);
        for (DualLevelAudioMeter* m : mMeters) m->SetMapper(mMappers[static_cast<size_t>(type)].get());
    }
    ResetAllHolds();
    Redraw();
}

// Draws the pixmap, then readout and lamp outlines in the horizontal layout, then fixed skin
// pieces for each layout. Finally it outlines the meters in use: the peak range, plus the RMS
// range only when it differs, so integrated meters are outlined once.
void KVLMeterContainerFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    const int h = GetSize().y;
    const bool stereo = !mMono;
    context->SetForeColor(mSkinColors[kOutline]);
    if (!mVertical) {
        for (int i = 0; i < 4; ++i) {
            // In mono only readouts 0 and 2 are visible, so only those get outlines.
            if (stereo || i == 0 || i == 2) context->FrameRect(Around(mHoldTexts[static_cast<size_t>(i)]));
        }
        for (int c = 0; c < (stereo ? 2 : 1); ++c) context->FrameRect(Around(mIndicators[static_cast<size_t>(c)]));
    }

    OGWorld* skin = mSkin.GetWorld();
    auto copy = [&](int left, int top, int right, int bottom, int x, int y) {
        context->CopyBits(skin, Rect{left, top, right, bottom}, Point{x, y}, true);
    };
    if (mVertical) {
        if (stereo) {
            copy(121, 22, 138, 32, 52, 2);
            copy(1, 3, 115, 31, 3, h - 28);
            copy(124, 2, 160, 9, 3, 5);
            copy(124, 2, 160, 9, 81, 5);
        } else {
            copy(126, 22, 138, 32, 0, 2);
            copy(1, 3, 73, 31, 36, h - 28);
            copy(124, 2, 160, 9, 36, 5);
        }
    } else {
        const Point hold = mHoldTexts[0]->GetPosition();
        const int x = hold.x - 1;
        const int y = hold.y + kHoldTextHeight + 1;
        if (stereo) {
            copy(0, 36, 76, 87, x, y);
            copy(144, 13, 160, 30, 670, 51);
        } else {
            copy(0, 36, 76, 67, x, y);
            copy(144, 17, 160, 30, 670, 0);
        }
    }

    context->SetForeColor(mSkinColors[kOutline]);
    const auto peak = GetPeakMeterRange();
    const auto rms = GetRmsMeterRange();
    ForRange(peak, [&](DualLevelAudioMeter* m) { context->FrameRect(Around(m)); });
    if (rms != peak) ForRange(rms, [&](DualLevelAudioMeter* m) { context->FrameRect(Around(m)); });
}

// Detaches and deletes the holder and always returns null, so a caller can write p =
// DeleteMeterHolder(p); a null argument just returns null.
MeterValue* KVLMeterContainerFrame::DeleteMeterHolder(MeterValue* value) {
    if (value == nullptr) return nullptr;
    value->Detach();
    delete value;
    return nullptr;
}
