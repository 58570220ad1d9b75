// The settings texts of the meter configurations, whole: every object and
// attribute name, their types and order, and every value that is not a float
// (floats are checked by the round trips). A misspelt or reordered name is a
// changed settings format and fails here.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/XMLArchive.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/core/Kavrel.h"
#include "support/ArchiveGolden.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

namespace {

using Lines = std::vector<std::string>;
using GoldenServiceList = ServiceListOf<KavrelLevelService, KavrelPhaseService, KVLClipStatsService>;

std::unique_ptr<ServiceList> MakeGoldenServices() { return std::make_unique<GoldenServiceList>(); }

// Each test builds a fresh core over a fake platform, so every service saves its default settings
// and the golden values below are those defaults.
class MeterSettingsGolden : public testing::Test {
protected:
    // The core is given the address of mPlatform, which is only sound because mPlatform is
    // declared, and so constructed, before mCore.
    MeterSettingsGolden() : mCore(&mPlatform, IOConfig{2, 2}, &MakeGoldenServices) {}

    // The golden lines of one fresh service's settings.
    template <class T>
    Lines SavedBy() {
        // The archive type passed here becomes the root element, so it must stay identical to the
        // text in kRoot.
        std::ostringstream out;
        Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
        archive.BeginArchive();
        // Only the one service of type T is saved, so each golden list starts at depth 0 with that
        // service's own object.
        mCore.GetServiceList()->GetService<T>()->Save(archive);
        archive.EndArchive();
        // The expected lines carry the literal id "ID" and float attributes cut after their
        // opening tag, so they match what GoldenLines returns, not the raw archive text.
        return archivegolden::GoldenLines(out.str());
    }

    // Members are built in this order and destroyed in reverse, so the core goes first and the
    // platform, meta-class scope and error recorder outlive it.
    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    Kavrel mCore;
};

// Must match, character for character, the archive type given in SavedBy, or every test fails on
// its first line.
const std::string kRoot = "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">";

// For type "f" the value is ignored and only the opening tag is returned; any other type gets
// value and closing tag, e.g. Att(2, "mAutoGain", "bool", "true") gives two tabs then <att
// name="mAutoGain" type="bool">true</att>.
std::string Att(int tabs, const char* name, const char* type, const std::string& value = "") {
    const std::string head =
        std::string(static_cast<size_t>(tabs), '\t') + "<att name=\"" + name + "\" type=\"" + type + "\">";
    return std::string(type) == "f" ? head : head + value + "</att>";
}

// The id is always the literal "ID", whatever the real archive numbered the object.
std::string Obj(int tabs, const char* name, const char* type) {
    return std::string(static_cast<size_t>(tabs), '\t') + "<obj id=\"ID\" name=\"" + name + "\" type=\"" + type + "\">";
}

std::string End(int tabs) { return std::string(static_cast<size_t>(tabs), '\t') + "</obj>"; }

// Appends five lines: the colour object at depth tabs, then red, green and blue as integer
// attributes one level deeper, then its closing tag at depth tabs.
void Colour(Lines& lines, int tabs, const char* name, int red, int green, int blue) {
    lines.push_back(Obj(tabs, name, "SerializableColorSpec"));
    lines.push_back(Att(tabs + 1, "red", "i", std::to_string(red)));
    lines.push_back(Att(tabs + 1, "green", "i", std::to_string(green)));
    lines.push_back(Att(tabs + 1, "blue", "i", std::to_string(blue)));
    lines.push_back(End(tabs));
}

// The clip statistics service holds one config object whose five attributes are compared in saved
// order, two of them floats checked by name and type only.
TEST_F(MeterSettingsGolden, ClipStatisticsConfiguration) {
    const Lines expected = {
        kRoot,
        Obj(0, "KVLClipStatsService", "KVLClipStatsService"),
        Obj(1, "KVLClipStatsConfig", "KVLClipStatsConfig"),
        Att(2, "mHiddenClipSampleRunLength", "i", "10"),
        Att(2, "mHiddenClipLevelThreshold", "f"),
        Att(2, "mClipDefSampleLen", "i", "1"),
        Att(2, "mClipDefThreshold", "f"),
        Att(2, "mClipDefThresholdLogic", "str", "logAtOrAbove"),
        End(1),
        End(0),
        "</obj_archive>",
    };
    EXPECT_EQ(SavedBy<KVLClipStatsService>(), expected);
}

TEST_F(MeterSettingsGolden, PhaseConfiguration) {
    // Not const, because the colour object and the closing lines are appended after the list is
    // built.
    Lines expected = {
        kRoot,
        Obj(0, "KavrelPhaseService", "KavrelPhaseService"),
        Obj(1, "KVLPhaseConfig", "KVLPhaseConfig"),
        Att(2, "mPlotType", "str", "typePolar"),
        Att(2, "mAutoGain", "bool", "true"),
        Att(2, "mGainDb", "f"),
        Att(2, "mLowLevelGate", "bool", "true"),
        Att(2, "mXYPlotStyle", "str", "xysPoints"),
        Att(2, "mPolarPlotStyle", "str", "ppsBars"),
        Att(2, "mPlotDensity[typeXY]", "i", "6"),
        Att(2, "mPlotDecay[typeXY]", "i", "6"),
        Att(2, "mPlotDensity[typeXYCentered]", "i", "6"),
        Att(2, "mPlotDecay[typeXYCentered]", "i", "6"),
        Att(2, "mPlotDensity[typePolar]", "i", "8"),
        Att(2, "mPlotDecay[typePolar]", "i", "2"),
    };
    // The colour comes after the last plot decay and before mPhaseScopeEnabled; moving it changes
    // the expected order and fails the comparison.
    Colour(expected, 2, "mPhaseColor", 0, 65535, 0);
    // The loop appends the remaining four lines in order, the std::string wrap letting the braced
    // list deduce a single element type.
    for (const std::string& line :
         {Att(2, "mPhaseScopeEnabled", "bool", "true"), End(1), End(0), std::string("</obj_archive>")}) {
        expected.push_back(line);
    }
    EXPECT_EQ(SavedBy<KavrelPhaseService>(), expected);
}

// The Log and Linear presets are stored whole, the K-System presets by their
// hold settings only, the Digital PPM preset as an empty object.
TEST_F(MeterSettingsGolden, LevelMeterConfiguration) {
    // Appends one whole MeterConfig object at depth 2 with its fields at depth 3, in the exact
    // order the saved format uses; b writes a bool with its value, f a float by name only.
    auto meterConfig = [](Lines& lines, const char* name) {
        lines.push_back(Obj(2, name, "KVLLevelMeterConfig::MeterConfig"));
        const auto b = [&](const char* n, bool v) { lines.push_back(Att(3, n, "bool", v ? "true" : "false")); };
        const auto f = [&](const char* n) { lines.push_back(Att(3, n, "f")); };
        b("peakIsMain", true);
        b("integratedMeters", false);
        for (const char* n : {"zeroRef", "cautionLevel_peak", "cautionLevel_rms", "warningLevel_peak",
                              "warningLevel_rms", "maxLevel", "minLevel", "linStart"}) {
            f(n);
        }
        lines.push_back(Att(3, "weighting", "i", "0"));
        f("peakRiseTime");
        f("peakFallTime");
        b("peakHold", true);
        f("peakHoldTime");
        f("peakHoldFallTime");
        b("enableOverIndicator", true);
        b("peakRMSParity", false);
        for (const char* n : {"deceleration", "rmsWindow", "rmsRiseTime", "rmsFallTime"}) f(n);
        b("rmsHold", true);
        f("rmsHoldTime");
        f("rmsHoldFallTime");
        b("peakLinearFall", true);
        b("rmsLinearFall", true);
        b("peakHoldLinearFall", false);
        b("rmsHoldLinearFall", false);
        b("lp20k", false);
        b("showPeak", true);
        b("showRMS", true);
        // 0xFFFF is 65535, the same full channel value the phase colour uses, so each colour is a
        // mix of full and zero channels.
        Colour(lines, 3, "clrNormal", 0x0000, 0xFFFF, 0x0000);
        Colour(lines, 3, "clrCaution", 0xFFFF, 0xFFFF, 0x0000);
        Colour(lines, 3, "clrWarning", 0xFFFF, 0x0000, 0x0000);
        Colour(lines, 3, "clrOver", 0xFFFF, 0x0000, 0x0000);
        Colour(lines, 3, "clrSubLevel", 0x0000, 0xFFFF, 0xFFFF);
        Colour(lines, 3, "clrSubHold", 0x0000, 0xFFFF, 0xFFFF);
        lines.push_back(End(2));
    };
    Lines expected = {
        kRoot,
        Obj(0, "KavrelLevelService", "KavrelLevelService"),
        Obj(1, "KVLLevelMeterConfig", "KVLLevelMeterConfig"),
        Att(2, "mMeterType", "str", "mtrCustom"),
    };
    // The Log and Linear presets share one field list and defaults and differ only in their object
    // names.
    meterConfig(expected, "mtrCustom");
    meterConfig(expected, "mtrCustomLin");
    // Each K-System preset is an object of its own helper type holding four hold settings: two
    // bools with values and two floats by name only.
    for (const char* name : {"mtrK20_RMS", "mtrK14_RMS", "mtrK12_RMS"}) {
        expected.push_back(Obj(2, name, "KVLKSysMeterConfigMutableParamArchiveHelper"));
        expected.push_back(Att(3, "peakHold", "bool", "true"));
        expected.push_back(Att(3, "peakHoldTime", "f"));
        expected.push_back(Att(3, "rmsHold", "bool", "true"));
        expected.push_back(Att(3, "rmsHoldTime", "f"));
        expected.push_back(End(2));
    }
    // The Digital PPM preset is saved as an opening and closing tag with nothing between them.
    expected.push_back(Obj(2, "mtrBBCPPM", "KVLBBCPPMMeterConfigMutableParamArchiveHelper"));
    expected.push_back(End(2));
    expected.push_back(End(1));
    expected.push_back(End(0));
    expected.push_back("</obj_archive>");
    // The level service's settings close with the config object, the service object and the
    // archive root, in that order.
    EXPECT_EQ(SavedBy<KavrelLevelService>(), expected);
}

}  // namespace
