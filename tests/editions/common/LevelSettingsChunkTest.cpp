// What the level-meter editions' editors can set comes back as it was: every level-meter
// setting is moved through its setter to the ends of its range (the setters clamp), the
// core's chunk is handed to a fresh core, and the fresh core's chunk is the same bytes (but
// for the object ids every save numbers anew) and
// its configuration the same bits. The states worth the most are those where a setting
// the setters checked against another one is left behind when that other one moves (the
// caution level below a min level raised later).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "product/core/Kavrel.h"
#include "product/services/ServiceList.h"
#include "support/EditionHarness.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"

namespace {

using Config = KVLLevelMeterConfig;

// Far beyond every range: the setters bring these to the ends of theirs.
constexpr float kLow = -1e9f;
constexpr float kHigh = 1e9f;

struct Case {
    const char* name;
    std::function<void(Config&)> set;
};

// A float setting at both ends, one case each.
void AddEnds(std::vector<Case>& cases, const char* name, void (Config::*setter)(float, bool)) {
    cases.push_back({name, [setter](Config& c) { (c.*setter)(kLow, false); }});
    cases.push_back({name, [setter](Config& c) { (c.*setter)(kHigh, false); }});
}

// A bool setting away from its preset value.
void AddFlip(std::vector<Case>& cases, const char* name, bool (Config::*getter)() const,
             void (Config::*setter)(bool, bool)) {
    cases.push_back({name, [getter, setter](Config& c) { (c.*setter)(!(c.*getter)(), false); }});
}

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        // Typed into MIN LEVEL: the caution levels (-12) stay where they were.
        {"min level -6", [](Config& c) { c.SetMinLevel(-6.0f, false); }},
        {"caution and warning at their lowest, then min level raised",
         [](Config& c) {
             c.SetMinLevel(kLow, false);
             for (int32_t column : {0, 1}) {
                 c.SetCautionLevel(kLow, column, false);
                 c.SetWarningLevel(kLow, column, false);
             }
             c.SetMinLevel(kHigh, false);
         }},
        {"caution and warning at their highest",
         [](Config& c) {
             for (int32_t column : {0, 1}) {
                 c.SetWarningLevel(kHigh, column, false);
                 c.SetCautionLevel(kHigh, column, false);
             }
         }},
        {"caution up to the warning, then min level raised",
         [](Config& c) {
             c.SetCautionLevel(kHigh, 0, false);
             c.SetMinLevel(kHigh, false);
         }},
        {"linear type, min level -6",
         [](Config& c) {
             c.SetMeterType(Config::kLinear, false);
             c.SetMinLevel(-6.0f, false);
         }},
        {"K-20 hold times low",
         [](Config& c) {
             c.SetMeterType(Config::kK20, false);
             c.SetPeakHoldTime(kLow, false);
             c.SetRmsHoldTime(kLow, false);
         }},
        {"K-12 hold times high",
         [](Config& c) {
             c.SetMeterType(Config::kK12, false);
             c.SetPeakHoldTime(kHigh, false);
             c.SetRmsHoldTime(kHigh, false);
             c.SetPeakHold(false, false);
             c.SetRmsHold(false, false);
         }},
        {"weighting C", [](Config& c) { c.SetWeighting(3, false); }},
        {"colours",
         [](Config& c) {
             for (int32_t i = 0; i < Config::kColorCount; ++i) {
                 c.SetMeterColor(i, {static_cast<uint16_t>(i * 0x1111), 0xFFFF, 0}, false);
             }
         }},
    };
    for (int32_t column : {0, 1}) {
        cases.push_back({"caution", [column](Config& c) { c.SetCautionLevel(kLow, column, false); }});
        cases.push_back({"caution", [column](Config& c) { c.SetCautionLevel(kHigh, column, false); }});
        cases.push_back({"warning", [column](Config& c) { c.SetWarningLevel(kLow, column, false); }});
        cases.push_back({"warning", [column](Config& c) { c.SetWarningLevel(kHigh, column, false); }});
    }
    AddEnds(cases, "zero ref", &Config::SetZeroRef);
    AddEnds(cases, "min level", &Config::SetMinLevel);
    AddEnds(cases, "max level", &Config::SetMaxLevel);
    AddEnds(cases, "lin start", &Config::SetLinStart);
    AddEnds(cases, "peak rise", &Config::SetPeakRiseTime);
    AddEnds(cases, "peak fall", &Config::SetPeakFallTime);
    AddEnds(cases, "peak hold time", &Config::SetPeakHoldTime);
    AddEnds(cases, "peak hold fall", &Config::SetPeakHoldFallTime);
    AddEnds(cases, "deceleration", &Config::SetDeceleration);
    AddEnds(cases, "rms window", &Config::SetRmsWindow);
    AddEnds(cases, "rms rise", &Config::SetRmsRiseTime);
    AddEnds(cases, "rms fall", &Config::SetRmsFallTime);
    AddEnds(cases, "rms hold time", &Config::SetRmsHoldTime);
    AddEnds(cases, "rms hold fall", &Config::SetRmsHoldFallTime);
    AddFlip(cases, "peak is main", &Config::GetPeakIsMain, &Config::SetPeakIsMain);
    AddFlip(cases, "integrated meters", &Config::GetIntegratedMeters, &Config::SetIntegratedMeters);
    AddFlip(cases, "peak hold", &Config::GetPeakHold, &Config::SetPeakHold);
    AddFlip(cases, "peak RMS parity", &Config::GetPeakRMSParity, &Config::SetPeakRMSParity);
    AddFlip(cases, "rms hold", &Config::GetRmsHold, &Config::SetRmsHold);
    AddFlip(cases, "20 kHz low-pass", &Config::GetLp20k, &Config::SetLp20k);
    AddFlip(cases, "show peak", &Config::GetShowPeak, &Config::SetShowPeak);
    AddFlip(cases, "show RMS", &Config::GetShowRMS, &Config::SetShowRMS);
    return cases;
}

// Every save numbers its objects anew; the rest of a chunk is its bytes.
std::string WithoutObjectIds(const std::string& chunk) {
    return std::regex_replace(chunk, std::regex("id=\"[0-9]+\""), "id=\"ID\"");
}

// Every setting of every meter type, numbers by their bits.
std::vector<uint32_t> Fields(const Config& config) {
    std::vector<uint32_t> out{static_cast<uint32_t>(config.GetMeterType())};
    const auto f = [&out](float v) { out.push_back(std::bit_cast<uint32_t>(v)); };
    for (int32_t t = 0; t < Config::kTypeCount; ++t) {
        const Config::MeterConfig& m = config.GetPreset(t);
        for (bool b : {m.peakIsMain, m.integratedMeters, m.peakHold, m.enableOverIndicator, m.peakRMSParity, m.rmsHold,
                       m.peakLinearFall, m.rmsLinearFall, m.peakHoldLinearFall, m.rmsHoldLinearFall, m.lp20k.load(),
                       m.showPeak, m.showRMS}) {
            out.push_back(b);
        }
        for (float v :
             {m.zeroRef, m.cautionLevel[0], m.cautionLevel[1], m.warningLevel[0], m.warningLevel[1], m.maxLevel,
              m.minLevel, m.linStart, m.peakRiseTime, m.peakFallTime, m.peakHoldTime, m.peakHoldFallTime,
              m.deceleration, m.rmsWindow.load(), m.rmsRiseTime, m.rmsFallTime, m.rmsHoldTime, m.rmsHoldFallTime}) {
            f(v);
        }
        out.push_back(static_cast<uint32_t>(m.weighting));
        for (const HVWCanvas::ColorSpec& c : m.colors) {
            out.insert(out.end(), {c.red, c.green, c.blue});
        }
    }
    return out;
}

class LevelSettingsChunk : public ::testing::TestWithParam<Edition> {
protected:
    std::unique_ptr<Kavrel> NewCore() {
        return std::unique_ptr<Kavrel>(
            dynamic_cast<Kavrel*>(GetEditionCoreFactory(GetParam())(&mPlatform, IOConfig{2, 2})));
    }
    static Config& ConfigOf(Kavrel& core) {
        return *core.GetServiceList()->GetService<KavrelLevelService>()->GetConfig();
    }
    static std::string Chunk(Kavrel& core) {
        void* data = nullptr;
        const int32_t size = core.GetChunk(&data, true);
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }

    ErrorRecorder mErrors;
    EditionInstalls mInstalls{GetParam()};
    FakePluginPlatform mPlatform;
};

TEST_P(LevelSettingsChunk, EverySettingTheSettersAllowComesBackBitForBit) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Kavrel> source = NewCore();
        c.set(ConfigOf(*source));
        const std::string chunk = Chunk(*source);
        ASSERT_FALSE(chunk.empty());

        std::unique_ptr<Kavrel> fresh = NewCore();
        ASSERT_TRUE(fresh->SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
        EXPECT_EQ(Fields(ConfigOf(*fresh)), Fields(ConfigOf(*source)));
        EXPECT_EQ(WithoutObjectIds(Chunk(*fresh)), WithoutObjectIds(chunk));
    }
    EXPECT_TRUE(mErrors.mErrors.empty());
}

// The level settings a Log or Linear preset stores, and the times whose range holds 0, by
// their names in a chunk.
std::map<std::string, uint32_t> LevelBits(const Config::MeterConfig& m) {
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return {{"zeroRef", bits(m.zeroRef)},
            {"cautionLevel_peak", bits(m.cautionLevel[0])},
            {"cautionLevel_rms", bits(m.cautionLevel[1])},
            {"warningLevel_peak", bits(m.warningLevel[0])},
            {"warningLevel_rms", bits(m.warningLevel[1])},
            {"maxLevel", bits(m.maxLevel)},
            {"minLevel", bits(m.minLevel)},
            {"linStart", bits(m.linStart)},
            {"peakRiseTime", bits(m.peakRiseTime)},
            {"peakHoldTime", bits(m.peakHoldTime)},
            {"deceleration", bits(m.deceleration)},
            {"rmsRiseTime", bits(m.rmsRiseTime)},
            {"rmsHoldTime", bits(m.rmsHoldTime)}};
}

// Puts value, written as a save writes a float, in place of every float attribute name
// holds in chunk; false when there is none.
bool StoreFloat(std::string& chunk, const std::string& name, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.16f", static_cast<double>(value));
    const std::string open = "<att name=\"" + name + "\" type=\"f\">";
    bool found = false;
    for (size_t at = chunk.find(open); at != std::string::npos; at = chunk.find(open, at)) {
        at += open.size();
        chunk.replace(at, chunk.find('<', at) - at, text);
        found = true;
    }
    return found;
}

// A chunk written by hand or by another program can hold what no setter gives: a caution
// level less than 1 dB below its warning level, or a -0. Reading puts right only those,
// as the setters would have, and keeps every pair the setters give, also those that 1 dB
// apart are so in only one direction because of rounding.
TEST_P(LevelSettingsChunk, ALevelNoSetterGivesIsPutRightOnReading) {
    using Levels = std::vector<std::pair<std::string, float>>;
    struct Damage {
        const char* name;
        Levels stored;  // in both stored presets, in place of what the chunk held
        Levels read;    // what the configuration then holds; every other level as saved
    };
    const std::vector<Damage> damages = {
        {"caution half a dB below the warning",
         {{"cautionLevel_peak", -6.5f}, {"warningLevel_peak", -6.0f}},
         {{"cautionLevel_peak", -7.0f}, {"warningLevel_peak", -6.0f}}},
        {"caution a tenth of a dB below the warning",
         {{"cautionLevel_rms", -100.0f}, {"warningLevel_rms", -99.9f}},
         {{"cautionLevel_rms", -99.9f - 1.0f}, {"warningLevel_rms", -99.9f}}},
        {"caution at the warning",
         {{"cautionLevel_peak", 3.0f}, {"warningLevel_peak", 3.0f}},
         {{"cautionLevel_peak", 2.0f}, {"warningLevel_peak", 3.0f}}},
        {"caution above the warning",
         {{"cautionLevel_rms", 10.0f}, {"warningLevel_rms", -20.0f}},
         {{"cautionLevel_rms", -21.0f}, {"warningLevel_rms", -20.0f}}},
        {"-0 caution", {{"cautionLevel_peak", -0.0f}, {"warningLevel_peak", 6.0f}}, {{"cautionLevel_peak", 0.0f}}},
        {"-0 warning", {{"warningLevel_rms", -0.0f}}, {{"warningLevel_rms", 0.0f}}},
        {"-0 zero ref", {{"zeroRef", -0.0f}}, {{"zeroRef", 0.0f}}},
        {"-0 max level", {{"maxLevel", -0.0f}}, {{"maxLevel", 0.0f}}},
        {"-0 min level, above its range", {{"minLevel", -0.0f}}, {{"minLevel", -6.0f}}},
        {"-0 lin start", {{"linStart", -0.0f}}, {{"linStart", 0.0f}}},
        {"-0 deceleration", {{"deceleration", -0.0f}}, {{"deceleration", 0.0f}}},
        {"-0 peak rise time", {{"peakRiseTime", -0.0f}}, {{"peakRiseTime", 0.0f}}},
        {"-0 rms rise time", {{"rmsRiseTime", -0.0f}}, {{"rmsRiseTime", 0.0f}}},
        {"-0 hold times",
         {{"peakHoldTime", -0.0f}, {"rmsHoldTime", -0.0f}},
         {{"peakHoldTime", 0.0f}, {"rmsHoldTime", 0.0f}}},
        // Pairs the setters give, which come back as they were.
        {"caution 1 dB below the warning", {{"cautionLevel_peak", -7.0f}}, {}},
        {"caution far below the warning", {{"cautionLevel_peak", -143.0f}, {"warningLevel_peak", 50.0f}}, {}},
        // Caution set up to a warning of -0.3: only warning - 1 reaches the caution.
        {"caution rounded up to warning - 1", {{"cautionLevel_rms", -0.3f - 1.0f}, {"warningLevel_rms", -0.3f}}, {}},
        // Warning set down to a caution of -0.1: only caution + 1 reaches the warning.
        {"warning rounded down to caution + 1",
         {{"cautionLevel_peak", -0.1f}, {"warningLevel_peak", -0.1f + 1.0f}},
         {}},
        {"levels at 0", {{"zeroRef", 0.0f}, {"maxLevel", 0.0f}, {"linStart", 0.0f}, {"warningLevel_rms", 0.0f}}, {}},
        {"times at 0 and below",
         {{"peakRiseTime", 0.0f}, {"rmsRiseTime", 0.0f}, {"deceleration", -0.5f}, {"peakHoldTime", -1.0f}},
         {}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<Kavrel> source = NewCore();
        std::string chunk = Chunk(*source);
        std::map<std::string, uint32_t> want = LevelBits(ConfigOf(*source).GetPreset(Config::kLog));
        for (const auto& [name, value] : d.stored) {
            ASSERT_TRUE(StoreFloat(chunk, name, value)) << name;
            want[name] = std::bit_cast<uint32_t>(value);
        }
        for (const auto& [name, value] : d.read) want[name] = std::bit_cast<uint32_t>(value);

        std::unique_ptr<Kavrel> fresh = NewCore();
        ASSERT_TRUE(fresh->SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
        for (int32_t type : {Config::kLog, Config::kLinear}) {
            EXPECT_EQ(LevelBits(ConfigOf(*fresh).GetPreset(type)), want) << Config::GetMeterTypeName(type);
        }
    }
    EXPECT_TRUE(mErrors.mErrors.empty());
}

// The editions whose services hold a level-meter configuration.
INSTANTIATE_TEST_SUITE_P(Editions, LevelSettingsChunk,
                         ::testing::Values(Edition::LevelMeter, Edition::HorzLevelMeter, Edition::Multimeter),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                             return std::string(GetEditionInfo(info.param).enumeratorName);
                         });

}  // namespace
