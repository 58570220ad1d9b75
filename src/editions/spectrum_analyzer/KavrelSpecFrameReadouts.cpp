// How the spectrum panel follows the configuration: readout texts, typed
// entry, the configuration's 'main' messages and the refresh operations.
#include <cstdio>

#include "dsp/KVLWeightingProcessor.h"
#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "editions/spectrum_analyzer/SpectrumColorLegendFrame.h"
#include "framework/controls/PixMapButton.h"
#include "framework/controls/RadioControlGroup.h"
#include "framework/core/MessagingServer.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/plugin/CoreMessages.h"
#include "framework/text/TypedNumber.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"

namespace {

// Each readout's edit subscription uses the ref 1000 + field, so OnReadoutEdited gets the field
// back by subtracting this base; the FFT size field, for example, subscribes as 1004.
constexpr int32_t kReadoutSubscriptionBase = 1000;

// Blocks one subscription for its lifetime, so a control set from the
// configuration runs no action and sends no 'ccac'.
class SubscriptionBlockScope {
public:
    // The constructor blocks the record and the destructor unblocks it; copying is deleted so that
    // each scope blocks and unblocks exactly once.
    explicit SubscriptionBlockScope(SubscriptionRecord* record) : mRecord(record) {
        MessagingServer::Block(mRecord, true);
    }
    ~SubscriptionBlockScope() { MessagingServer::Block(mRecord, false); }
    SubscriptionBlockScope(const SubscriptionBlockScope&) = delete;
    SubscriptionBlockScope& operator=(const SubscriptionBlockScope&) = delete;

private:
    SubscriptionRecord* mRecord;
};

// printf into a fixed buffer of `limit` characters: a longer text is cut.
std::string Format(const char* format, double value, size_t limit) {
    // The text goes through a 32-byte buffer and is then cut to limit characters: Format("%.1f",
    // 12345678.9, 7) prints "12345678.9" (10 characters) and returns "1234567".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text(buffer);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Names the window types 0 to 3, the range RunAction wraps the window steps into; any other value
// reads "N/A".
const char* WindowText(int32_t type) {
    switch (type) {
        case 0: return "Boxcar";
        case 1: return "Hann";
        case 2: return "Black-Har";
        case 3: return "Flat Top";
        default: return "N/A";
    }
}

}  // namespace

// Builds each readout's text from the configuration alone. Fields 0 to 3 are times with one
// decimal, 4 is the FFT size as a whole number cut to 9 characters, 5 is the window name, and 6
// and 7 are gain and floor with no decimals; an unknown field gives an empty string.
std::string KavrelSpecFrame::ReadoutText(const KVLSpecConfig& c, int field) {
    switch (field) {
        case 0: return Format("%.1f", c.GetInstantaneousDecayTime(), 7);
        // A peak-hold time of -1 is what RunAction stores when a step goes below zero, and it
        // shows as "inf "; 2.0 shows as "2.0".
        case 1: return c.GetPeakHoldTime() == -1.0f ? "inf " : Format("%.1f", c.GetPeakHoldTime(), 7);
        case 2: return Format("%.1f", c.GetPeakFallTime(), 7);
        case 3: return Format("%.1f", c.GetAveragingTime(), 7);
        case 4: {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(c.GetFftSize()));
            std::string text(buffer);
            if (text.size() > 9) text.resize(9);
            return text;
        }
        case 5: return WindowText(c.GetWindowType());
        case 6: return Format("%.0f", c.GetSpecGain(), 7);
        case 7: return Format("%.0f", c.GetSpecFloor(), 7);
        default: return std::string();
    }
}

// Fields outside 0..7, and fields that have no text frame, are skipped without error.
void KavrelSpecFrame::UpdateReadoutText(int field) {
    if (field < 0 || field >= kReadoutCount) return;
    StaticTextPMFrame* text = mReadoutFields[static_cast<size_t>(field)];
    if (text != nullptr) text->SetText(ReadoutText(*mConfig, field), true);
}

// There is no range check here: field must be 0..7. The subscription ref carries the field so the
// edit handler knows which setter to call.
void KavrelSpecFrame::MakeReadoutEditable(int field) {
    StaticTextPMFrame* text = mReadoutFields[static_cast<size_t>(field)];
    if (text == nullptr) return;
    text->SetEditMode(2);
    Subscribe(text->GetEditMsgClass(), kReadoutSubscriptionBase + field, &KavrelSpecFrame::OnReadoutEdited, true);
}

// Only confirmed edits reach a setter. The typed value is passed on as it is, without the Floor
// that the step buttons apply. Fields 4 and 5 (FFT size and window) have no case below, so typing
// into them changes nothing.
void KavrelSpecFrame::OnReadoutEdited(int32_t code) {
    const std::string* text = ConfirmedEditText(code, GetCurrentC());
    if (text == nullptr) return;
    // Non-finite text ("inf", "nan", 1e99) changes nothing.
    const std::optional<float> typed = ParseTypedNumber(*text, TypedKind::kPlain);
    if (!typed) return;
    const float value = *typed;
    switch (GetCurrentSubRef() - kReadoutSubscriptionBase) {
        case 0: mConfig->SetInstantaneousDecayTime(value, true); break;
        case 1: mConfig->SetPeakHoldTime(value, true); break;
        case 2: mConfig->SetPeakFallTime(value, true); break;
        case 3: mConfig->SetAveragingTime(value, true); break;
        case 6: mConfig->SetSpecGain(value, true); break;
        case 7: mConfig->SetSpecFloor(value, true); break;
        default: break;
    }
}

// Blocks the control's own subscription while it takes the configuration's value, so the change
// does not come back through OnControlValueChanged as a new setter call. The view, channel and
// bar-view selectors use this path.
void KavrelSpecFrame::SetGuarded(int32_t id, int32_t value) {
    SubscriptionBlockScope guard(GetControlSubscription(id));
    if (GenericControl* control = GetControl(id)) control->SetValue(value);
}

// Maps each 'main' message code to the controls that show that value. On a view change, the view
// tab, colour frame, memory, save and slot buttons are refreshed first, and the layout is applied
// last.
void KavrelSpecFrame::OnConfigMessage(int32_t code) {
    namespace M = SpecConfigMsg;
    switch (code) {
        case M::kSpectrumView:
            SetGuarded(kView, mConfig->GetSpectrumView());
            ShowColorFrameForView();
            UpdateMemoryVisibilityButtons();
            UpdateSaveButtons();
            UpdateMemorySlotButtons();
            ApplyViewLayout();
            break;
        case M::kAnalysisChannel:
            SetGuarded(kChannel, mConfig->GetAnalysisChannel());
            if (mLegend != nullptr) mLegend->Redraw();
            break;
        case M::kThirdOctBarView: SetGuarded(kBarView, mConfig->GetThirdOctBarView()); break;
        case M::kAmpScale: {
            SubscriptionBlockScope guard(GetControlSubscription(kAmpScale));
            SetQuietly(kAmpScale, mConfig->GetAmplitudeScale());
            break;
        }
        case M::kLogScale: {
            SubscriptionBlockScope guard(GetControlSubscription(kLogScale));
            SetQuietly(kLogScale, mConfig->GetLogScale() ? 1 : 0);
            break;
        }
        case M::kFreqZoom: SetQuietly(kZoom, mConfig->GetFreqZoom() ? 1 : 0); break;
        case M::kPeakHold:
            SetQuietly(kPeakHold, mConfig->GetPeakHold() ? 1 : 0);
            UpdateSaveButtons();
            break;
        case M::kInstantaneous:
            SetQuietly(kInstant, mConfig->GetInstantaneous() ? 1 : 0);
            UpdateSaveButtons();
            break;
        // The curve-section average switch and the bar-view average switch mirror the same flag.
        case M::kShowAverage:
            SetQuietly(kAverage, mConfig->GetShowAverage() ? 1 : 0);
            SetQuietly(kAverageBars, mConfig->GetShowAverage() ? 1 : 0);
            UpdateSaveButtons();
            break;
        case M::kMemoryStoreButtons: UpdateSaveButtons(); break;
        // One display-flag message refreshes all four flag buttons.
        case M::kDisplayFlag:
            for (int i = 0; i < 4; ++i) SetQuietly(kDisplayFlag0 + i, mConfig->IsDisplayFlagSet(i) ? 1 : 0);
            break;
        case M::kMemSlotVisible: UpdateMemoryVisibilityButtons(); break;
        case M::kMemSlot: UpdateMemorySlotButtons(); break;
        case M::kWeighting: UpdateWeightingSelector(); break;
        case M::kInstantaneousDecay: UpdateReadoutText(0); break;
        case M::kPeakHoldTime: UpdateReadoutText(1); break;
        case M::kPeakFallTime: UpdateReadoutText(2); break;
        case M::kAveragingTime: UpdateReadoutText(3); break;
        case M::kFftSize: UpdateReadoutText(4); break;
        case M::kWindowType: UpdateReadoutText(5); break;
        // Gain maps to readout 6 and floor to 7; both also redraw the legend.
        case M::kSpecGain:
        case M::kSpecFloor:
            UpdateReadoutText(code == M::kSpecGain ? 6 : 7);
            if (mLegend != nullptr) mLegend->Redraw();
            break;
        case M::kColorMap:
            if (mLegend != nullptr) mLegend->Redraw();
            break;
        default: break;
    }
}

void KavrelSpecFrame::OnCoreMessage(int32_t code) {
    // The host may announce a rate on its own thread: the editor's next tick
    // applies it on the GUI thread.
    if (code == CoreMessages::kSampleRateCode) mWeightingAtTick.Request();
}

// A save-location controller that changes its value re-runs the slot refresh, so the selector
// images follow the slot they now point at.
void KavrelSpecFrame::OnSaveLocationMessage(int32_t code) {
    if (code == ControlMsg::kValueChanged) UpdateMemorySlotButtons();
}

// For each of the three slots, the indicator is on only while the slot holds a curve; then the
// save selectors aimed at that slot are given the matching image.
void KavrelSpecFrame::UpdateMemorySlotButtons() {
    for (int slot = 0; slot < 3; ++slot) {
        const bool occupied = mConfig->GetMemSlot(slot).HoldsCurve();
        SetQuietly(kIndicator0 + slot, occupied ? 1 : 0);
        UpdateSaveLocationImages(kIndicator0 + slot, occupied);
    }
}

// The slot is derived from the id: indicator 27 is slot 1. The values are listed in the order
// instantaneous, peak hold, average, which matches the selectors kSaveSlot0 + 0..2. With the
// instant controller at 1 and slot 1 occupied, selector 32 gets the (55, 413) image. Selectors
// aimed at other slots are left untouched.
void KavrelSpecFrame::UpdateSaveLocationImages(int32_t indicatorId, bool occupied) {
    const int32_t slot = indicatorId - kIndicator0;
    const int32_t values[3] = {mConfig->GetInstantSaveLocationController().GetValue(),
                               mConfig->GetPeakHoldSaveLocationController().GetValue(),
                               mConfig->GetAverageSaveLocationController().GetValue()};
    for (int i = 0; i < 3; ++i) {
        if (values[i] != slot) continue;
        if (auto* selector = dynamic_cast<PixMapButton*>(GetControl(kSaveSlot0 + i))) {
            selector->SetImageOrigin(occupied ? Point{55, 413} : Point{128, 413});
            selector->Redraw();
        }
    }
}

void KavrelSpecFrame::UpdateMemoryVisibilityButtons() {
    for (int slot = 0; slot < 3; ++slot) SetQuietly(kMemory0 + slot, mConfig->IsMemSlotVisible(slot) ? 1 : 0);
}

// Each save button is enabled only while its curve is shown. Instantaneous, peak hold and average
// map to ids 29, 30 and 31.
void KavrelSpecFrame::UpdateSaveButtons() {
    const bool on[3] = {mConfig->GetInstantaneous(), mConfig->GetPeakHold(), mConfig->GetShowAverage()};
    for (int i = 0; i < 3; ++i) {
        if (auto* button = dynamic_cast<Frame*>(GetControl(kSaveInstant + i))) button->SetEnabled(on[i]);
    }
}

// The sample rate is truncated to an integer before the check. All four weighting buttons are
// enabled or disabled together, and controls that are not frames are skipped.
void KavrelSpecFrame::EnableWeightingButtons() {
    const bool supported = KVLWeightingProcessor::IsSampleRateSupported(static_cast<int32_t>(mCore->GetSampleRate()));
    for (GenericControl* control : mWeightingButtons) {
        if (auto* button = dynamic_cast<Frame*>(control)) button->SetEnabled(supported);
    }
}

// Nothing is done when no weighting group is registered.
void KavrelSpecFrame::UpdateWeightingSelector() {
    if (GenericControl* group = GetControl(kWeighting)) group->SetValue(mConfig->GetSpecWeighting());
}
