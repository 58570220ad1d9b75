// Every edition's whole settings survive a save and a load: a core with its
// services and alarm manager, every saved value moved off its default, is saved
// and loaded into a fresh core, and the fresh core saves the same text again
// (object ids, which every save numbers anew, aside).
//
// The values are moved in the saved text itself, so no setting can be left out:
// every attribute the edition writes gets a new value of its own kind and range,
// the core reads that text, and each moved value must come back in its save.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "meters/clip/ClipStatsAlarms.h"
#include "meters/phase/PhaseAndBalanceAlarms.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

namespace {

struct Attribute {
    std::string name;
    std::string type;
    std::string value;
};

// The attribute of an archive line, or false for another line.
bool ParseAttribute(const std::string& line, Attribute& out) {
    static const std::regex pattern(R"re(^\t*<att name="([^"]*)" type="([^"]*)">([^<]*)</att>$)re");
    std::smatch m;
    if (!std::regex_match(line, m, pattern)) return false;
    out = {m[1], m[2], m[3]};
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

std::string MaskIds(const std::string& text) {
    return std::regex_replace(text, std::regex("id=\"[0-9]+\""), "id=\"ID\"");
}

// Texts of the enumerations, each moved to another member.
const std::map<std::string, std::string> kOtherMember = {
    {"logAtOrAbove", "logAbove"}, {"logAbove", "logAtOrAbove"}, {"typePolar", "typeXY"},
    {"typeXY", "typeXYCentered"}, {"xysPoints", "xysLines"},    {"ppsBars", "ppsLines"},
    {"mtrCustom", "mtrK14_RMS"},  {"chSum", "chRight"},         {"chLeft", "chBoth"},
    {"dtInstant", "dtPeakHold"},  {"anaFFT", "ana3rdOct"},      {"ana3rdOct", "anaFFT"},
};

bool IsGroupAlarm(const std::string& name) {
    const auto endsWith = [&](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith("group") || endsWith(".summary") || name == "lev_meter.overload" || name == "global.master_alarm";
}

// A new value of the attribute's kind, inside the range its reader accepts.
// alarm: the alarm whose values are being read ("" outside the alarms).
std::string Moved(const Attribute& a, const std::string& alarm) {
    // A group's threshold is fixed, and only a group has a trigger severity.
    if (!alarm.empty() &&
        (a.name == "th" ? IsGroupAlarm(alarm) : a.name == "groupTriggerSeverity" && !IsGroupAlarm(alarm))) {
        return a.value;
    }
    if (a.name == "zeroRef") return a.value == "-1.0000" ? "-2.0000" : "-1.0000";  // -40 .. 0 dB
    if (a.type == "bool") return a.value == "true" ? "false" : "true";
    if (a.type == "str") {
        const auto other = kOtherMember.find(a.value);
        return other != kOtherMember.end() ? other->second : a.value;
    }
    if (a.type == "f") {
        const double v = std::strtod(a.value.c_str(), nullptr);
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", v == 0.0 ? 0.25 : v * 0.875);
        return text;
    }
    if (a.type != "i") return a.value;
    const long v = std::strtol(a.value.c_str(), nullptr, 10);
    const std::string& n = a.name;
    // Counts and sizes that decide what follows them stay as they are.
    if (n == "alarm_count" || n == "__size__" || n == "vec.channels" || n == "One" || n == "IOConfig.inputs" ||
        n == "IOConfig.outputs") {
        return a.value;
    }
    if (n == "red" || n == "green" || n == "blue") return std::to_string((v + 4369) % 65536);
    if (n == "fftSize") return std::to_string(v == 8192 ? 4096 : v * 2);
    if (n == "analysisChannel" || n == "winType" || n == "specWeighting" || n == "weighting" || n == "severity" ||
        n == "groupTriggerSeverity") {
        return std::to_string((v + 1) % 4);
    }
    if (n == "mSpectrumView") return std::to_string((v + 1) % 3);
    if (n.rfind("mBandLevelRangesMap", 0) == 0) return std::to_string(v < 43 ? v + 1 : v - 1);
    if (n.rfind("mPlotDensity", 0) == 0 || n.rfind("mPlotDecay", 0) == 0) return std::to_string(v % 10 + 1);
    return std::to_string(v + 1);
}

bool SameValue(const Attribute& saved, const std::string& moved) {
    if (saved.type != "f") return saved.value == moved;
    const double a = std::strtod(saved.value.c_str(), nullptr);
    const double b = std::strtod(moved.c_str(), nullptr);
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b));
}

class EditionRoundTrip : public ::testing::TestWithParam<Edition> {
protected:
    std::unique_ptr<Kavrel> NewCore() {
        PluginCore* core = GetEditionCoreFactory(GetParam())(&mPlatform, IOConfig{2, 2});
        return std::unique_ptr<Kavrel>(static_cast<Kavrel*>(core));
    }
    static std::string Save(Kavrel& core) {
        std::string text;
        core.SaveSettingsToString(text);
        return text;
    }

    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
};

TEST_P(EditionRoundTrip, EveryValueMovedOffItsDefaultSurvivesSaveAndLoad) {
    std::unique_ptr<Kavrel> first = NewCore();
    // The alarms as the editions' panels register them.
    RegisterClipStatsAlarms(*first->GetAlarmManager());
    RegisterPhaseAndBalanceAlarms(*first->GetAlarmManager());

    // Every attribute outside the metadata moved.
    std::vector<std::string> lines = SplitLines(Save(*first));
    std::map<size_t, std::string> moved;  // line -> moved value
    bool inMetadata = false;
    std::string alarm;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("name=\"Settings Metadata\"") != std::string::npos) inMetadata = true;
        if (inMetadata && lines[i] == "</obj>") inMetadata = false;
        Attribute a;
        if (inMetadata || !ParseAttribute(lines[i], a)) continue;
        if (a.name == "uai") alarm = a.value;
        const std::string value = Moved(a, alarm);
        if (value == a.value) continue;
        moved[i] = value;
        lines[i].replace(lines[i].find('>') + 1, a.value.size(), value);
    }
    ASSERT_GT(moved.size(), 10u);
    first->LoadSettings(JoinLines(lines));
    const std::string saved = Save(*first);

    // Each moved value came back, in its place.
    const std::vector<std::string> savedLines = SplitLines(saved);
    ASSERT_EQ(savedLines.size(), lines.size()) << saved;
    for (const auto& [index, value] : moved) {
        Attribute a;
        ASSERT_TRUE(ParseAttribute(savedLines[index], a)) << savedLines[index];
        EXPECT_TRUE(SameValue(a, value)) << "line " << index << ": " << savedLines[index] << " should hold " << value;
    }

    // A fresh core (no editor, so no alarm registered) saves the same text.
    std::unique_ptr<Kavrel> second = NewCore();
    second->LoadSettings(saved);
    EXPECT_EQ(MaskIds(Save(*second)), MaskIds(saved));
    EXPECT_TRUE(mErrors.mErrors.empty());
}

std::string EditionName(const ::testing::TestParamInfo<Edition>& info) {
    return GetEditionInfo(info.param).enumeratorName;
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionRoundTrip, ::testing::ValuesIn(kAllEditions), EditionName);

}  // namespace
