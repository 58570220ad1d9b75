// Every field that takes typed text, in every edition, reads it by one rule: the same
// typed inputs give the same results. A table of inputs runs through each field; an
// input that the rule reads as a number must leave the setting as its plain spelling
// does, one that gives no finite number must leave the setting as it was, and the
// settings two editions share must end alike.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../clip_statistics/ClipStatisticsHarness.h"
#include "../level_meter/LevelMeterHarness.h"
#include "../multimeter/MultimeterHarness.h"
#include "../spectrum_analyzer/SpecAnalyzerHarness.h"
#include "editions/level_meter/KavrelVerticalMeterFrame.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"

namespace {

// One field: how to type into it and read back the setting it changes (as a float), the
// setting's name when two editions share it, and whether it reads an SI prefix.
struct TypedField {
    std::string name;
    std::function<void(const std::string&)> type;
    std::function<float()> read;
    bool siPrefix = false;
    std::string shared;
};

struct Input {
    const char* typed;
    const char* plain;  // the same number spelled plainly, or null: refused, nothing changes
};

// Text without a number reads as 0 (0.01 where an SI prefix is read); the plain
// spelling of that is given per field.
constexpr const char* kNoNumber = "";
constexpr Input kInputs[] = {
    {"2,5", "2.5"},   {" 2.5 x", "2.5"}, {"-3,25", "-3.25"}, {"abc", kNoNumber}, {"7,9", "7.9"},
    {"nan", nullptr}, {"-inf", nullptr}, {"+NaN", nullptr},  {"1e39", nullptr},  {"-1e39", nullptr},
};

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs the table through a field from a seed value; returns the setting after each input.
std::vector<uint32_t> RunTable(const TypedField& field) {
    std::vector<uint32_t> results;
    for (const Input& input : kInputs) {
        SCOPED_TRACE(testing::Message() << field.name << " '" << input.typed << "'");
        field.type("1");
        const float before = field.read();
        field.type(input.typed);
        const float got = field.read();
        results.push_back(Bits(got));
        if (input.plain == nullptr) {
            EXPECT_EQ(Bits(got), Bits(before)) << "refused text changed the setting";
            continue;
        }
        const std::string plain = input.plain == kNoNumber ? (field.siPrefix ? "0.01" : "0") : input.plain;
        field.type("1");
        field.type(plain);
        EXPECT_EQ(Bits(got), Bits(field.read())) << "differs from '" << plain << "'";
    }
    return results;
}

// One editor is open at a time: each edition's harness lives for its own fields.
// The level meter's typed fields by text frame id, each with the value it sets.
std::map<int, std::function<float()>> LevelFieldReaders(KVLLevelMeterConfig& level) {
    return {
        {3, [&] { return level.GetZeroRef(); }},           {4, [&] { return level.GetCautionLevel(0); }},
        {5, [&] { return level.GetCautionLevel(1); }},     {6, [&] { return level.GetWarningLevel(0); }},
        {7, [&] { return level.GetWarningLevel(1); }},     {8, [&] { return level.GetMinLevel(); }},
        {9, [&] { return level.GetMaxLevel(); }},          {10, [&] { return level.GetPeakRiseTime(); }},
        {11, [&] { return level.GetPeakFallTime(); }},     {12, [&] { return level.GetRmsRiseTime(); }},
        {13, [&] { return level.GetRmsFallTime(); }},      {14, [&] { return level.GetPeakHoldTime(); }},
        {15, [&] { return level.GetPeakHoldFallTime(); }}, {16, [&] { return level.GetRmsWindow(); }},
        {17, [&] { return level.GetRmsHoldTime(); }},      {18, [&] { return level.GetRmsHoldFallTime(); }},
    };
}

TEST(TypedFields, SameTypedInputsGiveTheSameResultsInEveryEdition) {
    std::map<std::string, std::vector<uint32_t>> sharedResults;
    std::vector<TypedField> fields;
    auto add = [&](std::string name, std::function<void(const std::string&)> type, std::function<float()> read,
                   bool siPrefix = false, std::string shared = {}) {
        fields.push_back({std::move(name), std::move(type), std::move(read), siPrefix, std::move(shared)});
    };
    auto runFields = [&] {
        for (const TypedField& field : fields) {
            const std::vector<uint32_t> results = RunTable(field);
            if (field.shared.empty()) continue;
            const auto [it, first] = sharedResults.emplace(field.shared, results);
            if (!first) {
                EXPECT_EQ(results, it->second) << field.name << " differs from the other edition's " << field.shared;
            }
        }
        fields.clear();
    };

    {
        MultimeterTest::Harness multimeter;
        ASSERT_TRUE(multimeter.Open());
        KVLClipStatsConfig& clip = multimeter.ClipConfig();
        add(
            "multimeter clip threshold", [&](const std::string& t) { multimeter.Type(1, t); },
            [&] { return clip.GetClipDefThresholdDb(); }, false, "clip threshold");
        add(
            "multimeter clip length", [&](const std::string& t) { multimeter.Type(2, t); },
            [&] { return static_cast<float>(clip.GetClipDefSampleLen()); }, false, "clip length");
        runFields();
    }
    {
        using ClipField = KVLLevelStatsFrame::Field;
        ClipStatsTest::Harness clipStats;
        ASSERT_TRUE(clipStats.Open());
        KVLClipStatsConfig& clip = clipStats.Config();
        add(
            "clip statistics clip threshold",
            [&](const std::string& t) { clipStats.Type(ClipField::kClipDefThreshold, t); },
            [&] { return clip.GetClipDefThresholdDb(); }, false, "clip threshold");
        add(
            "clip statistics clip length",
            [&](const std::string& t) { clipStats.Type(ClipField::kClipDefSampleLen, t); },
            [&] { return static_cast<float>(clip.GetClipDefSampleLen()); }, false, "clip length");
        add(
            "clip statistics hidden clip level",
            [&](const std::string& t) { clipStats.Type(ClipField::kHiddenClipLevelThreshold, t); },
            [&] { return clip.GetHiddenClipLevelThresholdDb(); });
        add(
            "clip statistics hidden clip run",
            [&](const std::string& t) { clipStats.Type(ClipField::kHiddenClipSampleRunLength, t); },
            [&] { return static_cast<float>(clip.GetHiddenClipSampleRunLength()); });
        runFields();
    }
    {
        LevelMeterTest::Harness levelMeter(Edition::LevelMeter, LevelMeterEdition::kEditorWidth,
                                           LevelMeterEdition::kEditorHeight);
        ASSERT_TRUE(levelMeter.Open());
        auto* vertical = levelMeter.First<KavrelVerticalMeterFrame>();
        ASSERT_NE(vertical, nullptr);
        KVLLevelMeterConfig& level = levelMeter.Config();
        for (const auto& [id, read] : LevelFieldReaders(level)) {
            const bool si = id == 10 || id == 12 || id == 14 || id == 16 || id == 17;
            add(
                "level meter field " + std::to_string(id),
                [&, id = id](const std::string& t) { vertical->GetFieldText(id)->EditFinished(&t); }, read, si);
        }
        runFields();
    }
    {
        SpecAnalyzerTest::Harness spectrum;
        ASSERT_TRUE(spectrum.Open());
        KVLSpecConfig& spec = spectrum.Config();
        const std::map<int, std::function<float()>> specFields = {
            {0, [&] { return spec.GetInstantaneousDecayTime(); }},
            {1, [&] { return spec.GetPeakHoldTime(); }},
            {2, [&] { return spec.GetPeakFallTime(); }},
            {3, [&] { return spec.GetAveragingTime(); }},
            {6, [&] { return spec.GetSpecGain(); }},
            {7, [&] { return spec.GetSpecFloor(); }},
        };
        for (const auto& [id, read] : specFields) {
            add(
                "spectrum readout " + std::to_string(id), [&, id = id](const std::string& t) { spectrum.Type(id, t); },
                read);
        }
        runFields();
    }
    EXPECT_EQ(sharedResults.size(), 2u);
}

// A typed zero with a minus is zero: stored without its sign (a later sum or product
// would otherwise keep it) and shown as the field shows 0. Every field below takes 0.
TEST(TypedFields, ATypedMinusZeroIsStoredAndShownAsZero) {
    struct ZeroField {
        std::string name;
        std::function<void(const std::string&)> type;
        std::function<float()> read;
        std::function<std::string()> shown;
    };
    std::vector<ZeroField> fields;
    auto runFields = [&] {
        for (const ZeroField& field : fields) {
            for (const char* typed : {"-0", "-0.0", "-0.00", "0"}) {
                SCOPED_TRACE(testing::Message() << field.name << " '" << typed << "'");
                field.type("1");
                field.type(typed);
                EXPECT_EQ(field.read(), 0.0f);
                EXPECT_FALSE(std::signbit(field.read()));
                EXPECT_EQ(field.shown().find('-'), std::string::npos) << field.shown();
            }
        }
        fields.clear();
    };
    // The first alarm threshold field of an open editor.
    auto addThreshold = [&](auto& harness, const std::string& name) {
        KVLAlarmTHDispFrame* threshold = harness.template First<KVLAlarmTHDispFrame>();
        ASSERT_NE(threshold, nullptr);
        const std::string alarm = threshold->GetNames().front();
        fields.push_back({name, [threshold](const std::string& t) { threshold->GetTextField()->EditFinished(&t); },
                          [&harness, alarm] { return harness.Alarms().FindAlarm(alarm)->params.threshold; },
                          [threshold] { return threshold->GetTextField()->GetText(); }});
    };

    {
        MultimeterTest::Harness multimeter;
        ASSERT_TRUE(multimeter.Open());
        KVLClipStatsConfig& clip = multimeter.ClipConfig();
        fields.push_back({"multimeter clip threshold", [&](const std::string& t) { multimeter.Type(1, t); },
                          [&] { return clip.GetClipDefThresholdDb(); }, [&] { return multimeter.FieldText(1); }});
        addThreshold(multimeter, "multimeter alarm threshold");
        runFields();
    }
    {
        using ClipField = KVLLevelStatsFrame::Field;
        ClipStatsTest::Harness clipStats;
        ASSERT_TRUE(clipStats.Open());
        KVLClipStatsConfig& clip = clipStats.Config();
        for (const auto& [field, read] : std::map<int32_t, std::function<float()>>{
                 {ClipField::kClipDefThreshold, [&] { return clip.GetClipDefThresholdDb(); }},
                 {ClipField::kHiddenClipLevelThreshold, [&] { return clip.GetHiddenClipLevelThresholdDb(); }}}) {
            fields.push_back({"clip statistics field " + std::to_string(field),
                              [&, field = field](const std::string& t) { clipStats.Type(field, t); }, read,
                              [&, field = field] { return clipStats.FieldText(field); }});
        }
        runFields();
    }
    {
        LevelMeterTest::Harness levelMeter(Edition::LevelMeter, LevelMeterEdition::kEditorWidth,
                                           LevelMeterEdition::kEditorHeight);
        ASSERT_TRUE(levelMeter.Open());
        auto* vertical = levelMeter.First<KavrelVerticalMeterFrame>();
        ASSERT_NE(vertical, nullptr);
        KVLLevelMeterConfig& level = levelMeter.Config();
        // The fields whose range holds 0.
        const std::map<int, std::function<float()>> allFields = LevelFieldReaders(level);
        for (const int id : {3, 4, 5, 6, 7, 9, 10, 12, 14, 17}) {
            const std::function<float()>& read = allFields.at(id);
            fields.push_back({"level meter field " + std::to_string(id),
                              [&, id = id](const std::string& t) {
                                  // Room for 0 between the caution and the warning levels.
                                  for (int32_t column : {0, 1}) {
                                      level.SetCautionLevel(-12.0f, column, true);
                                      level.SetWarningLevel(10.0f, column, true);
                                  }
                                  vertical->GetFieldText(id)->EditFinished(&t);
                              },
                              read, [&, id = id] { return vertical->GetFieldText(id)->GetText(); }});
        }
        addThreshold(levelMeter, "level meter alarm threshold");
        runFields();
    }
    {
        SpecAnalyzerTest::Harness spectrum;
        ASSERT_TRUE(spectrum.Open());
        KVLSpecConfig& spec = spectrum.Config();
        fields.push_back({"spectrum gain", [&](const std::string& t) { spectrum.Type(6, t); },
                          [&] { return spec.GetSpecGain(); }, [&] { return spectrum.FieldText(6); }});
        addThreshold(spectrum, "spectrum alarm threshold");
        runFields();
    }
}

}  // namespace
