#pragma once
// Display settings of the phase scope (plot type, gain, density, decay,
// styles, colour, capture on/off), announced on the message class 'phMn'.
//
// Threads: GUI thread; the audio side reads GetPhaseScopeEnabled (an atomic)
// once per block. Ranges: the plot type is 0..2, density and decay 1..10 and
// the gain 0..25 dB, whether set or read from settings (the scope divides by
// 11 - density and keeps ten generations). Failure: the archive's exceptions
// on Read.

#include <array>
#include <atomic>
#include <cstdint>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/SerializableColorSpec.h"
#include "framework/serialization/Serializable.h"

class KVLPhaseConfig : public MessagePublisher,
                       public MessageSubscriber<KVLPhaseConfig>,
                       public Serialization::Serializable {
public:
    static constexpr int32_t kMsgClass = FourCharCode("phMn");
    enum PlotType : int32_t { kXY = 0, kXYCentered = 1, kPolar = 2 };

    // services may be null (no messages then).
    explicit KVLPhaseConfig(PluginServices* services);

    const char* GetTypeName() const override { return "KVLPhaseConfig"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    int32_t GetPlotType() const { return mPlotType; }
    bool GetAutoGain() const { return mAutoGain; }
    float GetGainDb() const { return mGainDb; }
    bool GetLowLevelGate() const { return mLowLevelGate; }
    int32_t GetXYPlotStyle() const { return mXYPlotStyle; }
    int32_t GetPolarPlotStyle() const { return mPolarPlotStyle; }
    int32_t GetPlotDensity() const { return mPlotDensity[mPlotType]; }
    int32_t GetPlotDecay() const { return mPlotDecay[mPlotType]; }
    HVWCanvas::ColorSpec GetPhaseColor() const { return mPhaseColor; }
    // Any thread.
    bool GetPhaseScopeEnabled() const { return mPhaseScopeEnabled.load(std::memory_order_relaxed); }

    // Values other than 0 and 1 select polar.
    void SetPlotType(int32_t type, bool notify);  // 'gain', 'dens', 'decy'
    void SetAutoGain(bool on, bool notify);       // 'agai'
    void SetGainDb(float dB, bool notify);        // 0..25, 'mgai'
    void SetLowLevelGate(bool on, bool notify);   // 'llgt'
    // Values other than 0 and 2 select bars.
    void SetPolarPlotStyle(int32_t style, bool notify);                  // 'ppSt'
    void SetPlotDensity(int32_t density, bool notify);                   // 1..10, current type, 'dens'
    void SetPlotDecay(int32_t decay, bool notify);                       // 1..10, current type, 'decy'
    void SetPhaseColor(const HVWCanvas::ColorSpec& color, bool notify);  // 'colr'
    void SetPhaseScopeEnabled(bool on, bool notify);                     // 'psEn'

private:
    void Notify(bool notify, const char (&code)[5]);

    int32_t mPlotType = kPolar;
    bool mAutoGain = true;
    float mGainDb = 0.0f;
    bool mLowLevelGate = true;
    int32_t mXYPlotStyle = 0;
    int32_t mPolarPlotStyle = 1;
    std::array<int32_t, 3> mPlotDensity = {6, 6, 8};
    std::array<int32_t, 3> mPlotDecay = {6, 6, 2};
    HVWCanvas::SerializableColorSpec mPhaseColor{HVWCanvas::ColorSpec{0, 65535, 0}};
    std::atomic<bool> mPhaseScopeEnabled{true};
};
