#pragma once
// Every user setting of the spectrum analysis: the current analyser view, the
// options of each view, three memory slots per view, the colour sets, the
// spectrogram's gain, floor and colour maps, the band-level ranges and the
// memory-store targets. Publishes the message class 'main' (SpecConfigMsg):
// each setter with notify true sends its code after the change.
//
// Threads: everything runs on the GUI thread, except that the audio side of the
// FFT and third-octave services reads IsAnalysisEnabled and GetSpectrumView,
// which are atomics.
// Ownership: owned by the general spectrum service; it owns all its members.
// Failure: setters clamp their values and ignore indexes out of range; a read
// from an archive either applies completely (values validated, then the
// republish sequence) or, when the archive throws, changes nothing and sends
// nothing.
#include "framework/controls/GenericControl.h"
#include "framework/core/MessagePublisher.h"
#include "framework/gui/SerializableColorSpec.h"
#include "framework/serialization/Serializable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class KVLSpecConfig : public MessagePublisher, public Serialization::Serializable {
public:
    enum View : int32_t { anaFFT = 0, anaSpectrogram = 1, ana3rdOct = 2 };
    static constexpr int32_t kViewCount = 3;
    static constexpr int32_t kSlotsPerView = 3;
    static constexpr int32_t kColorsPerSet = 22;
    static constexpr int32_t kColorMapCount = 16;
    static constexpr int32_t kDisplayFlagCount = 4;

    enum AnalysisChannel : int32_t { chLeft = 0, chRight = 1, chBoth = 2, chSum = 3 };
    enum SlotType : int32_t { dtInstant = 0, dtAverage = 1, dtPeakHold = 2 };

    struct SpectrumViewOptions : Serialization::Serializable {
        int32_t analysisChannel = 0;
        std::pair<float, float> levelRange{0.0f, 0.0f};
        bool freqZoom = false;
        std::pair<float, float> freqZoomRange{0.0f, 0.0f};
        float decayRateDbPerSec = 0.0f;
        bool peakHold = false;
        float peakHoldTime = 0.0f;
        float peakFallTime = 0.0f;
        bool instantaneous = false;
        float instantaneousDecayTime = 0.0f;
        bool showAverage = false;
        float averagingTime = 0.0f;
        int32_t specWeighting = 0;
        bool logScale = false;
        int32_t fftSize = 0;
        int32_t winType = 0;
        std::vector<int32_t> displayFlags;

        const char* GetTypeName() const override { return "KVLSpecConfig.SpectrumViewOptions"; }
        void Write(Serialization::Archive& archive) override;
        void Read(Serialization::Archive& archive) override;
    };

    struct MemSlotData : Serialization::Serializable {
        bool visible = false;
        int32_t type = dtInstant;
        int32_t bands = 0;
        int32_t fs = 0;
        int32_t winType = 0;
        int32_t specWeighting = 0;
        int32_t view = anaFFT;
        int32_t analysisChannel = chSum;
        std::vector<std::vector<float>> vec;

        bool HoldsCurve() const { return !vec.empty(); }
        const char* GetTypeName() const override { return "KVLSpecConfig.MemSlotData"; }
        void Write(Serialization::Archive& archive) override;
        // Refuses curve counts outside 0..2 before making any curve.
        void Read(Serialization::Archive& archive) override;
    };

    using ColorSet = std::vector<HVWCanvas::SerializableColorSpec>;

    // services: the plug-in instance's services (for the messaging server).
    // isMono: answers whether the core's I/O configuration is mono; may be empty.
    KVLSpecConfig(PluginServices* services, std::function<bool()> isMono);
    ~KVLSpecConfig() override;

    // Whole configuration.
    bool IsAnalysisEnabled() const { return mAnaEnabled.load(std::memory_order_relaxed); }
    int32_t GetSpectrumView() const { return mSpectrumView.load(std::memory_order_relaxed); }
    int32_t GetThirdOctBarView() const { return mSettings.thirdOctBarView; }
    float GetSpecGain() const { return mSettings.specGain; }
    float GetSpecFloor() const { return mSettings.specFloor; }
    int32_t GetSpectrogramChannelColor(int32_t channel) const;
    HVWCanvas::ColorSpec GetColor(int32_t set, int32_t index) const;
    // The memory slot (0..2) each kind of stored curve goes to; the panel's slot
    // selectors attach to these, so a read moves them with the value.
    CentralController& GetInstantSaveLocationController() { return mInstantSaveLocationController; }
    CentralController& GetPeakHoldSaveLocationController() { return mPeakHoldSaveLocationController; }
    CentralController& GetAverageSaveLocationController() { return mAverageSaveLocationController; }

    // Current view.
    int32_t GetAnalysisChannel() const;  // 0 in a mono configuration
    bool GetFreqZoom() const { return Current().freqZoom; }
    const std::pair<float, float>& GetFreqZoomRange() const { return Current().freqZoomRange; }
    bool GetPeakHold() const { return Current().peakHold; }
    float GetPeakHoldTime() const { return Current().peakHoldTime; }
    float GetPeakFallTime() const { return Current().peakFallTime; }
    bool GetInstantaneous() const { return Current().instantaneous; }
    float GetInstantaneousDecayTime() const { return Current().instantaneousDecayTime; }
    bool GetShowAverage() const { return Current().showAverage; }
    float GetAveragingTime() const { return Current().averagingTime; }
    int32_t GetSpecWeighting() const { return Current().specWeighting; }
    bool GetLogScale() const { return Current().logScale; }
    int32_t GetFftSize() const { return Current().fftSize; }
    int32_t GetWindowType() const { return Current().winType; }
    bool IsDisplayFlagSet(int32_t flag) const;
    int32_t GetAmplitudeScale() const { return mAmpScale[static_cast<size_t>(GetSpectrumView())]; }
    std::pair<int32_t, int32_t> GetBandLevelRange() const {
        return mSettings.bandLevelRanges[static_cast<size_t>(GetSpectrumView())];
    }
    // The band range of any view (clamped into 0..2), without switching the
    // current view, which the audio thread reads.
    std::pair<int32_t, int32_t> GetBandLevelRangeOf(int32_t view) const {
        return mSettings.bandLevelRanges[static_cast<size_t>(view < 0 ? 0 : view > 2 ? 2 : view)];
    }
    const MemSlotData& GetMemSlot(int32_t slot) const;
    bool IsMemSlotVisible(int32_t slot) const { return GetMemSlot(slot).visible; }
    const SpectrumViewOptions& GetViewOptions(int32_t view) const;

    // Setters (GUI thread); notify sends the code after the change.
    void SetSpectrumView(int32_t view, bool notify);  // clamped into 0..2
    void SetAnalysisChannel(int32_t channel, bool notify);
    void SetFreqZoom(bool on, bool notify);
    void SetFreqZoomRange(float min, float max, bool notify);
    void SetPeakHold(bool on, bool notify);
    void SetPeakHoldTime(float seconds, bool notify);
    void SetPeakFallTime(float seconds, bool notify);
    void SetInstantaneous(bool on, bool notify);
    void SetInstantaneousDecayTime(float seconds, bool notify);
    void SetShowAverage(bool on, bool notify);
    void SetAveragingTime(float seconds, bool notify);
    void SetSpecWeighting(int32_t weighting, bool notify);
    void SetLogScale(bool on, bool notify);
    void SetFftSize(int32_t size, bool notify);
    void SetWindowType(int32_t window, bool notify);
    void SetDisplayFlag(int32_t flag, bool on, bool notify);
    void SetAmpScale(int32_t scale, bool notify);
    void SetThirdOctBarView(int32_t style, bool notify);
    void SetSpecGain(float db, bool notify);
    void SetSpecFloor(float db, bool notify);
    void SetSpectrogramChannelColor(int32_t channel, int32_t map, bool notify);
    void SetColor(int32_t set, int32_t index, const HVWCanvas::ColorSpec& color, bool notify);
    void SetBandLevelRange(int32_t first, int32_t second, bool notify);
    void SetMemSlot(int32_t slot, const MemSlotData& data, bool notify);
    void ClearMemSlot(int32_t slot, bool notify);
    void SetMemSlotVisible(int32_t slot, bool on, bool notify);

    void RequestInstantMemorySave();
    void RequestAverageMemorySave();
    void RequestPeakHoldMemorySave();

    // Built-in colours (see SpecDefaultColors.h).
    void LoadDefaultFftColors();
    void LoadDefault3rdOctColors();
    void ResetViewColors();

    // Archive.
    const char* GetTypeName() const override { return "KVLSpecConfig"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;
    // Reads only the current view's part of a saved configuration (archive
    // positioned inside the configuration's object): its options, memory slots
    // and store gate, colours, bar view or spectrogram settings, band range.
    // All of it applies with its messages, or (when the archive throws)
    // nothing changes and nothing is sent.
    void ReadViewSettings(Serialization::Archive& archive);
    // Reads the current view's colours when the object holds them; false
    // (nothing changed) when it does not.
    bool ReadViewColors(Serialization::Archive& archive);

    // Names used by the spectrum export.
    static const char* GetWeightingName(int32_t weighting);
    static const char* GetWindowName(int32_t window);

    // The settings that a read replaces as a whole; the configuration keeps them in one.
    struct Settings {
        std::array<SpectrumViewOptions, kViewCount> options;
        std::array<std::vector<MemSlotData>, kViewCount> memSlots;
        std::array<int32_t, kViewCount> activeMemoryMap{};
        std::vector<int32_t> spectrogramChannelColorMap;
        std::vector<ColorSet> colorSets;
        int32_t thirdOctBarView = 0;
        float specGain = 0.0f;
        float specFloor = -100.0f;
        std::array<std::pair<int32_t, int32_t>, kViewCount> bandLevelRanges{};
    };

private:
    const SpectrumViewOptions& Current() const { return mSettings.options[static_cast<size_t>(GetSpectrumView())]; }
    SpectrumViewOptions& Current() { return mSettings.options[static_cast<size_t>(GetSpectrumView())]; }
    void Send(int32_t code, intptr_t b = 0);
    void SendColorMessages();
    // After a read: the messages of the current view's settings (a full read sends the
    // analysis state and the view before them).
    void SendViewSettingsMessages(int32_t view);
    void LoadDefaultColors(int32_t set);
    static void ValidateRead(Settings& s, const Settings& before, int32_t& view);
    Settings Capture() const { return mSettings; }
    void Apply(Settings&& s) { mSettings = std::move(s); }

    std::atomic<bool> mAnaEnabled{true};
    std::atomic<int32_t> mSpectrumView{anaFFT};
    Settings mSettings;
    std::array<int32_t, kViewCount> mAmpScale{};
    CentralController mInstantSaveLocationController;
    CentralController mPeakHoldSaveLocationController;
    CentralController mAverageSaveLocationController;
    std::function<bool()> mIsMono;
};
