// How the spectrum configuration is written into and read from the object
// archive, with the two wrapper objects of its per-view containers and the
// validation of what a file holds.
#include "spectrum/KVLSpecConfig.h"

#include "framework/serialization/Archive.h"
#include "framework/serialization/ArchiveSequence.h"
#include "framework/serialization/XMLArchive.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/SpecDefaultColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Wraps one colour set for a single write or read.
class KVLSpecConfigArchivedColors : public Serialization::Serializable {
public:
    // Holds a reference to the colour set, so each use builds it as a temporary around a set that
    // outlives the call.
    explicit KVLSpecConfigArchivedColors(KVLSpecConfig::ColorSet& colors) : mColors(colors) {}
    const char* GetTypeName() const override { return "KVLSpecConfigArchivedColors"; }
    void Write(Serialization::Archive& archive) override {
        // Writes one object per colour under SpecColors::kNames[i], stopping at SpecColors::kCount
        // or at the set's size, whichever comes first.
        for (int32_t i = 0; i < SpecColors::kCount && i < static_cast<int32_t>(mColors.size()); ++i) {
            auto& color = mColors[static_cast<size_t>(i)];
            color.SetId(0);  // a colour copied from another must still be written
            color.WriteObject(archive, SpecColors::kNames[i]);
        }
    }
    void Read(Serialization::Archive& archive) override {
        // Resizing first gives every named entry a target: a set built with kColorsPerSet entries
        // ends with SpecColors::kCount entries.
        mColors.resize(SpecColors::kCount);
        for (int32_t i = 0; i < SpecColors::kCount; ++i) {
            mColors[static_cast<size_t>(i)].ReadObject(archive, SpecColors::kNames[i]);
        }
    }

private:
    KVLSpecConfig::ColorSet& mColors;
};

// Wraps one view's memory slots for a single write or read.
class KVLSpecConfigArchivedMemSlots : public Serialization::Serializable {
public:
    // References one view's slot vector for the length of a single WriteObject or ReadObject.
    explicit KVLSpecConfigArchivedMemSlots(std::vector<KVLSpecConfig::MemSlotData>& slots) : mSlots(slots) {}
    const char* GetTypeName() const override { return "KVLSpecConfigArchivedMemSlots"; }
    void Write(Serialization::Archive& archive) override {
        for (size_t i = 0; i < mSlots.size(); ++i) {
            mSlots[i].SetId(0);  // a slot copied from another must still be written
            mSlots[i].WriteObject(archive, SlotName(i).c_str());
        }
    }
    // The slot count comes from the vector, three since construction, so a file can neither add
    // nor remove slots.
    void Read(Serialization::Archive& archive) override {
        for (size_t i = 0; i < mSlots.size(); ++i) mSlots[i].ReadObject(archive, SlotName(i).c_str());
    }

private:
    // Slot 0 is named memory[slot0], slot 2 memory[slot2]; Write and Read build the names the same
    // way.
    static std::string SlotName(size_t i) {
        char name[32];
        std::snprintf(name, sizeof name, "memory[slot%d]", static_cast<int>(i));
        return name;
    }
    std::vector<KVLSpecConfig::MemSlotData>& mSlots;
};

// Slots store these enumerations as text; MemSlotData::Read maps the text back and turns anything
// unrecognised into its default.
const char* ChannelName(int32_t channel) {
    switch (channel) {
        case 0: return "chLeft";
        case 1: return "chRight";
        case 2: return "chBoth";
        case 3: return "chSum";
        default: return "unknown";
    }
}

const char* SlotTypeName(int32_t type) {
    switch (type) {
        case 0: return "dtInstant";
        case 1: return "dtAverage";
        case 2: return "dtPeakHold";
        default: return "unknown";
    }
}

const char* ViewName(int32_t view) {
    switch (view) {
        case 0: return "anaFFT";
        case 1: return "anaSpectrogram";
        case 2: return "ana3rdOct";
        default: return "unknown";
    }
}

// The archive returns a double, narrowed to float, with current as its fallback.
float ReadFloatOr(Serialization::Archive& a, const char* name, float current) {
    return static_cast<float>(a.ReadFloatOr(name, current));
}

bool IsValidFftSize(int32_t size) {
    return size == 512 || size == 1024 || size == 2048 || size == 4096 || size == 8192;
}

// Values from a file that would index out of range, divide by zero or size
// work without bound are replaced; `fallback` holds the values before the read.
void ValidateOptions(KVLSpecConfig::SpectrumViewOptions& o, const KVLSpecConfig::SpectrumViewOptions& fallback) {
    // finiteOr rejects NaN and both infinities and falls back to the value held before the read.
    auto finiteOr = [](float v, float old) { return std::isfinite(v) ? v : old; };
    // Integer codes outside their ranges take fixed defaults: channel chSum, weighting 0, window
    // 1.
    if (o.analysisChannel < 0 || o.analysisChannel > 3) o.analysisChannel = KVLSpecConfig::chSum;
    if (o.specWeighting < 0 || o.specWeighting > 3) o.specWeighting = 0;
    if (o.winType < 0 || o.winType > 3) o.winType = 1;
    // A bad size takes the previous one if that is valid, else 2048: 3000 with 4096 before gives
    // 4096.
    if (!IsValidFftSize(o.fftSize)) o.fftSize = IsValidFftSize(fallback.fftSize) ? fallback.fftSize : 2048;
    o.levelRange.first = finiteOr(o.levelRange.first, fallback.levelRange.first);
    o.levelRange.second = finiteOr(o.levelRange.second, fallback.levelRange.second);
    // An empty or reversed range, such as (0, -90) or (-90, -90), takes the whole previous pair.
    if (!(o.levelRange.first < o.levelRange.second)) o.levelRange = fallback.levelRange;
    const float zMin = finiteOr(o.freqZoomRange.first, fallback.freqZoomRange.first);
    const float zMax = finiteOr(o.freqZoomRange.second, fallback.freqZoomRange.second);
    const float cMin = std::clamp(zMin, 10.0f, 96000.0f), cMax = std::clamp(zMax, 10.0f, 96000.0f);
    // Same rule as SetFreqZoomRange, but a rejected range falls back to the previous one: (20000,
    // 5) clamps to (20000, 10) and is replaced.
    o.freqZoomRange = (cMin < cMax && cMax - cMin >= 1.0f) ? std::pair{cMin, cMax} : fallback.freqZoomRange;
    o.decayRateDbPerSec = finiteOr(o.decayRateDbPerSec, fallback.decayRateDbPerSec);
    // Decay must be positive; a zero or negative rate takes the previous one, or 120 dB/s when
    // that is not positive either.
    if (o.decayRateDbPerSec <= 0.0f)
        o.decayRateDbPerSec = fallback.decayRateDbPerSec > 0.0f ? fallback.decayRateDbPerSec : 120.0f;
    // Same bounds as the setters: peak hold -1..10 s, instantaneous decay 0.01..10 s, averaging
    // 0.1..20 s.
    o.peakHoldTime = std::clamp(finiteOr(o.peakHoldTime, fallback.peakHoldTime), -1.0f, 10.0f);
    o.instantaneousDecayTime =
        std::clamp(finiteOr(o.instantaneousDecayTime, fallback.instantaneousDecayTime), 0.01f, 10.0f);
    o.averagingTime = std::clamp(finiteOr(o.averagingTime, fallback.averagingTime), 0.1f, 20.0f);
}

// A slot whose sizes do not fit its view is emptied rather than kept.
void ValidateSlot(KVLSpecConfig::MemSlotData& s, int32_t ownerView) {
    // A slot may hold at most two curves and a sample rate from 0 to 768000.
    bool ok = s.vec.size() <= 2 && s.fs >= 0 && s.fs <= 768000;
    if (ok && s.HoldsCurve()) {
        size_t limit = 0;
        // An FFT slot with a curve needs a valid FFT size in bands and a positive rate, and no
        // curve may be longer than bands: bands 2048 with a 1025-value curve passes, bands 1000
        // empties the slot.
        if (ownerView == KVLSpecConfig::anaFFT) {
            ok = IsValidFftSize(s.bands) && s.fs > 0;
            limit = static_cast<size_t>(s.bands);
        } else {
            // Other views take 0..31 bands and curves of at most 31 values.
            ok = s.bands >= 0 && s.bands <= 31;
            limit = 31;
        }
        for (const auto& curve : s.vec) {
            ok = ok && curve.size() <= limit;
            // Any NaN value in any curve rejects the whole slot.
            for (float v : curve) ok = ok && !std::isnan(v);
        }
    }
    // A rejected slot is reset to defaults but keeps its visibility.
    if (!ok) {
        const bool visible = s.visible;
        s = KVLSpecConfig::MemSlotData{};
        s.visible = visible;
    }
}

// The spectrogram's channel colour map, when the archive holds one. Only the two channels'
// entries are kept (a larger stated size must not size anything); a damaged entry keeps
// the current map.
void ReadSpectrogramChannelColorMap(Serialization::Archive& a, std::vector<int32_t>& target) {
    // Without the attribute the map stays as it was.
    if (!a.HasAttribute("mSpectrogramChannelColorMap")) return;
    try {
        Serialization::ArchiveSequence sequence(a, "mSpectrogramChannelColorMap");
        // Each entry defaults to 2, so a stated size of 1 gives {entry 0, 2}. Entries are not
        // clamped here; ValidateRead does that.
        std::vector<int32_t> map(2, 2);
        const int32_t size = sequence.GetSize();
        for (int32_t i = 0; i < 2 && i < size; ++i) map[static_cast<size_t>(i)] = sequence.ReadIntAt(i, 2);
        // The target is replaced only after every entry is read, so a std::exception leaves it
        // untouched and is swallowed, letting the surrounding read carry on.
        target = map;
    } catch (const std::exception&) {
    }
}

}  // namespace

// Seventeen values go out; peakFallTime and displayFlags are not archived, so a read leaves them
// as they were.
void KVLSpecConfig::SpectrumViewOptions::Write(Serialization::Archive& a) {
    a.WriteInt("analysisChannel", analysisChannel);
    a.WriteFloat("levelRange.min", levelRange.first);
    a.WriteFloat("levelRange.max", levelRange.second);
    a.WriteBool("freqZoom", freqZoom);
    a.WriteFloat("freqZoomRange.min", freqZoomRange.first);
    a.WriteFloat("freqZoomRange.max", freqZoomRange.second);
    a.WriteFloat("decayRateDbPerSec", decayRateDbPerSec);
    a.WriteBool("peakHold", peakHold);
    a.WriteFloat("peakHoldTime", peakHoldTime);
    a.WriteBool("instantaneous", instantaneous);
    a.WriteFloat("instantaneousDecayTime", instantaneousDecayTime);
    a.WriteBool("showAverage", showAverage);
    a.WriteFloat("averagingTime", averagingTime);
    a.WriteInt("specWeighting", specWeighting);
    a.WriteBool("logScale", logScale);
    a.WriteInt("fftSize", fftSize);
    a.WriteInt("winType", winType);
}

void KVLSpecConfig::SpectrumViewOptions::Read(Serialization::Archive& a) {
    // Each key falls back to the value already held, so an absent key keeps it; nothing is checked
    // here, ValidateOptions does that after the whole read.
    analysisChannel = a.ReadIntOr("analysisChannel", analysisChannel);
    levelRange.first = ReadFloatOr(a, "levelRange.min", levelRange.first);
    levelRange.second = ReadFloatOr(a, "levelRange.max", levelRange.second);
    freqZoom = a.ReadBoolOr("freqZoom", freqZoom);
    freqZoomRange.first = ReadFloatOr(a, "freqZoomRange.min", freqZoomRange.first);
    freqZoomRange.second = ReadFloatOr(a, "freqZoomRange.max", freqZoomRange.second);
    decayRateDbPerSec = ReadFloatOr(a, "decayRateDbPerSec", decayRateDbPerSec);
    peakHold = a.ReadBoolOr("peakHold", peakHold);
    peakHoldTime = ReadFloatOr(a, "peakHoldTime", peakHoldTime);
    instantaneous = a.ReadBoolOr("instantaneous", instantaneous);
    instantaneousDecayTime = ReadFloatOr(a, "instantaneousDecayTime", instantaneousDecayTime);
    showAverage = a.ReadBoolOr("showAverage", showAverage);
    averagingTime = ReadFloatOr(a, "averagingTime", averagingTime);
    specWeighting = a.ReadIntOr("specWeighting", specWeighting);
    logScale = a.ReadBoolOr("logScale", logScale);
    fftSize = a.ReadIntOr("fftSize", fftSize);
    winType = a.ReadIntOr("winType", winType);
}

void KVLSpecConfig::MemSlotData::Write(Serialization::Archive& a) {
    // Channel, type and view are written as names; winType and specWeighting are not archived.
    a.WriteBool("visible", visible);
    a.WriteString("analysisChannel", ChannelName(analysisChannel));
    a.WriteString("type", SlotTypeName(type));
    a.WriteInt("bands", bands);
    a.WriteInt("fs", fs);
    a.WriteString("view", ViewName(view));
    // The curve count comes before the curves, which are named vec[ch0], vec[ch1] and so on.
    a.WriteInt("vec.channels", static_cast<int32_t>(vec.size()));
    for (size_t i = 0; i < vec.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vec[ch%d]", static_cast<int>(i));
        a.WriteFloatVector(name, vec[i]);
    }
}

void KVLSpecConfig::MemSlotData::Read(Serialization::Archive& a) {
    // Unlike the options, absent keys take fixed defaults rather than the held value: invisible,
    // chSum for unknown channel text, dtInstant, FFT view, 0 bands and rate.
    visible = a.ReadBoolOr("visible", false);
    const std::string channel = a.ReadStringOr("analysisChannel", "unknown");
    analysisChannel = channel == "chLeft" ? 0 : channel == "chRight" ? 1 : channel == "chBoth" ? 2 : 3;
    const std::string typeName = a.ReadStringOr("type", "dtInstant");
    type = typeName == "dtAverage" ? 1 : typeName == "dtPeakHold" ? 2 : 0;
    bands = a.ReadIntOr("bands", 0);
    fs = a.ReadIntOr("fs", 0);
    const std::string viewName = a.ReadStringOr("view", "anaFFT");
    view = viewName == "anaSpectrogram" ? 1 : viewName == "ana3rdOct" ? 2 : 0;
    // Curves are cleared before the count is checked, so a refused count leaves a slot with no
    // curve, which ValidateSlot accepts as empty.
    vec.clear();
    const int32_t channels = a.ReadIntOr("vec.channels", 0);
    // A slot holds at most one curve per channel; a larger count from a file
    // would only make empty curves without bound.
    if (channels < 0 || channels > 2) return;
    vec.resize(static_cast<size_t>(channels));
    for (int32_t i = 0; i < channels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vec[ch%d]", static_cast<int>(i));
        a.ReadFloatVector(name, vec[static_cast<size_t>(i)]);
    }
}

// The spectrogram has no memory slots, store gate or colour set in the archive; its share is the
// channel colour map, gain and floor.
void KVLSpecConfig::Write(Serialization::Archive& a) {
    a.WriteBool("mAnaEnabled", IsAnalysisEnabled());
    a.WriteInt("mSpectrumView", GetSpectrumView());
    mSettings.options[anaFFT].WriteObject(a, "anaFFT.specOptions");
    mSettings.options[anaSpectrogram].WriteObject(a, "anaSpectrogram.specOptions");
    mSettings.options[ana3rdOct].WriteObject(a, "ana3rdOct.specOptions");
    KVLSpecConfigArchivedMemSlots(mSettings.memSlots[anaFFT]).WriteObject(a, "anaFFT.memory_slots");
    KVLSpecConfigArchivedMemSlots(mSettings.memSlots[ana3rdOct]).WriteObject(a, "ana3rdOct.memory_slots");
    a.WriteInt("mSpecViewActiveMemoryMap[anaFFT]", mSettings.activeMemoryMap[anaFFT]);
    a.WriteInt("mSpecViewActiveMemoryMap[ana3rdOct]", mSettings.activeMemoryMap[ana3rdOct]);
    {
        // The sequence is declared with the map's size and lives only inside this block, before
        // the colour objects are written.
        Serialization::ArchiveSequence sequence(a, "mSpectrogramChannelColorMap",
                                                static_cast<int32_t>(mSettings.spectrogramChannelColorMap.size()));
        for (int32_t entry : mSettings.spectrogramChannelColorMap) sequence.WriteNextInt(entry);
    }
    KVLSpecConfigArchivedColors(mSettings.colorSets[anaFFT]).WriteObject(a, "anaFFT_colors");
    KVLSpecConfigArchivedColors(mSettings.colorSets[ana3rdOct]).WriteObject(a, "ana3rdOct_colors");
    a.WriteInt("mThirdOctBarView", mSettings.thirdOctBarView);
    a.WriteFloat("mSpecGain", mSettings.specGain);
    a.WriteFloat("mSpecFloor", mSettings.specFloor);
    a.WriteInt("mBandLevelRangesMap[anaFFT].first", mSettings.bandLevelRanges[anaFFT].first);
    a.WriteInt("mBandLevelRangesMap[anaFFT].second", mSettings.bandLevelRanges[anaFFT].second);
    a.WriteInt("mBandLevelRangesMap[ana3rdOct].first", mSettings.bandLevelRanges[ana3rdOct].first);
    a.WriteInt("mBandLevelRangesMap[ana3rdOct].second", mSettings.bandLevelRanges[ana3rdOct].second);
    a.WriteInt("mBandLevelRangesMap[anaSpectrogram].first", mSettings.bandLevelRanges[anaSpectrogram].first);
    a.WriteInt("mBandLevelRangesMap[anaSpectrogram].second", mSettings.bandLevelRanges[anaSpectrogram].second);
    // Each memory-store controller's current value is saved as a plain integer.
    a.WriteInt("mInstantSaveLocationController", mInstantSaveLocationController.GetValue());
    a.WriteInt("mPeakHoldSaveLocationController", mPeakHoldSaveLocationController.GetValue());
    a.WriteInt("mAverageSaveLocationController", mAverageSaveLocationController.GetValue());
}

void KVLSpecConfig::ValidateRead(Settings& s, const Settings& before, int32_t& view) {
    // A view outside 0..2 becomes the FFT view.
    if (view < 0 || view >= kViewCount) view = anaFFT;
    for (int32_t v = 0; v < kViewCount; ++v) {
        const auto i = static_cast<size_t>(v);
        // Each view's options are checked against that view's values before the read, and each
        // slot against the view that owns it.
        ValidateOptions(s.options[i], before.options[i]);
        for (auto& slot : s.memSlots[i]) ValidateSlot(slot, v);
        auto& range = s.bandLevelRanges[i];
        // Band ranges clamp into 13..43 for the third-octave view and 0..43 otherwise, then are
        // put in order: a third-octave (5, 50) becomes (13, 43), an FFT (30, 20) becomes (20, 20).
        const int32_t lo = v == ana3rdOct ? 13 : 0;
        range.first = std::clamp(range.first, lo, 43);
        range.second = std::clamp(range.second, lo, 43);
        if (range.first > range.second) range.first = range.second;
    }
    // A store gate is -1 (closed) or a slot index; anything else from a file
    // becomes the open default, which is how the gate treated it.
    for (int32_t& gate : s.activeMemoryMap) {
        // Example: -1 and 2 stay, -3 and 5 become 0.
        if (gate < -1 || gate >= kSlotsPerView) gate = 0;
    }
    // The map ends with exactly two entries: a shorter one is padded with 2, a longer one is cut,
    // and each entry is clamped into 0..15.
    s.spectrogramChannelColorMap.resize(2, 2);
    for (int32_t& entry : s.spectrogramChannelColorMap) entry = std::clamp(entry, 0, kColorMapCount - 1);
    // Bar view 0..2, gain 0..40 dB, floor -100..-6 dB; a non-finite gain or floor takes the
    // constructor's default rather than the previous value.
    if (s.thirdOctBarView < 0 || s.thirdOctBarView > 2) s.thirdOctBarView = 0;
    s.specGain = std::isfinite(s.specGain) ? std::clamp(s.specGain, 0.0f, 40.0f) : 0.0f;
    s.specFloor = std::isfinite(s.specFloor) ? std::clamp(s.specFloor, -100.0f, -6.0f) : -100.0f;
}

void KVLSpecConfig::Read(Serialization::Archive& a) {
    // Everything is read into a copy first: when the archive throws part-way,
    // the configuration stays as it was and nothing is announced.
    bool enabled = a.ReadBoolOr("mAnaEnabled", IsAnalysisEnabled());
    // Analysis state and view go into locals and reach the atomics only after the whole read
    // succeeds.
    int32_t view = a.ReadIntOr("mSpectrumView", GetSpectrumView());
    // before is both the source of the copy and the fallback that ValidateRead uses for bad option
    // values.
    const Settings before = Capture();
    Settings s = before;
    s.options[anaFFT].ReadObject(a, "anaFFT.specOptions");
    s.options[anaSpectrogram].ReadObject(a, "anaSpectrogram.specOptions");
    s.options[ana3rdOct].ReadObject(a, "ana3rdOct.specOptions");
    KVLSpecConfigArchivedMemSlots(s.memSlots[anaFFT]).ReadObject(a, "anaFFT.memory_slots");
    KVLSpecConfigArchivedMemSlots(s.memSlots[ana3rdOct]).ReadObject(a, "ana3rdOct.memory_slots");
    s.activeMemoryMap[anaFFT] = a.ReadIntOr("mSpecViewActiveMemoryMap[anaFFT]", s.activeMemoryMap[anaFFT]);
    s.activeMemoryMap[ana3rdOct] = a.ReadIntOr("mSpecViewActiveMemoryMap[ana3rdOct]", s.activeMemoryMap[ana3rdOct]);
    // Its own try and catch mean a damaged map does not abort the read.
    ReadSpectrogramChannelColorMap(a, s.spectrogramChannelColorMap);
    KVLSpecConfigArchivedColors(s.colorSets[anaFFT]).ReadObject(a, "anaFFT_colors");
    KVLSpecConfigArchivedColors(s.colorSets[ana3rdOct]).ReadObject(a, "ana3rdOct_colors");
    s.thirdOctBarView = a.ReadIntOr("mThirdOctBarView", s.thirdOctBarView);
    s.specGain = ReadFloatOr(a, "mSpecGain", s.specGain);
    s.specFloor = ReadFloatOr(a, "mSpecFloor", s.specFloor);
    auto readRange = [&](int32_t v, const char* first, const char* second) {
        auto& range = s.bandLevelRanges[static_cast<size_t>(v)];
        range.first = a.ReadIntOr(first, range.first);
        range.second = a.ReadIntOr(second, range.second);
    };
    readRange(anaFFT, "mBandLevelRangesMap[anaFFT].first", "mBandLevelRangesMap[anaFFT].second");
    readRange(ana3rdOct, "mBandLevelRangesMap[ana3rdOct].first", "mBandLevelRangesMap[ana3rdOct].second");
    readRange(anaSpectrogram, "mBandLevelRangesMap[anaSpectrogram].first",
              "mBandLevelRangesMap[anaSpectrogram].second");
    // Controller values are held back until the apply step, like everything else read here.
    const int32_t instant = a.ReadIntOr("mInstantSaveLocationController", mInstantSaveLocationController.GetValue());
    const int32_t peak = a.ReadIntOr("mPeakHoldSaveLocationController", mPeakHoldSaveLocationController.GetValue());
    const int32_t average = a.ReadIntOr("mAverageSaveLocationController", mAverageSaveLocationController.GetValue());

    // Nothing below throws: validate, apply, announce.
    ValidateRead(s, before, view);
    Apply(std::move(s));
    mAnaEnabled.store(enabled, std::memory_order_relaxed);
    mSpectrumView.store(view, std::memory_order_relaxed);
    mInstantSaveLocationController.SetValue(instant);
    mPeakHoldSaveLocationController.SetValue(peak);
    mAverageSaveLocationController.SetValue(average);

    // Listeners hear the analysis state and view before the settings of that view.
    Send(SpecConfigMsg::kAnalysisEnabled);
    Send(SpecConfigMsg::kSpectrumView);
    SendViewSettingsMessages(view);
}

void KVLSpecConfig::SendViewSettingsMessages(int32_t view) {
    using namespace SpecConfigMsg;
    // Sends the current view's settings in a fixed order; kPeakFallTime and kDisplayFlag are not
    // part of it, unlike the list in SetSpectrumView.
    for (int32_t code : {kAnalysisChannel, kLevelRange, kFreqZoom, kPeakHold, kPeakHoldTime, kInstantaneous,
                         kInstantaneousDecay, kShowAverage, kAveragingTime}) {
        Send(code);
    }
    // One kColor message per index 0..21.
    SendColorMessages();
    // The colour-map messages go out only when the view is the spectrogram, one per channel.
    if (view == anaSpectrogram) {
        Send(kColorMap, 0);
        Send(kColorMap, 1);
    }
    for (int32_t code : {kLogScale, kAmpScale, kWeighting, kFftSize, kWindowType, kMemoryStoreButtons}) Send(code);
    // One kMemSlot message per slot, 0 to 2.
    for (int32_t slot = 0; slot < kSlotsPerView; ++slot) Send(kMemSlot, slot);
    for (int32_t code : {kThirdOctBarView, kSpecGain, kSpecFloor, kBandRange}) Send(code);
}

void KVLSpecConfig::SendColorMessages() {
    for (int32_t i = 0; i < kColorsPerSet; ++i) Send(SpecConfigMsg::kColor, i);
}

void KVLSpecConfig::LoadDefaultColors(int32_t set) {
    // The built-in colours are kept as archive text; the FFT set reads its own, every other set
    // the third-octave one.
    const std::string& text = set == anaFFT ? GetDefaultFftColorArchive() : GetDefault3rdOctColorArchive();
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    // Reading into a fresh set and assigning at the end keeps the stored set whole until the read
    // has finished; the reader resizes it to SpecColors::kCount.
    ColorSet colors(kColorsPerSet);
    KVLSpecConfigArchivedColors(colors).ReadObject(archive, set == anaFFT ? "anaFFT_colors" : "ana3rdOct_colors");
    mSettings.colorSets[static_cast<size_t>(set)] = std::move(colors);
}

void KVLSpecConfig::LoadDefaultFftColors() { LoadDefaultColors(anaFFT); }

void KVLSpecConfig::LoadDefault3rdOctColors() { LoadDefaultColors(ana3rdOct); }

void KVLSpecConfig::ResetViewColors() {
    // Resets the current view's colours and announces them; the spectrogram has no colour set here
    // and gets both channel maps back to 2 instead.
    switch (GetSpectrumView()) {
        case anaFFT:
            LoadDefaultFftColors();
            SendColorMessages();
            break;
        case ana3rdOct:
            LoadDefault3rdOctColors();
            SendColorMessages();
            break;
        default:
            mSettings.spectrogramChannelColorMap = {2, 2};
            Send(SpecConfigMsg::kColorMap, 0);
            Send(SpecConfigMsg::kColorMap, 1);
            break;
    }
}

void KVLSpecConfig::ReadViewSettings(Serialization::Archive& a) {
    using namespace SpecConfigMsg;
    // The view is fixed once at the start; every key below is chosen by it.
    const int32_t view = GetSpectrumView();
    const auto v = static_cast<size_t>(view);
    const Settings before = Capture();
    Settings s = before;
    // Both name tables follow the enumeration order FFT, spectrogram, third octave, so v indexes
    // them directly.
    static const char* const kOptionNames[kViewCount] = {"anaFFT.specOptions", "anaSpectrogram.specOptions",
                                                         "ana3rdOct.specOptions"};
    s.options[v].ReadObject(a, kOptionNames[v]);
    // Only the FFT and third-octave views have memory slots and a store gate in the archive.
    if (view == anaFFT) {
        KVLSpecConfigArchivedMemSlots(s.memSlots[v]).ReadObject(a, "anaFFT.memory_slots");
        s.activeMemoryMap[v] = a.ReadIntOr("mSpecViewActiveMemoryMap[anaFFT]", s.activeMemoryMap[v]);
    } else if (view == ana3rdOct) {
        KVLSpecConfigArchivedMemSlots(s.memSlots[v]).ReadObject(a, "ana3rdOct.memory_slots");
        s.activeMemoryMap[v] = a.ReadIntOr("mSpecViewActiveMemoryMap[ana3rdOct]", s.activeMemoryMap[v]);
    }
    if (view == anaSpectrogram) ReadSpectrogramChannelColorMap(a, s.spectrogramChannelColorMap);
    if (view == anaFFT) KVLSpecConfigArchivedColors(s.colorSets[anaFFT]).ReadObject(a, "anaFFT_colors");
    if (view == ana3rdOct) {
        KVLSpecConfigArchivedColors(s.colorSets[ana3rdOct]).ReadObject(a, "ana3rdOct_colors");
        s.thirdOctBarView = a.ReadIntOr("mThirdOctBarView", s.thirdOctBarView);
    }
    if (view == anaSpectrogram) {
        s.specGain = ReadFloatOr(a, "mSpecGain", s.specGain);
        s.specFloor = ReadFloatOr(a, "mSpecFloor", s.specFloor);
    }
    static const char* const kRangeNames[kViewCount][2] = {
        {"mBandLevelRangesMap[anaFFT].first", "mBandLevelRangesMap[anaFFT].second"},
        {"mBandLevelRangesMap[anaSpectrogram].first", "mBandLevelRangesMap[anaSpectrogram].second"},
        {"mBandLevelRangesMap[ana3rdOct].first", "mBandLevelRangesMap[ana3rdOct].second"}};
    s.bandLevelRanges[v].first = a.ReadIntOr(kRangeNames[v][0], s.bandLevelRanges[v].first);
    s.bandLevelRanges[v].second = a.ReadIntOr(kRangeNames[v][1], s.bandLevelRanges[v].second);

    // Nothing below throws: validate, apply, announce.
    int32_t unchangedView = view;
    ValidateRead(s, before, unchangedView);
    Apply(std::move(s));
    // Neither the analysis state nor the view changed, so only the view's own settings are
    // announced.
    SendViewSettingsMessages(view);
}

bool KVLSpecConfig::ReadViewColors(Serialization::Archive& a) {
    const int32_t view = GetSpectrumView();
    // The spectrogram's colours are its two channel maps, read into a copy of the stored map.
    if (view == anaSpectrogram) {
        if (!a.HasAttribute("mSpectrogramChannelColorMap")) return false;
        try {
            Serialization::ArchiveSequence sequence(a, "mSpectrogramChannelColorMap");
            std::vector<int32_t> map = mSettings.spectrogramChannelColorMap;
            map.resize(2, 2);
            const int32_t size = sequence.GetSize();
            for (int32_t i = 0; i < 2 && i < size; ++i) {
                // Clamped here because this path skips ValidateRead: 20 becomes 15, an absent
                // entry 2.
                map[static_cast<size_t>(i)] = std::clamp(sequence.ReadIntAt(i, 2), 0, kColorMapCount - 1);
            }
            mSettings.spectrogramChannelColorMap = map;
        } catch (const std::exception&) {
            // A damaged entry keeps the current maps.
        }
        // Both map messages go out and true is returned even when the catch kept the old maps.
        Send(SpecConfigMsg::kColorMap, 0);
        Send(SpecConfigMsg::kColorMap, 1);
        return true;
    }
    const char* name = view == anaFFT ? "anaFFT_colors" : "ana3rdOct_colors";
    if (!a.HasAttribute(name)) return false;
    // Reading into a copy means an exception from ReadObject leaves the stored set untouched; it
    // is not caught here and reaches the caller.
    ColorSet colors = mSettings.colorSets[static_cast<size_t>(view)];
    KVLSpecConfigArchivedColors(colors).ReadObject(a, name);
    mSettings.colorSets[static_cast<size_t>(view)] = std::move(colors);
    // Sends all 22 colour messages after the set is replaced.
    SendColorMessages();
    return true;
}

// Names for the export; any code other than 1..3 reads NONE.
const char* KVLSpecConfig::GetWeightingName(int32_t weighting) {
    switch (weighting) {
        case 1: return "A-weighted";
        case 2: return "B-weighted";
        case 3: return "C-weighted";
        default: return "NONE";
    }
}

// Any code outside 0..3 reads N/A.
const char* KVLSpecConfig::GetWindowName(int32_t window) {
    switch (window) {
        case 0: return "Boxcar";
        case 1: return "Hanning";
        case 2: return "Blackman-Harris (4-term)";
        case 3: return "Flat Top";
        default: return "N/A";
    }
}
