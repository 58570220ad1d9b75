/*
 * Holds the clip and hidden-clip definition as separate atomics. Each setter clamps its value,
 * stores thresholds as linear gain, and sends its four-character code on kMsgClass when notify is
 * set and the class is published. Read restores every value through the same clamps, keeping the
 * current value when a numeric key is missing, and then announces all five codes. GetDefinition
 * loads the five atomics one by one, not as a single snapshot.
 */
#include "meters/clip/KVLClipStatsConfig.h"

#include <cmath>
#include <string>

#include "framework/serialization/Archive.h"

namespace {

// Setter ranges; the dB bounds are also converted to linear to clamp thresholds read from
// settings.
constexpr int32_t kHiddenRunMin = 3, kHiddenRunMax = 9999;
constexpr float kHiddenDbMin = -20.0f, kHiddenDbMax = 0.0f;
constexpr int32_t kSampleLenMin = 1, kSampleLenMax = 99;
constexpr float kThresholdDbMin = -60.0f, kThresholdDbMax = 12.0f;

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
// !(v >= lo) sends NaN to the lower bound as well as values below it.
float ClampDb(float v, float lo, float hi) { return !(v >= lo) ? lo : v > hi ? hi : v; }
// 10^(dB/20): 0 dB gives 1.0, -20 dB gives 0.1 and +12 dB about 3.98.
float DbToLinear(float dB) { return static_cast<float>(std::pow(10.0, dB * 0.05)); }
// Below 1e-6 (-120 dB) this returns -1000 instead of taking the log of zero, which would give
// minus infinity.
float LinearToDbFloor(float x) { return x < 1e-6f ? -1000.0f : static_cast<float>(20.0 * std::log10(x)); }

// A linear threshold from settings, kept within the dB range of its setter.
float ClampLinear(double x, float dbMin, float dbMax) {
    const float lo = DbToLinear(dbMin);
    const float hi = DbToLinear(dbMax);
    // For the hidden range this clamps to 0.1..1.0, so a stored 1.5 reads back as 1.0 and NaN as
    // 0.1.
    if (!(x >= lo)) return lo;
    if (x > hi) return hi;
    return static_cast<float>(x);
}

}  // namespace

KVLClipStatsConfig::KVLClipStatsConfig(PluginServices* services)
    : MessagePublisher(services), MessageSubscriber<KVLClipStatsConfig>(services) {
    // Replaces the member's 0.0 with -3 dB (about 0.708), which lies within the -20..0 range.
    mHiddenClipLevelThreshold.store(DbToLinear(-3.0f), std::memory_order_relaxed);
    // Without services nothing is published, so Notify never sends.
    if (services != nullptr) Publish(kMsgClass);
}

float KVLClipStatsConfig::GetHiddenClipLevelThresholdDb() const {
    return LinearToDbFloor(GetHiddenClipLevelThreshold());
}
float KVLClipStatsConfig::GetClipDefThresholdDb() const { return LinearToDbFloor(GetClipDefThreshold()); }

void KVLClipStatsConfig::Notify(bool notify, const char (&code)[5]) {
    if (notify && IsPublished(kMsgClass)) SendMsg(kMsgClass, FourCharCode(code), 0, 0);
}

void KVLClipStatsConfig::SetHiddenClipSampleRunLength(int32_t length, bool notify) {
    // A length of 2 is stored as 3, and 20000 as 9999.
    mHiddenClipSampleRunLength.store(ClampInt(length, kHiddenRunMin, kHiddenRunMax), std::memory_order_relaxed);
    Notify(notify, "hcrl");
}

void KVLClipStatsConfig::SetHiddenClipLevelThresholdDb(float dB, bool notify) {
    mHiddenClipLevelThreshold.store(DbToLinear(ClampDb(dB, kHiddenDbMin, kHiddenDbMax)), std::memory_order_relaxed);
    Notify(notify, "hclt");
}

void KVLClipStatsConfig::SetClipDefSampleLen(int32_t length, bool notify) {
    mClipDefSampleLen.store(ClampInt(length, kSampleLenMin, kSampleLenMax), std::memory_order_relaxed);
    Notify(notify, "hcds");
}

void KVLClipStatsConfig::SetClipDefThresholdDb(float dB, bool notify) {
    mClipDefThreshold.store(DbToLinear(ClampDb(dB, kThresholdDbMin, kThresholdDbMax)), std::memory_order_relaxed);
    Notify(notify, "hcdt");
}

void KVLClipStatsConfig::SetClipDefThresholdLogic(int32_t logic, bool notify) {
    // Any nonzero logic is stored as 1.
    mClipDefThresholdLogic.store(logic == 0 ? 0 : 1, std::memory_order_relaxed);
    Notify(notify, "hcdL");
}

void KVLClipStatsConfig::Write(Serialization::Archive& a) {
    a.WriteInt("mHiddenClipSampleRunLength", GetHiddenClipSampleRunLength());
    a.WriteFloat("mHiddenClipLevelThreshold", GetHiddenClipLevelThreshold());
    a.WriteInt("mClipDefSampleLen", GetClipDefSampleLen());
    a.WriteFloat("mClipDefThreshold", GetClipDefThreshold());
    // Logic 1 is written as "logAtOrAbove" and 0 as "logAbove".
    a.WriteString("mClipDefThresholdLogic", GetClipDefThresholdLogic() == 1 ? "logAtOrAbove" : "logAbove");
}

void KVLClipStatsConfig::Read(Serialization::Archive& a) {
    // Each Or-default is the current value, so a missing numeric key leaves that setting
    // unchanged.
    mHiddenClipSampleRunLength.store(ClampInt(a.ReadIntOr("mHiddenClipSampleRunLength", GetHiddenClipSampleRunLength()),
                                              kHiddenRunMin, kHiddenRunMax),
                                     std::memory_order_relaxed);
    mHiddenClipLevelThreshold.store(
        ClampLinear(a.ReadFloatOr("mHiddenClipLevelThreshold", GetHiddenClipLevelThreshold()), kHiddenDbMin,
                    kHiddenDbMax),
        std::memory_order_relaxed);
    mClipDefSampleLen.store(
        ClampInt(a.ReadIntOr("mClipDefSampleLen", GetClipDefSampleLen()), kSampleLenMin, kSampleLenMax),
        std::memory_order_relaxed);
    mClipDefThreshold.store(
        ClampLinear(a.ReadFloatOr("mClipDefThreshold", GetClipDefThreshold()), kThresholdDbMin, kThresholdDbMax),
        std::memory_order_relaxed);
    // A missing key yields "logAbove" (0), unlike the numeric settings. Any other string,
    // including an unknown one, yields 1.
    const std::string logic = a.ReadStringOr("mClipDefThresholdLogic", "logAbove");
    mClipDefThresholdLogic.store(logic == "logAbove" ? 0 : 1, std::memory_order_relaxed);
    // All five codes are sent only after every value is stored, so a subscriber reading any
    // setting sees the complete restored state.
    Notify(true, "hcrl");
    Notify(true, "hclt");
    Notify(true, "hcds");
    Notify(true, "hcdt");
    Notify(true, "hcdL");
}
