#pragma once
// Level-meter configuration: six meter types (Log, Linear, K-20/RMS,
// K-14/RMS, K-12/RMS, Digital PPM), each with a complete preset of meter
// settings, and the index of the current type. Every change of the current
// type or of one setting of it is announced on the message class 'lmMn' with
// the code that names the setting.
//
// Threads: GUI thread (setters send synchronously in the caller's thread).
// The level service's audio side reads the current type's rmsWindow and lp20k
// every block, so the current type index and those two fields of every preset
// are atomics; everything else is read on the GUI thread only.
//
// Ranges: the current type is always 0..5 (SetMeterType clamps), every value set
// passes the setters' clamps and every value read from an archive stays within
// what the setters can reach, so the level range is never below 6 dB.
// Failure: reading an archive throws the archive's exceptions; nothing else throws.

#include <array>
#include <atomic>
#include <cstdint>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/SerializableColorSpec.h"
#include "framework/serialization/Serializable.h"

class PluginServices;

class KVLLevelMeterConfig : public MessagePublisher, public Serialization::Serializable {
public:
    static constexpr int32_t kMsgClass = FourCharCode("lmMn");
    static constexpr int32_t kTypeCount = 6;
    static constexpr int32_t kColorCount = 6;
    enum MeterType : int32_t { kLog = 0, kLinear = 1, kK20 = 2, kK14 = 3, kK12 = 4, kDigitalPPM = 5 };

    // One meter type's settings. Copy and assignment copy every field. The member values
    // below are what the meter-type presets share; each preset sets only its own on top.
    class MeterConfig : public Serialization::Serializable {
    public:
        MeterConfig() = default;
        MeterConfig(const MeterConfig& other);
        MeterConfig& operator=(const MeterConfig& other);

        const char* GetTypeName() const override { return "KVLLevelMeterConfig::MeterConfig"; }
        void Write(Serialization::Archive& archive) override;
        void Read(Serialization::Archive& archive) override;

        // Brings every field into the range its setter can reach (also NaN), so that
        // whatever the setters left comes back unchanged after a save and a read.
        void Sanitize();

        bool peakIsMain = true;
        bool integratedMeters = true;
        float zeroRef = 0.0f;
        std::array<float, 2> cautionLevel = {0.0f, 0.0f};  // 0 peak, 1 RMS
        std::array<float, 2> warningLevel = {0.0f, 0.0f};
        float maxLevel = 0.0f;
        float minLevel = -74.0f;
        float linStart = -20.0f;
        int32_t weighting = 0;
        float peakRiseTime = 0.0f;
        float peakFallTime = 40.0f;
        bool peakHold = true;
        float peakHoldTime = 3.0f;
        float peakHoldFallTime = 10.0f;
        bool enableOverIndicator = true;
        bool peakRMSParity = false;
        float deceleration = 0.0f;
        std::atomic<float> rmsWindow{0.05f};  // read by the audio side
        float rmsRiseTime = 0.15f;
        float rmsFallTime = 40.0f;
        bool rmsHold = true;
        float rmsHoldTime = 3.0f;
        float rmsHoldFallTime = 10.0f;
        bool peakLinearFall = false;
        bool rmsLinearFall = false;
        bool peakHoldLinearFall = false;
        bool rmsHoldLinearFall = false;
        std::atomic<bool> lp20k{false};  // read by the audio side
        bool showPeak = true;
        bool showRMS = true;
        std::array<HVWCanvas::SerializableColorSpec, kColorCount> colors{};
    };

    // services may be null (no messages then).
    explicit KVLLevelMeterConfig(PluginServices* services);
    ~KVLLevelMeterConfig() override;

    const char* GetTypeName() const override { return "KVLLevelMeterConfig"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // Clamps to 0..5; with notify sends 'mtyp'.
    void SetMeterType(int32_t type, bool notify);
    int32_t GetMeterType() const { return mMeterType.load(std::memory_order_acquire); }
    // The type step (+1 or -1) away from type, wrapping round the types, as
    // the panels' meter-type arrows step.
    static int32_t StepMeterType(int32_t type, int32_t step);
    static const char* GetMeterTypeName(int32_t type);
    static const char* GetMeterTypeArchiveName(int32_t type);
    bool IsKSystemMeter() const;

    // Getters of the current type's settings. Index arguments outside their
    // range read entry 0 (levels) or black (colours).
    bool GetPeakIsMain() const { return Current().peakIsMain; }
    bool GetIntegratedMeters() const { return Current().integratedMeters; }
    float GetZeroRef() const { return Current().zeroRef; }
    float GetCautionLevel(int32_t index) const { return Current().cautionLevel[LevelIndex(index)]; }
    float GetWarningLevel(int32_t index) const { return Current().warningLevel[LevelIndex(index)]; }
    float GetMaxLevel() const { return Current().maxLevel; }
    float GetMinLevel() const { return Current().minLevel; }
    float GetLevelRange() const { return Current().maxLevel - Current().minLevel; }
    float GetLinStart() const { return Current().linStart; }
    int32_t GetWeighting() const { return Current().weighting; }
    float GetPeakRiseTime() const { return Current().peakRiseTime; }
    float GetPeakFallTime() const { return Current().peakFallTime; }
    bool GetPeakHold() const { return Current().peakHold; }
    float GetPeakHoldTime() const { return Current().peakHoldTime; }
    float GetPeakHoldFallTime() const { return Current().peakHoldFallTime; }
    bool GetPeakRMSParity() const { return Current().peakRMSParity; }
    float GetDeceleration() const { return Current().deceleration; }
    // Any thread.
    float GetRmsWindow() const { return Current().rmsWindow.load(std::memory_order_relaxed); }
    float GetRmsRiseTime() const { return Current().rmsRiseTime; }
    float GetRmsFallTime() const { return Current().rmsFallTime; }
    bool GetRmsHold() const { return Current().rmsHold; }
    float GetRmsHoldTime() const { return Current().rmsHoldTime; }
    float GetRmsHoldFallTime() const { return Current().rmsHoldFallTime; }
    bool GetPeakLinearFall() const { return Current().peakLinearFall; }
    bool GetRmsLinearFall() const { return Current().rmsLinearFall; }
    bool GetPeakHoldLinearFall() const { return Current().peakHoldLinearFall; }
    bool GetRmsHoldLinearFall() const { return Current().rmsHoldLinearFall; }
    // Any thread.
    bool GetLp20k() const { return Current().lp20k.load(std::memory_order_relaxed); }
    // Any thread: the current type's RMS window (seconds) and 20 kHz low-pass, with one
    // look at the type (the level service reads both every block).
    struct RmsSettings {
        float window;
        bool lowPass20k;
    };
    RmsSettings GetRmsSettings() const {
        const MeterConfig& current = Current();
        return {current.rmsWindow.load(std::memory_order_relaxed), current.lp20k.load(std::memory_order_relaxed)};
    }
    bool GetShowPeak() const { return Current().showPeak; }
    bool GetShowRMS() const { return Current().showRMS; }
    HVWCanvas::ColorSpec GetColor(int32_t index) const;

    // Setters of the current type's settings: clamp, store, and with notify
    // send the setting's code.
    void SetPeakIsMain(bool value, bool notify);
    void SetIntegratedMeters(bool value, bool notify);
    void SetZeroRef(float value, bool notify);
    void SetCautionLevel(float value, int32_t column, bool notify);
    void SetWarningLevel(float value, int32_t column, bool notify);
    void SetMinLevel(float value, bool notify);
    void SetMaxLevel(float value, bool notify);
    void SetLinStart(float value, bool notify);
    void SetWeighting(int32_t value, bool notify);
    void SetPeakRiseTime(float value, bool notify);
    void SetPeakFallTime(float value, bool notify);
    void SetPeakHold(bool value, bool notify);
    void SetPeakHoldTime(float value, bool notify);
    void SetPeakHoldFallTime(float value, bool notify);
    void SetDeceleration(float value, bool notify);
    void SetPeakRMSParity(bool value, bool notify);
    void SetRmsWindow(float value, bool notify);
    void SetRmsRiseTime(float value, bool notify);
    void SetRmsFallTime(float value, bool notify);
    void SetRmsHold(bool value, bool notify);
    void SetRmsHoldTime(float value, bool notify);
    void SetRmsHoldFallTime(float value, bool notify);
    void SetLp20k(bool value, bool notify);
    void SetShowPeak(bool value, bool notify);
    void SetShowRMS(bool value, bool notify);
    // An index outside 0..5 is ignored (nothing stored, nothing sent).
    void SetMeterColor(int32_t index, const HVWCanvas::ColorSpec& color, bool notify);

    // The preset of a type 0..5 (for tests and the panels' previews).
    const MeterConfig& GetPreset(int32_t type) const { return mPresets[TypeIndex(type)]; }

private:
    static int32_t TypeIndex(int32_t type) { return type >= 0 && type < kTypeCount ? type : 0; }
    static int32_t LevelIndex(int32_t index) { return index == 1 ? 1 : 0; }
    const MeterConfig& Current() const { return mPresets[TypeIndex(GetMeterType())]; }
    MeterConfig& Current() { return mPresets[TypeIndex(GetMeterType())]; }
    void Notify(bool notify, const char (&code)[5], intptr_t b = 0);

    std::atomic<int32_t> mMeterType{0};
    std::array<MeterConfig, kTypeCount> mPresets;
};
