/*
 * Holds the phase scope's display settings. Each setter clamps or maps its value, stores it and,
 * when asked, sends a four-character code on kMsgClass. Density and decay are kept per plot type
 * and indexed by the current mPlotType. Write and Read store the settings by name. Read clamps
 * what it reads the same way the setters do and then announces most settings.
 */
#include "meters/phase/KVLPhaseConfig.h"

#include <string>

#include "framework/serialization/Archive.h"

namespace {

// Indexed by plot type 0..2. These names are both the written mPlotType value and the key suffix,
// as in "mPlotDensity[typePolar]".
constexpr const char* kTypeNames[3] = {"typeXY", "typeXYCentered", "typePolar"};

int32_t PlotTypeOf(int32_t t) { return t == 0 || t == 1 ? t : 2; }
int32_t PolarStyleOf(int32_t s) { return s == 0 || s == 2 ? s : 1; }
int32_t InOneToTen(int32_t v) { return v < 1 ? 1 : v > 10 ? 10 : v; }
// The negated test also sends NaN to 0. For example, 30 becomes 25 and -3 becomes 0.
float GainOf(double dB) { return !(dB >= 0.0) ? 0.0f : dB > 25.0 ? 25.0f : static_cast<float>(dB); }

}  // namespace

KVLPhaseConfig::KVLPhaseConfig(PluginServices* services)
    : MessagePublisher(services), MessageSubscriber<KVLPhaseConfig>(services) {
    // Without services nothing is published, and Notify then sends nothing, because it checks
    // IsPublished.
    if (services != nullptr) Publish(kMsgClass);
}

void KVLPhaseConfig::Notify(bool notify, const char (&code)[5]) {
    if (notify && IsPublished(kMsgClass)) SendMsg(kMsgClass, FourCharCode(code), 0, 0);
}

// The getters for density and decay index by plot type, so changing the type also announces 'dens'
// and 'decy', along with 'gain'.
void KVLPhaseConfig::SetPlotType(int32_t type, bool notify) {
    mPlotType = PlotTypeOf(type);
    Notify(notify, "gain");
    Notify(notify, "dens");
    Notify(notify, "decy");
}

void KVLPhaseConfig::SetAutoGain(bool on, bool notify) {
    mAutoGain = on;
    Notify(notify, "agai");
}

void KVLPhaseConfig::SetGainDb(float dB, bool notify) {
    mGainDb = GainOf(dB);
    Notify(notify, "mgai");
}

void KVLPhaseConfig::SetLowLevelGate(bool on, bool notify) {
    mLowLevelGate = on;
    Notify(notify, "llgt");
}

void KVLPhaseConfig::SetPolarPlotStyle(int32_t style, bool notify) {
    mPolarPlotStyle = PolarStyleOf(style);
    Notify(notify, "ppSt");
}

void KVLPhaseConfig::SetPlotDensity(int32_t density, bool notify) {
    // This is safe to index, since the setter and Read keep mPlotType in 0..2.
    mPlotDensity[mPlotType] = InOneToTen(density);
    Notify(notify, "dens");
}

void KVLPhaseConfig::SetPlotDecay(int32_t decay, bool notify) {
    mPlotDecay[mPlotType] = InOneToTen(decay);
    Notify(notify, "decy");
}

void KVLPhaseConfig::SetPhaseColor(const HVWCanvas::ColorSpec& color, bool notify) {
    // Assigns only the ColorSpec base part of the serializable colour.
    static_cast<HVWCanvas::ColorSpec&>(mPhaseColor) = color;
    Notify(notify, "colr");
}

void KVLPhaseConfig::SetPhaseScopeEnabled(bool on, bool notify) {
    // The store is atomic, so the audio side can read the flag without a lock.
    mPhaseScopeEnabled.store(on, std::memory_order_relaxed);
    Notify(notify, "psEn");
}

void KVLPhaseConfig::Write(Serialization::Archive& a) {
    a.WriteString("mPlotType", kTypeNames[mPlotType]);
    a.WriteBool("mAutoGain", mAutoGain);
    a.WriteFloat("mGainDb", mGainDb);
    a.WriteBool("mLowLevelGate", mLowLevelGate);
    // An XY style of 1 writes "xysLines" and any other value writes "xysPoints". A polar style of
    // 0 writes points, 2 writes lines and anything else writes bars.
    a.WriteString("mXYPlotStyle", mXYPlotStyle == 1 ? "xysLines" : "xysPoints");
    a.WriteString("mPolarPlotStyle", mPolarPlotStyle == 0   ? "ppsPoints"
                                     : mPolarPlotStyle == 2 ? "ppsLines"
                                                            : "ppsBars");
    for (int32_t t = 0; t < 3; ++t) {
        const std::string suffix = std::string("[") + kTypeNames[t] + "]";
        a.WriteInt(("mPlotDensity" + suffix).c_str(), mPlotDensity[t]);
        a.WriteInt(("mPlotDecay" + suffix).c_str(), mPlotDecay[t]);
    }
    mPhaseColor.WriteObject(a, "mPhaseColor");
    a.WriteBool("mPhaseScopeEnabled", GetPhaseScopeEnabled());
}

void KVLPhaseConfig::Read(Serialization::Archive& a) {
    // A missing or unknown type reads as polar.
    const std::string type = a.ReadStringOr("mPlotType", "typePolar");
    mPlotType = type == "typeXY" ? 0 : type == "typeXYCentered" ? 1 : 2;
    // Missing entries fall back to true for auto gain and scope enabled, and to the current values
    // for gain, gate, density and decay.
    mAutoGain = a.ReadBoolOr("mAutoGain", true);
    mGainDb = GainOf(a.ReadFloatOr("mGainDb", mGainDb));
    mLowLevelGate = a.ReadBoolOr("mLowLevelGate", mLowLevelGate);
    // Any string other than "xysPoints" reads as style 1.
    mXYPlotStyle = a.ReadStringOr("mXYPlotStyle", "xysPoints") == "xysPoints" ? 0 : 1;
    const std::string polar = a.ReadStringOr("mPolarPlotStyle", "ppsBars");
    // A missing entry gives bars (1), but an unknown string gives points (0).
    mPolarPlotStyle = polar == "ppsBars" ? 1 : polar == "ppsLines" ? 2 : 0;
    for (int32_t t = 0; t < 3; ++t) {
        const std::string suffix = std::string("[") + kTypeNames[t] + "]";
        mPlotDensity[t] = InOneToTen(a.ReadIntOr(("mPlotDensity" + suffix).c_str(), mPlotDensity[t]));
        mPlotDecay[t] = InOneToTen(a.ReadIntOr(("mPlotDecay" + suffix).c_str(), mPlotDecay[t]));
    }
    // The colour is kept when the archive has none.
    if (a.HasAttribute("mPhaseColor")) mPhaseColor.ReadObject(a, "mPhaseColor");
    mPhaseScopeEnabled.store(a.ReadBoolOr("mPhaseScopeEnabled", true), std::memory_order_relaxed);
    // These are sent whether or not anything changed. 'llgt' and 'psEn' are not sent here.
    Notify(true, "agai");
    Notify(true, "mgai");
    Notify(true, "gain");
    Notify(true, "xySt");
    Notify(true, "ppSt");
    Notify(true, "dens");
    Notify(true, "decy");
    Notify(true, "colr");
}
