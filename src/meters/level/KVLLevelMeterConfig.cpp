/*
 * Keeps the level meter's settings as one preset for each of the meter types: a table of display
 * and archive names, clamp ranges, preset fill functions, and a MeterConfig that copies, archives
 * and sanitizes itself. The constructor fills every preset. Each setter clamps its value into the
 * preset that Current() returns and then may send a four-character message code. Write stores the
 * type name, the Log and Linear presets in full, and only the hold settings of the K-System
 * presets. Read takes those back, and each MeterConfig read is passed through Sanitize.
 */
#include "meters/level/KVLLevelMeterConfig.h"

#include <string>

#include "framework/serialization/Archive.h"

namespace {

// display is what GetMeterTypeName shows; archive is both the value stored under "mMeterType" and
// the key that type's preset is stored under.
struct TypeNames {
    const char* display;
    const char* archive;
};

// Indexed by the type constants (kLog, kLinear, kK20 to kK12, kDigitalPPM), so Write, Read and the
// name getters depend on this order.
constexpr TypeNames kTypeNames[KVLLevelMeterConfig::kTypeCount] = {
    {"Log", "mtrCustom"},       {"Linear", "mtrCustomLin"}, {"K-20/RMS", "mtrK20_RMS"},
    {"K-14/RMS", "mtrK14_RMS"}, {"K-12/RMS", "mtrK12_RMS"}, {"Digital PPM", "mtrBBCPPM"},
};

// Archive keys of the six colors, in the order of MeterConfig::colors and of the six entries each
// Fill function gives SetColors.
constexpr const char* kColorNames[KVLLevelMeterConfig::kColorCount] = {"clrNormal", "clrCaution",  "clrWarning",
                                                                       "clrOver",   "clrSubLevel", "clrSubHold"};

// Clamp that also brings NaN to the lower bound.
float Clamp(float v, float lo, float hi) {
    // NaN fails v >= lo and becomes lo: Clamp(NaN, 0.01, 1) is 0.01. A +inf is caught by the next
    // test and becomes hi.
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return v;
}

namespace range {
// Each pair is {lowest, highest}; the setters and Sanitize both clamp with the same pair.
constexpr float kZeroRef[] = {-40.0f, 0.0f};
constexpr float kMinLevel[] = {-144.0f, -6.0f};
// As far as the caution and warning setters can take these levels: a caution level
// one above the lowest min level, one below the highest warning level.
constexpr float kWarning[] = {kMinLevel[0] + 2.0f, 50.0f};
// With kMinLevel[0] = -144 and kWarning[1] = 50, a caution level runs from -143 to 49 and a
// warning level from -142 to 50.
constexpr float kCaution[] = {kMinLevel[0] + 1.0f, kWarning[1] - 1.0f};
constexpr float kMaxLevel[] = {0.0f, 20.0f};
constexpr float kLinStart[] = {-144.0f, 40.0f};
constexpr float kPeakRise[] = {0.0f, 1.0f};
constexpr float kPeakFall[] = {3.0f, 90.0f};
constexpr float kHoldTime[] = {-1.0f, 20.0f};
constexpr float kHoldFall[] = {0.1f, 90.0f};
constexpr float kDeceleration[] = {-1.0f, 1.0f};
constexpr float kRmsWindow[] = {0.01f, 1.0f};
constexpr float kRmsRise[] = {0.0f, 10.0f};
constexpr float kRmsFall[] = {0.1f, 90.0f};
}  // namespace range

// NaN lands on r[0], as Clamp does.
float In(float v, const float (&r)[2]) { return Clamp(v, r[0], r[1]); }

// The caution level of a column stays above the floor and below the warning level.
float CautionFor(float x, float minLevel, float warning) {
    // The floor is applied first and the ceiling last, so the ceiling wins when the two cross.
    // With minLevel -20 and warning -20, x = -30 is raised to -19 and then lowered to -21. A NaN x
    // takes the floor.
    if (!(x >= minLevel + 1.0f)) x = minLevel + 1.0f;
    if (x > warning - 1.0f) x = warning - 1.0f;
    return x;
}

// With caution -12, x = -20 becomes -11. The cap at 50 is applied last, so a caution level above
// 49 gives 50.
float WarningFor(float x, float caution) {
    if (!(x >= caution + 1.0f)) x = caution + 1.0f;
    if (x > range::kWarning[1]) x = range::kWarning[1];
    return x;
}

// No setter stores a level or time of -0 (the typed-number reader drops the sign), and one
// would be shown with its minus.
float WithoutMinusZero(float v) { return v == 0.0f ? 0.0f : v; }

// 0 none, 1 A, 2 B, 3 C; anything else is none, as the level service takes it.
int32_t WeightingIn(int32_t v) { return v >= 0 && v <= 3 ? v : 0; }

HVWCanvas::ColorSpec Rgb(uint16_t r, uint16_t g, uint16_t b) { return HVWCanvas::ColorSpec{r, g, b}; }

using MeterConfig = KVLLevelMeterConfig::MeterConfig;

// Fills all six color slots from the given specs, in kColorNames order.
void SetColors(MeterConfig& m, const HVWCanvas::ColorSpec (&colors)[6]) {
    for (int i = 0; i < 6; ++i) m.colors[i] = HVWCanvas::SerializableColorSpec(colors[i]);
}

// Every preset starts from a default MeterConfig (the member values in the header, which all
// presets share) and sets only what is its own.
void FillLog(MeterConfig& m) {
    m.integratedMeters = false;
    m.cautionLevel = {-12.0f, -12.0f};
    m.warningLevel = {-6.0f, -6.0f};
    m.maxLevel = 6.0f;
    m.peakLinearFall = true;
    m.rmsLinearFall = true;
    SetColors(m, {Rgb(0x0000, 0xFFFF, 0x0000), Rgb(0xFFFF, 0xFFFF, 0x0000), Rgb(0xFFFF, 0x0000, 0x0000),
                  Rgb(0xFFFF, 0x0000, 0x0000), Rgb(0x0000, 0xFFFF, 0xFFFF), Rgb(0x0000, 0xFFFF, 0xFFFF)});
}

// The K-20, K-14 and K-12 presets are filled the same way and differ only in zeroRef.
void FillKSystem(MeterConfig& m, float zeroRef) {
    m.peakIsMain = false;
    m.zeroRef = zeroRef;
    m.warningLevel = {4.0f, 4.0f};
    m.minLevel = -100.0f;
    m.peakFallTime = 3.0f;
    m.peakHoldTime = 10.0f;
    m.peakRMSParity = true;
    m.deceleration = 0.06f;
    m.rmsRiseTime = 0.6f;
    m.rmsFallTime = 500.0f / 3.0f;
    m.rmsHoldTime = 10.0f;
    m.peakLinearFall = true;
    m.peakHoldLinearFall = true;
    m.lp20k = true;
    SetColors(m, {Rgb(0x0000, 0xFFFF, 0x0000), Rgb(0xFFFF, 0xFFFF, 0x0000), Rgb(0xFFFF, 0x0000, 0x0000),
                  Rgb(0xFFFF, 0x0000, 0x0000), Rgb(0xFFFF, 0xFFFF, 0xFFFF), Rgb(0xFFFF, 0xFFFF, 0xFFFF)});
}

// This preset is never archived, so its values always come from here.
void FillDigitalPPM(MeterConfig& m) {
    m.warningLevel = {4.0f, 4.0f};
    m.minLevel = -70.0f;
    m.peakFallTime = 11.7f;
    m.rmsRiseTime = 0.6f;
    m.rmsFallTime = 0.6f;
    m.rmsHold = false;
    m.peakLinearFall = true;
    m.rmsLinearFall = true;
    m.peakHoldLinearFall = true;
    m.rmsHoldLinearFall = true;
    SetColors(m, {Rgb(0x4444, 0x8888, 0xFFFF), Rgb(0x4444, 0x8888, 0xFFFF), Rgb(0x4444, 0x8888, 0xFFFF),
                  Rgb(0xFFFF, 0x0000, 0x0000), Rgb(0xFFFF, 0xFFFF, 0xFFFF), Rgb(0xFFFF, 0xFFFF, 0xFFFF)});
}

// Archives only the hold settings of a K-System preset.
class KVLKSysMeterConfigMutableParamArchiveHelper : public Serialization::Serializable {
public:
    // Keeps a reference to the preset. Write and Read build the helper inside one loop step, so
    // the preset outlives it.
    explicit KVLKSysMeterConfigMutableParamArchiveHelper(MeterConfig& preset) : mPreset(preset) {}
    const char* GetTypeName() const override { return "KVLKSysMeterConfigMutableParamArchiveHelper"; }
    // Writes only the four hold fields. The rest of a K-System preset always comes from
    // FillKSystem.
    void Write(Serialization::Archive& a) override {
        a.WriteBool("peakHold", mPreset.peakHold);
        a.WriteFloat("peakHoldTime", mPreset.peakHoldTime);
        a.WriteBool("rmsHold", mPreset.rmsHold);
        a.WriteFloat("rmsHoldTime", mPreset.rmsHoldTime);
    }
    // A missing key keeps the current value. The two hold times are clamped as the setters clamp
    // them; no Sanitize follows, so nothing else is checked here.
    void Read(Serialization::Archive& a) override {
        mPreset.peakHold = a.ReadBoolOr("peakHold", mPreset.peakHold);
        mPreset.peakHoldTime =
            In(static_cast<float>(a.ReadFloatOr("peakHoldTime", mPreset.peakHoldTime)), range::kHoldTime);
        mPreset.rmsHold = a.ReadBoolOr("rmsHold", mPreset.rmsHold);
        mPreset.rmsHoldTime =
            In(static_cast<float>(a.ReadFloatOr("rmsHoldTime", mPreset.rmsHoldTime)), range::kHoldTime);
    }

private:
    MeterConfig& mPreset;
};

// The Digital PPM preset is never stored.
class KVLBBCPPMMeterConfigMutableParamArchiveHelper : public Serialization::Serializable {
public:
    // Write and Read add nothing of their own, so only the object under the Digital PPM key is
    // written.
    const char* GetTypeName() const override { return "KVLBBCPPMMeterConfigMutableParamArchiveHelper"; }
    void Write(Serialization::Archive&) override {}
    void Read(Serialization::Archive&) override {}
};

}  // namespace

// ---- MeterConfig ----

KVLLevelMeterConfig::MeterConfig::MeterConfig(const MeterConfig& other) : Serialization::Serializable(other) {
    *this = other;
}

// Copied field by field because rmsWindow and lp20k are std::atomic, which has no copy assignment.
// They go through load and store. The copy constructor relies on this method, so a new field must
// be added here as well as in Write and Read.
KVLLevelMeterConfig::MeterConfig& KVLLevelMeterConfig::MeterConfig::operator=(const MeterConfig& o) {
    if (this == &o) return *this;
    Serialization::Serializable::operator=(o);
    peakIsMain = o.peakIsMain;
    integratedMeters = o.integratedMeters;
    zeroRef = o.zeroRef;
    cautionLevel = o.cautionLevel;
    warningLevel = o.warningLevel;
    maxLevel = o.maxLevel;
    minLevel = o.minLevel;
    linStart = o.linStart;
    weighting = o.weighting;
    peakRiseTime = o.peakRiseTime;
    peakFallTime = o.peakFallTime;
    peakHold = o.peakHold;
    peakHoldTime = o.peakHoldTime;
    peakHoldFallTime = o.peakHoldFallTime;
    enableOverIndicator = o.enableOverIndicator;
    peakRMSParity = o.peakRMSParity;
    deceleration = o.deceleration;
    // Relaxed ordering is enough here because only the value is copied; no other memory is
    // published with it.
    rmsWindow.store(o.rmsWindow.load(std::memory_order_relaxed), std::memory_order_relaxed);
    rmsRiseTime = o.rmsRiseTime;
    rmsFallTime = o.rmsFallTime;
    rmsHold = o.rmsHold;
    rmsHoldTime = o.rmsHoldTime;
    rmsHoldFallTime = o.rmsHoldFallTime;
    peakLinearFall = o.peakLinearFall;
    rmsLinearFall = o.rmsLinearFall;
    peakHoldLinearFall = o.peakHoldLinearFall;
    rmsHoldLinearFall = o.rmsHoldLinearFall;
    lp20k.store(o.lp20k.load(std::memory_order_relaxed), std::memory_order_relaxed);
    showPeak = o.showPeak;
    showRMS = o.showRMS;
    colors = o.colors;
    return *this;
}

// Each key must match the one Read uses. Levels are stored per column as _peak (index 0) and _rms
// (index 1).
void KVLLevelMeterConfig::MeterConfig::Write(Serialization::Archive& a) {
    a.WriteBool("peakIsMain", peakIsMain);
    a.WriteBool("integratedMeters", integratedMeters);
    a.WriteFloat("zeroRef", zeroRef);
    a.WriteFloat("cautionLevel_peak", cautionLevel[0]);
    a.WriteFloat("cautionLevel_rms", cautionLevel[1]);
    a.WriteFloat("warningLevel_peak", warningLevel[0]);
    a.WriteFloat("warningLevel_rms", warningLevel[1]);
    a.WriteFloat("maxLevel", maxLevel);
    a.WriteFloat("minLevel", minLevel);
    a.WriteFloat("linStart", linStart);
    a.WriteInt("weighting", weighting);
    a.WriteFloat("peakRiseTime", peakRiseTime);
    a.WriteFloat("peakFallTime", peakFallTime);
    a.WriteBool("peakHold", peakHold);
    a.WriteFloat("peakHoldTime", peakHoldTime);
    a.WriteFloat("peakHoldFallTime", peakHoldFallTime);
    a.WriteBool("enableOverIndicator", enableOverIndicator);
    a.WriteBool("peakRMSParity", peakRMSParity);
    a.WriteFloat("deceleration", deceleration);
    a.WriteFloat("rmsWindow", rmsWindow.load(std::memory_order_relaxed));
    a.WriteFloat("rmsRiseTime", rmsRiseTime);
    a.WriteFloat("rmsFallTime", rmsFallTime);
    a.WriteBool("rmsHold", rmsHold);
    a.WriteFloat("rmsHoldTime", rmsHoldTime);
    a.WriteFloat("rmsHoldFallTime", rmsHoldFallTime);
    a.WriteBool("peakLinearFall", peakLinearFall);
    a.WriteBool("rmsLinearFall", rmsLinearFall);
    a.WriteBool("peakHoldLinearFall", peakHoldLinearFall);
    a.WriteBool("rmsHoldLinearFall", rmsHoldLinearFall);
    a.WriteBool("lp20k", lp20k.load(std::memory_order_relaxed));
    a.WriteBool("showPeak", showPeak);
    a.WriteBool("showRMS", showRMS);
    // Each color is written as a nested object under its kColorNames key.
    for (int i = 0; i < kColorCount; ++i) colors[i].WriteObject(a, kColorNames[i]);
}

// Each field falls back to its current value, so a key missing from an older archive keeps the
// preset's value. f narrows what ReadFloatOr returns to float.
void KVLLevelMeterConfig::MeterConfig::Read(Serialization::Archive& a) {
    auto f = [&a](const char* name, float current) { return static_cast<float>(a.ReadFloatOr(name, current)); };
    peakIsMain = a.ReadBoolOr("peakIsMain", peakIsMain);
    integratedMeters = a.ReadBoolOr("integratedMeters", integratedMeters);
    zeroRef = f("zeroRef", zeroRef);
    cautionLevel[0] = f("cautionLevel_peak", cautionLevel[0]);
    cautionLevel[1] = f("cautionLevel_rms", cautionLevel[1]);
    warningLevel[0] = f("warningLevel_peak", warningLevel[0]);
    warningLevel[1] = f("warningLevel_rms", warningLevel[1]);
    maxLevel = f("maxLevel", maxLevel);
    minLevel = f("minLevel", minLevel);
    linStart = f("linStart", linStart);
    weighting = a.ReadIntOr("weighting", weighting);
    peakRiseTime = f("peakRiseTime", peakRiseTime);
    peakFallTime = f("peakFallTime", peakFallTime);
    peakHold = a.ReadBoolOr("peakHold", peakHold);
    peakHoldTime = f("peakHoldTime", peakHoldTime);
    peakHoldFallTime = f("peakHoldFallTime", peakHoldFallTime);
    enableOverIndicator = a.ReadBoolOr("enableOverIndicator", enableOverIndicator);
    peakRMSParity = a.ReadBoolOr("peakRMSParity", peakRMSParity);
    deceleration = f("deceleration", deceleration);
    rmsWindow.store(f("rmsWindow", rmsWindow.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    rmsRiseTime = f("rmsRiseTime", rmsRiseTime);
    rmsFallTime = f("rmsFallTime", rmsFallTime);
    rmsHold = a.ReadBoolOr("rmsHold", rmsHold);
    rmsHoldTime = f("rmsHoldTime", rmsHoldTime);
    rmsHoldFallTime = f("rmsHoldFallTime", rmsHoldFallTime);
    peakLinearFall = a.ReadBoolOr("peakLinearFall", peakLinearFall);
    rmsLinearFall = a.ReadBoolOr("rmsLinearFall", rmsLinearFall);
    // A missing hold flag falls back to the matching flag just read.
    peakHoldLinearFall = a.ReadBoolOr("peakHoldLinearFall", peakLinearFall);
    rmsHoldLinearFall = a.ReadBoolOr("rmsHoldLinearFall", rmsLinearFall);
    lp20k.store(a.ReadBoolOr("lp20k", lp20k.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    showPeak = a.ReadBoolOr("showPeak", showPeak);
    showRMS = a.ReadBoolOr("showRMS", showRMS);
    for (int i = 0; i < kColorCount; ++i) colors[i].ReadObject(a, kColorNames[i]);
    // Last, so that every stored value that is out of range, NaN or -0 is brought back within the
    // setters' limits.
    Sanitize();
}

// WithoutMinusZero follows each clamp because a -0 passes the v >= lo test unchanged whenever lo
// <= 0.
void KVLLevelMeterConfig::MeterConfig::Sanitize() {
    zeroRef = WithoutMinusZero(In(zeroRef, range::kZeroRef));
    minLevel = WithoutMinusZero(In(minLevel, range::kMinLevel));
    maxLevel = WithoutMinusZero(In(maxLevel, range::kMaxLevel));
    linStart = WithoutMinusZero(In(linStart, range::kLinStart));
    weighting = WeightingIn(weighting);
    // The setters check a caution level against the min level only when the caution level
    // is set: a min level raised later leaves it below, and it is kept so. Re-applying the
    // setters' rules here would move such a level, and by rounding even a warning level
    // one above its caution level. So each level is only kept within what its setter can
    // reach, and only a pair no setter gives is put right. The caution setter leaves
    // caution <= warning - 1, the warning setter warning >= caution + 1; with rounding
    // either can hold without the other, so a pair is put right only when neither does,
    // and then as the caution setter would: the caution level moves to warning - 1.
    for (int c = 0; c < 2; ++c) {
        // Tested before the clamp: In would send a NaN warning level to the bottom of its range
        // (-142), but here it goes to the top (50).
        if (!(warningLevel[c] == warningLevel[c])) warningLevel[c] = range::kWarning[1];  // NaN
        warningLevel[c] = WithoutMinusZero(In(warningLevel[c], range::kWarning));
        cautionLevel[c] = WithoutMinusZero(In(cautionLevel[c], range::kCaution));
        // Example: warning 10 and caution 9.5. 9.5 <= 9 fails and 10 >= 10.5 fails, so the caution
        // level becomes 9. With caution 8.5 the first test holds and nothing moves.
        if (!(cautionLevel[c] <= warningLevel[c] - 1.0f) && !(warningLevel[c] >= cautionLevel[c] + 1.0f)) {
            cautionLevel[c] = warningLevel[c] - 1.0f;
        }
    }
    // The times whose range holds 0 can hold a -0 too.
    peakRiseTime = WithoutMinusZero(In(peakRiseTime, range::kPeakRise));
    peakFallTime = In(peakFallTime, range::kPeakFall);
    peakHoldTime = WithoutMinusZero(In(peakHoldTime, range::kHoldTime));
    peakHoldFallTime = In(peakHoldFallTime, range::kHoldFall);
    deceleration = WithoutMinusZero(In(deceleration, range::kDeceleration));
    // The atomic is read and written with relaxed order, as in the setter.
    rmsWindow.store(In(rmsWindow.load(std::memory_order_relaxed), range::kRmsWindow), std::memory_order_relaxed);
    rmsRiseTime = WithoutMinusZero(In(rmsRiseTime, range::kRmsRise));
    rmsFallTime = In(rmsFallTime, range::kRmsFall);
    rmsHoldTime = WithoutMinusZero(In(rmsHoldTime, range::kHoldTime));
    rmsHoldFallTime = In(rmsHoldFallTime, range::kHoldFall);
}

// ---- KVLLevelMeterConfig ----

KVLLevelMeterConfig::KVLLevelMeterConfig(PluginServices* services) : MessagePublisher(services) {
    // Linear is copied from Log after FillLog, so the two start identical. The three K presets
    // differ only in zeroRef.
    FillLog(mPresets[kLog]);
    mPresets[kLinear] = mPresets[kLog];
    FillKSystem(mPresets[kK20], -20.0f);
    FillKSystem(mPresets[kK14], -14.0f);
    FillKSystem(mPresets[kK12], -12.0f);
    FillDigitalPPM(mPresets[kDigitalPPM]);
    // Without services the class is never published, so Notify sends nothing.
    if (services != nullptr) Publish(kMsgClass);
}

KVLLevelMeterConfig::~KVLLevelMeterConfig() = default;

const char* KVLLevelMeterConfig::GetMeterTypeName(int32_t type) {
    // Any type outside the table gives "unknown".
    return type >= 0 && type < kTypeCount ? kTypeNames[type].display : "unknown";
}

const char* KVLLevelMeterConfig::GetMeterTypeArchiveName(int32_t type) {
    // Any type outside the table gives Log's archive name, the same name Read falls back to.
    return type >= 0 && type < kTypeCount ? kTypeNames[type].archive : kTypeNames[0].archive;
}

bool KVLLevelMeterConfig::IsKSystemMeter() const {
    const int32_t t = GetMeterType();
    return t == kK20 || t == kK14 || t == kK12;
}

void KVLLevelMeterConfig::Notify(bool notify, const char (&code)[5], intptr_t b) {
    // Sends only when the caller asks and the class is published. b carries the column or color
    // index where one applies.
    if (notify && IsPublished(kMsgClass)) SendMsg(kMsgClass, FourCharCode(code), b, 0);
}

// Wraps around the list of types: from the last type a step of 1 gives 0, and from 0 a step of -1
// gives kTypeCount - 1.
int32_t KVLLevelMeterConfig::StepMeterType(int32_t type, int32_t step) {
    int32_t next = type + step;
    if (next >= kTypeCount) next = 0;
    if (next < 0) next = kTypeCount - 1;
    return next;
}

void KVLLevelMeterConfig::SetMeterType(int32_t type, bool notify) {
    // Unlike StepMeterType, this clamps out-of-range types to the nearest end instead of wrapping
    // them.
    mMeterType.store(type < 0 ? 0 : type >= kTypeCount ? kTypeCount - 1 : type, std::memory_order_release);
    Notify(notify, "mtyp");
}

HVWCanvas::ColorSpec KVLLevelMeterConfig::GetColor(int32_t index) const {
    // An out-of-range index gives a default-constructed ColorSpec instead of reading outside
    // colors.
    if (index < 0 || index >= kColorCount) return HVWCanvas::ColorSpec{};
    return Current().colors[index];
}

void KVLLevelMeterConfig::SetPeakIsMain(bool v, bool n) {
    Current().peakIsMain = v;
    Notify(n, "pekM");
}
void KVLLevelMeterConfig::SetIntegratedMeters(bool v, bool n) {
    Current().integratedMeters = v;
    Notify(n, "intm");
}
void KVLLevelMeterConfig::SetZeroRef(float v, bool n) {
    Current().zeroRef = In(v, range::kZeroRef);
    Notify(n, "zref");
}

// The caution level is checked against the min level and the column's warning level as they are
// now. A min level changed later does not move it.
void KVLLevelMeterConfig::SetCautionLevel(float v, int32_t column, bool n) {
    MeterConfig& m = Current();
    const int32_t c = LevelIndex(column);
    m.cautionLevel[c] = CautionFor(v, m.minLevel, m.warningLevel[c]);
    Notify(n, "clev", column);
}

// Kept at least the column's caution level + 1 and at most 50. The message carries the column as
// given, not its level index.
void KVLLevelMeterConfig::SetWarningLevel(float v, int32_t column, bool n) {
    MeterConfig& m = Current();
    const int32_t c = LevelIndex(column);
    m.warningLevel[c] = WarningFor(v, m.cautionLevel[c]);
    Notify(n, "wlev", column);
}

void KVLLevelMeterConfig::SetMinLevel(float v, bool n) {
    Current().minLevel = In(v, range::kMinLevel);
    Notify(n, "mlev");
}
void KVLLevelMeterConfig::SetMaxLevel(float v, bool n) {
    Current().maxLevel = In(v, range::kMaxLevel);
    Notify(n, "mxLv");
}
void KVLLevelMeterConfig::SetLinStart(float v, bool n) {
    Current().linStart = In(v, range::kLinStart);
    Notify(n, "lnSt");
}
// Any value outside 0 to 3 is stored as 0.
void KVLLevelMeterConfig::SetWeighting(int32_t v, bool n) {
    Current().weighting = WeightingIn(v);
    Notify(n, "wegt");
}
void KVLLevelMeterConfig::SetPeakRiseTime(float v, bool n) {
    Current().peakRiseTime = In(v, range::kPeakRise);
    Notify(n, "pris");
}
void KVLLevelMeterConfig::SetPeakFallTime(float v, bool n) {
    Current().peakFallTime = In(v, range::kPeakFall);
    Notify(n, "pfal");
}
void KVLLevelMeterConfig::SetPeakHold(bool v, bool n) {
    Current().peakHold = v;
    Notify(n, "phol");
}
void KVLLevelMeterConfig::SetPeakHoldTime(float v, bool n) {
    Current().peakHoldTime = In(v, range::kHoldTime);
    Notify(n, "phTm");
}
void KVLLevelMeterConfig::SetPeakHoldFallTime(float v, bool n) {
    Current().peakHoldFallTime = In(v, range::kHoldFall);
    Notify(n, "phFt");
}
void KVLLevelMeterConfig::SetDeceleration(float v, bool n) {
    Current().deceleration = In(v, range::kDeceleration);
    Notify(n, "decl");
}
void KVLLevelMeterConfig::SetPeakRMSParity(bool v, bool n) {
    Current().peakRMSParity = v;
    Notify(n, "prpr");
}
void KVLLevelMeterConfig::SetRmsWindow(float v, bool n) {
    // Stored with a relaxed atomic store, like lp20k below.
    Current().rmsWindow.store(In(v, range::kRmsWindow), std::memory_order_relaxed);
    Notify(n, "rmsW");
}
void KVLLevelMeterConfig::SetRmsRiseTime(float v, bool n) {
    Current().rmsRiseTime = In(v, range::kRmsRise);
    Notify(n, "rris");
}
void KVLLevelMeterConfig::SetRmsFallTime(float v, bool n) {
    Current().rmsFallTime = In(v, range::kRmsFall);
    Notify(n, "rfal");
}
void KVLLevelMeterConfig::SetRmsHold(bool v, bool n) {
    Current().rmsHold = v;
    Notify(n, "rhol");
}
void KVLLevelMeterConfig::SetRmsHoldTime(float v, bool n) {
    Current().rmsHoldTime = In(v, range::kHoldTime);
    Notify(n, "rhTm");
}
void KVLLevelMeterConfig::SetRmsHoldFallTime(float v, bool n) {
    Current().rmsHoldFallTime = In(v, range::kHoldFall);
    Notify(n, "rhFt");
}
void KVLLevelMeterConfig::SetLp20k(bool v, bool n) {
    Current().lp20k.store(v, std::memory_order_relaxed);
    Notify(n, "20kL");
}
void KVLLevelMeterConfig::SetShowPeak(bool v, bool n) {
    Current().showPeak = v;
    Notify(n, "spek");
}
void KVLLevelMeterConfig::SetShowRMS(bool v, bool n) {
    Current().showRMS = v;
    Notify(n, "srms");
}

void KVLLevelMeterConfig::SetMeterColor(int32_t index, const HVWCanvas::ColorSpec& color, bool n) {
    // An out-of-range index is ignored and sends no message.
    if (index < 0 || index >= kColorCount) return;
    // Assigns only through the ColorSpec part of the stored SerializableColorSpec.
    static_cast<HVWCanvas::ColorSpec&>(Current().colors[index]) = color;
    Notify(n, "colr", index);
}

// The loop takes kK20 through kK12 as consecutive constants, which the type table's order also
// implies.
void KVLLevelMeterConfig::Write(Serialization::Archive& a) {
    a.WriteString("mMeterType", GetMeterTypeArchiveName(GetMeterType()));
    mPresets[kLog].WriteObject(a, kTypeNames[kLog].archive);
    mPresets[kLinear].WriteObject(a, kTypeNames[kLinear].archive);
    for (int32_t t = kK20; t <= kK12; ++t) {
        KVLKSysMeterConfigMutableParamArchiveHelper helper(mPresets[t]);
        // The helper writes only the hold settings, under the K preset's archive name.
        helper.WriteObject(a, kTypeNames[t].archive);
    }
    KVLBBCPPMMeterConfigMutableParamArchiveHelper ppm;
    ppm.WriteObject(a, kTypeNames[kDigitalPPM].archive);
}

void KVLLevelMeterConfig::Read(Serialization::Archive& a) {
    // A missing or unknown name leaves type at 0, so the meter falls back to Log.
    const std::string name = a.ReadStringOr("mMeterType", kTypeNames[kLog].archive);
    int32_t type = 0;
    for (int32_t t = 0; t < kTypeCount; ++t) {
        if (name == kTypeNames[t].archive) type = t;
    }
    mMeterType.store(type, std::memory_order_release);
    mPresets[kLog].ReadObject(a, kTypeNames[kLog].archive);
    mPresets[kLinear].ReadObject(a, kTypeNames[kLinear].archive);
    for (int32_t t = kK20; t <= kK12; ++t) {
        // K-System and Digital PPM objects are read only when their key is present, so a missing
        // key keeps the presets the constructor filled.
        if (!a.HasAttribute(kTypeNames[t].archive)) continue;
        KVLKSysMeterConfigMutableParamArchiveHelper helper(mPresets[t]);
        helper.ReadObject(a, kTypeNames[t].archive);
    }
    if (a.HasAttribute(kTypeNames[kDigitalPPM].archive)) {
        KVLBBCPPMMeterConfigMutableParamArchiveHelper ppm;
        ppm.ReadObject(a, kTypeNames[kDigitalPPM].archive);
    }
    // Always sent, even when the type is unchanged, so that listeners pick up the settings just
    // read.
    Notify(true, "mtyp");
}
