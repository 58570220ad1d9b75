/*
 * Keeps every spectrum setting and lets the GUI change it. The constructor fills each view with
 * MakeDefaultOptions, empty memory slots and built-in colours, then publishes the message class.
 * Per-view getters and setters go through Current(), which indexes the option array by the atomic
 * current view, so after SetSpectrumView every such call acts on the new view. Setters clamp or
 * refuse their input, store it, and with notify true send one SpecConfigMsg code whose argument,
 * when used, is a slot, flag, channel or colour index.
 */
#include "spectrum/KVLSpecConfig.h"

#include "spectrum/SpecConfigMessages.h"

#include <algorithm>
#include <cmath>

namespace {

using Options = KVLSpecConfig::SpectrumViewOptions;

// The spectrogram gets a -100..10 dB level range and no peak hold. The third-octave view zooms
// 995..10005 Hz instead of 200..5000 Hz. Only the FFT view shows the average; every other default
// is the same for all three views.
Options MakeDefaultOptions(int32_t view) {
    Options o;
    o.analysisChannel = KVLSpecConfig::chSum;
    o.levelRange = view == KVLSpecConfig::anaSpectrogram ? std::pair{-100.0f, 10.0f} : std::pair{-90.0f, 0.0f};
    o.freqZoom = false;
    o.freqZoomRange = view == KVLSpecConfig::ana3rdOct ? std::pair{995.0f, 10005.0f} : std::pair{200.0f, 5000.0f};
    o.decayRateDbPerSec = 120.0f;
    o.peakHold = view != KVLSpecConfig::anaSpectrogram;
    o.peakHoldTime = 3.0f;
    o.peakFallTime = 10.0f;
    o.instantaneous = true;
    o.instantaneousDecayTime = 0.5f;
    o.showAverage = view == KVLSpecConfig::anaFFT;
    o.averagingTime = 2.0f;
    o.specWeighting = 0;
    o.logScale = true;
    o.fftSize = 2048;
    o.winType = 1;
    // Four entries, one per display flag, all on; IsDisplayFlagSet reads a missing entry as off.
    o.displayFlags = {1, 1, 1, 1};
    return o;
}

// A finite value clamped into [lo, hi]; a NaN keeps the old value.
float ClampOr(float value, float lo, float hi, float old) {
    // Example: SetPeakHoldTime(15) with range -1..10 stores 10, while a NaN returns the old value
    // so the setting stays as it was.
    if (std::isnan(value)) return old;
    return std::clamp(value, lo, hi);
}

// Only the five powers of two from 512 to 8192 pass; 0, negatives and 3000 all fail.
bool IsValidFftSize(int32_t size) {
    return size == 512 || size == 1024 || size == 2048 || size == 4096 || size == 8192;
}

}  // namespace

KVLSpecConfig::KVLSpecConfig(PluginServices* services, std::function<bool()> isMono)
    : MessagePublisher(services),
      mInstantSaveLocationController(services, 0, kSlotsPerView - 1, 0, 0),
      mPeakHoldSaveLocationController(services, 0, kSlotsPerView - 1, 0, 0),
      mAverageSaveLocationController(services, 0, kSlotsPerView - 1, 0, 0),
      mIsMono(std::move(isMono)) {
    // Each view gets its defaults, three empty memory slots, a store gate of 0 (open), an
    // amplitude scale of 1 and a band range of (13, 43) for the third-octave view or (1, 1)
    // otherwise.
    for (int32_t v = 0; v < kViewCount; ++v) {
        const auto i = static_cast<size_t>(v);
        mSettings.options[i] = MakeDefaultOptions(v);
        mSettings.memSlots[i].assign(kSlotsPerView, MemSlotData{});
        mSettings.activeMemoryMap[i] = 0;
        mSettings.bandLevelRanges[i] = v == ana3rdOct ? std::pair{13, 43} : std::pair{1, 1};
        mAmpScale[i] = 1;
    }
    mSettings.thirdOctBarView = 0;
    // One colour set per view, 22 entries each; the FFT and third-octave sets are then replaced
    // from the built-in archives, while the spectrogram's set keeps default-constructed colours.
    mSettings.colorSets.assign(kViewCount, ColorSet(kColorsPerSet));
    LoadDefaultFftColors();
    LoadDefault3rdOctColors();
    mSettings.spectrogramChannelColorMap = {2, 2};
    mSettings.specGain = 0.0f;
    mSettings.specFloor = -100.0f;
    // Publishing comes last, once every setting holds its default.
    Publish(SpecConfigMsg::kClass);
}

KVLSpecConfig::~KVLSpecConfig() = default;

// Every message goes out under the class SpecConfigMsg::kClass, with b as its argument and 0 as
// the last value.
void KVLSpecConfig::Send(int32_t code, intptr_t b) { SendMsg(SpecConfigMsg::kClass, code, b, 0); }

int32_t KVLSpecConfig::GetSpectrogramChannelColor(int32_t channel) const {
    // An unknown channel answers map 2; a stored entry is clamped into 0..15, so 20 reads as 15.
    if (channel < 0 || channel >= static_cast<int32_t>(mSettings.spectrogramChannelColorMap.size())) return 2;
    return std::clamp(mSettings.spectrogramChannelColorMap[static_cast<size_t>(channel)], 0, kColorMapCount - 1);
}

HVWCanvas::ColorSpec KVLSpecConfig::GetColor(int32_t set, int32_t index) const {
    // A bad set or index gives a default-constructed ColorSpec instead of indexing out of range.
    if (set < 0 || set >= static_cast<int32_t>(mSettings.colorSets.size())) return HVWCanvas::ColorSpec{};
    const ColorSet& colors = mSettings.colorSets[static_cast<size_t>(set)];
    if (index < 0 || index >= static_cast<int32_t>(colors.size())) return HVWCanvas::ColorSpec{};
    return colors[static_cast<size_t>(index)];
}

int32_t KVLSpecConfig::GetAnalysisChannel() const {
    // In a mono configuration the answer is always chLeft, whatever is stored; the stored channel
    // stays, so it returns once the configuration is no longer mono.
    if (mIsMono && mIsMono()) return chLeft;
    return Current().analysisChannel;
}

bool KVLSpecConfig::IsDisplayFlagSet(int32_t flag) const {
    const auto& flags = Current().displayFlags;
    if (flag < 0 || flag >= static_cast<int32_t>(flags.size())) return false;
    return flags[static_cast<size_t>(flag)] != 0;
}

const KVLSpecConfig::MemSlotData& KVLSpecConfig::GetMemSlot(int32_t slot) const {
    // The slot is clamped into 0..2, so -5 reads slot 0 and 7 reads slot 2 of the current view.
    const auto& slots = mSettings.memSlots[static_cast<size_t>(GetSpectrumView())];
    return slots[static_cast<size_t>(std::clamp(slot, 0, kSlotsPerView - 1))];
}

const KVLSpecConfig::SpectrumViewOptions& KVLSpecConfig::GetViewOptions(int32_t view) const {
    return mSettings.options[static_cast<size_t>(std::clamp(view, 0, kViewCount - 1))];
}

void KVLSpecConfig::SetSpectrumView(int32_t view, bool notify) {
    // Relaxed atomic store, read by the audio side; 5 becomes 2 and -1 becomes 0. Without notify
    // the listeners keep showing the old view's values.
    mSpectrumView.store(std::clamp(view, 0, kViewCount - 1), std::memory_order_relaxed);
    if (!notify) return;
    using namespace SpecConfigMsg;
    // Every per-view setting may differ in the new view, so the whole list is sent; the display
    // flags follow with -1 as their argument instead of one flag index.
    for (int32_t code :
         {kSpectrumView,    kAnalysisChannel,    kLevelRange,   kFreqZoom,    kPeakHold,           kPeakHoldTime,
          kInstantaneous,   kInstantaneousDecay, kPeakFallTime, kShowAverage, kAveragingTime,      kLogScale,
          kAmpScale,        kWeighting,          kFftSize,      kWindowType,  kMemoryStoreButtons, kMemSlot,
          kThirdOctBarView, kSpecGain,           kSpecFloor,    kBandRange}) {
        Send(code);
    }
    Send(kDisplayFlag, -1);
}

void KVLSpecConfig::SetAnalysisChannel(int32_t channel, bool notify) {
    Current().analysisChannel = channel;
    if (notify) Send(SpecConfigMsg::kAnalysisChannel);
}

void KVLSpecConfig::SetFreqZoom(bool on, bool notify) {
    Current().freqZoom = on;
    if (notify) Send(SpecConfigMsg::kFreqZoom);
}

void KVLSpecConfig::SetFreqZoomRange(float min, float max, bool notify) {
    // A NaN bound leaves the range as it was. Both bounds are clamped into 10..96000 and kept only
    // when in order and at least 1 apart: (5, 20000) stores (10, 20000), while (1000, 1000.5) and
    // (3000, 200) change nothing. The kFreqZoom code goes out even when nothing changed.
    if (!std::isnan(min) && !std::isnan(max)) {
        min = std::clamp(min, 10.0f, 96000.0f);
        max = std::clamp(max, 10.0f, 96000.0f);
        if (min < max && max - min >= 1.0f) Current().freqZoomRange = {min, max};
    }
    if (notify) Send(SpecConfigMsg::kFreqZoom);
}

void KVLSpecConfig::SetPeakHold(bool on, bool notify) {
    Current().peakHold = on;
    if (notify) Send(SpecConfigMsg::kPeakHold);
}

void KVLSpecConfig::SetPeakHoldTime(float seconds, bool notify) {
    Current().peakHoldTime = ClampOr(seconds, -1.0f, 10.0f, Current().peakHoldTime);
    if (notify) Send(SpecConfigMsg::kPeakHoldTime);
}

void KVLSpecConfig::SetPeakFallTime(float seconds, bool notify) {
    Current().peakFallTime = ClampOr(seconds, 1.0f, 30.0f, Current().peakFallTime);
    if (notify) Send(SpecConfigMsg::kPeakFallTime);
}

void KVLSpecConfig::SetInstantaneous(bool on, bool notify) {
    Current().instantaneous = on;
    if (notify) Send(SpecConfigMsg::kInstantaneous);
}

void KVLSpecConfig::SetInstantaneousDecayTime(float seconds, bool notify) {
    Current().instantaneousDecayTime = ClampOr(seconds, 0.01f, 10.0f, Current().instantaneousDecayTime);
    if (notify) Send(SpecConfigMsg::kInstantaneousDecay);
}

void KVLSpecConfig::SetShowAverage(bool on, bool notify) {
    Current().showAverage = on;
    if (notify) Send(SpecConfigMsg::kShowAverage);
}

void KVLSpecConfig::SetAveragingTime(float seconds, bool notify) {
    Current().averagingTime = ClampOr(seconds, 0.1f, 20.0f, Current().averagingTime);
    if (notify) Send(SpecConfigMsg::kAveragingTime);
}

void KVLSpecConfig::SetSpecWeighting(int32_t weighting, bool notify) {
    Current().specWeighting = weighting;
    if (notify) Send(SpecConfigMsg::kWeighting);
}

void KVLSpecConfig::SetLogScale(bool on, bool notify) {
    Current().logScale = on;
    if (notify) Send(SpecConfigMsg::kLogScale);
}

void KVLSpecConfig::SetFftSize(int32_t size, bool notify) {
    // An equal size returns before any message, even with notify. Any other invalid size becomes
    // 2048: with 4096 current, SetFftSize(3000) stores 2048 and notifies.
    if (size == Current().fftSize) return;
    Current().fftSize = IsValidFftSize(size) ? size : 2048;
    if (notify) Send(SpecConfigMsg::kFftSize);
}

void KVLSpecConfig::SetWindowType(int32_t window, bool notify) {
    Current().winType = window;
    if (notify) Send(SpecConfigMsg::kWindowType);
}

void KVLSpecConfig::SetDisplayFlag(int32_t flag, bool on, bool notify) {
    auto& flags = Current().displayFlags;
    // A flag outside 0..3 is ignored. A shorter vector is padded with 1 (on) up to four entries,
    // so on an empty vector SetDisplayFlag(2, false) leaves {1, 1, 0, 1}.
    if (flag < 0 || flag >= kDisplayFlagCount) return;
    if (flags.size() < static_cast<size_t>(kDisplayFlagCount)) flags.resize(kDisplayFlagCount, 1);
    flags[static_cast<size_t>(flag)] = on ? 1 : 0;
    if (notify) Send(SpecConfigMsg::kDisplayFlag, flag);
}

void KVLSpecConfig::SetAmpScale(int32_t scale, bool notify) {
    // The amplitude scale lives outside Settings, one per view, clamped into 0..2; Write and Read
    // neither save nor restore it.
    mAmpScale[static_cast<size_t>(GetSpectrumView())] = std::clamp(scale, 0, 2);
    if (notify) Send(SpecConfigMsg::kAmpScale);
}

void KVLSpecConfig::SetThirdOctBarView(int32_t style, bool notify) {
    // No range check here; a read from an archive limits the style to 0..2.
    mSettings.thirdOctBarView = style;
    if (notify) Send(SpecConfigMsg::kThirdOctBarView);
}

void KVLSpecConfig::SetSpecGain(float db, bool notify) {
    // Gain clamps into 0..40 dB here and floor into -100..-6 dB below; a NaN keeps the previous
    // value.
    mSettings.specGain = ClampOr(db, 0.0f, 40.0f, mSettings.specGain);
    if (notify) Send(SpecConfigMsg::kSpecGain);
}

void KVLSpecConfig::SetSpecFloor(float db, bool notify) {
    mSettings.specFloor = ClampOr(db, -100.0f, -6.0f, mSettings.specFloor);
    if (notify) Send(SpecConfigMsg::kSpecFloor);
}

void KVLSpecConfig::SetSpectrogramChannelColor(int32_t channel, int32_t map, bool notify) {
    // Only channels 0 and 1 exist; a shorter map is filled with 2 first. A map equal to the stored
    // one returns with no message.
    if (channel < 0 || channel > 1) return;
    if (mSettings.spectrogramChannelColorMap.size() < 2) mSettings.spectrogramChannelColorMap.resize(2, 2);
    const int32_t clamped = std::clamp(map, 0, kColorMapCount - 1);
    int32_t& entry = mSettings.spectrogramChannelColorMap[static_cast<size_t>(channel)];
    if (clamped == entry) return;
    entry = clamped;
    if (notify) Send(SpecConfigMsg::kColorMap, channel);
}

void KVLSpecConfig::SetColor(int32_t set, int32_t index, const HVWCanvas::ColorSpec& color, bool notify) {
    if (set < 0 || set >= static_cast<int32_t>(mSettings.colorSets.size())) return;
    ColorSet& colors = mSettings.colorSets[static_cast<size_t>(set)];
    if (index < 0 || index >= static_cast<int32_t>(colors.size())) return;
    // The message carries only the colour index, not the set.
    colors[static_cast<size_t>(index)] = HVWCanvas::SerializableColorSpec(color);
    if (notify) Send(SpecConfigMsg::kColor, index);
}

void KVLSpecConfig::SetBandLevelRange(int32_t first, int32_t second, bool notify) {
    // Only the order is enforced: (20, 10) stores (10, 10) for the current view.
    if (first > second) first = second;
    mSettings.bandLevelRanges[static_cast<size_t>(GetSpectrumView())] = {first, second};
    if (notify) Send(SpecConfigMsg::kBandRange);
}

void KVLSpecConfig::SetMemSlot(int32_t slot, const MemSlotData& data, bool notify) {
    if (slot < 0 || slot >= kSlotsPerView) return;
    MemSlotData& target = mSettings.memSlots[static_cast<size_t>(GetSpectrumView())][static_cast<size_t>(slot)];
    // The slot keeps its own visibility and ignores data.visible; only SetMemSlotVisible and
    // ClearMemSlot change it.
    const bool visible = target.visible;
    target = data;
    target.visible = visible;
    if (notify) Send(SpecConfigMsg::kMemSlot, slot);
}

void KVLSpecConfig::ClearMemSlot(int32_t slot, bool notify) {
    if (slot < 0 || slot >= kSlotsPerView) return;
    mSettings.memSlots[static_cast<size_t>(GetSpectrumView())][static_cast<size_t>(slot)] = MemSlotData{};
    if (notify) Send(SpecConfigMsg::kMemSlot, slot);
}

void KVLSpecConfig::SetMemSlotVisible(int32_t slot, bool on, bool notify) {
    if (slot < 0 || slot >= kSlotsPerView) return;
    mSettings.memSlots[static_cast<size_t>(GetSpectrumView())][static_cast<size_t>(slot)].visible = on;
    if (notify) Send(SpecConfigMsg::kMemSlotVisible, slot);
}

void KVLSpecConfig::RequestInstantMemorySave() {
    // A gate of -1 on the current view blocks the request; any other value sends the store code,
    // and this method does nothing more.
    if (mSettings.activeMemoryMap[static_cast<size_t>(GetSpectrumView())] != -1) Send(SpecConfigMsg::kStoreInstant);
}

void KVLSpecConfig::RequestAverageMemorySave() {
    if (mSettings.activeMemoryMap[static_cast<size_t>(GetSpectrumView())] != -1) Send(SpecConfigMsg::kStoreAverage);
}

void KVLSpecConfig::RequestPeakHoldMemorySave() {
    if (mSettings.activeMemoryMap[static_cast<size_t>(GetSpectrumView())] != -1) Send(SpecConfigMsg::kStorePeakHold);
}
