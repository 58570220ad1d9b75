/*
 * Tests KVLLevelMeterConfig, which keeps one preset for each meter type 0 to 5 and routes every
 * getter and setter to the preset of the current type. Setters clamp their input and store it in
 * the current preset only. When their last argument is true they send a message with a
 * four-character code and, for some, an index, which the fixture's MessageRecorder collects.
 * Archiving through WriteToText and ReadFromText writes each preset as a named object, and reading
 * applies the setters' clamping and sends a single "mtyp". Select the type before setting a value,
 * since a setter edits only the preset selected at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../MeterTestSupport.h"
#include "meters/level/KVLLevelMeterConfig.h"

namespace {

using metertest::Msg;

// Members are initialized in declaration order, so services and config exist before recorder,
// which is built from both, subscribes.
struct Fixture : testing::Test {
    PluginServices services;
    KVLLevelMeterConfig config{&services};
    metertest::MessageRecorder recorder{&services, config, KVLLevelMeterConfig::kMsgClass};
};

using LevelMeterConfig = Fixture;

// The level range follows from the presets: max 6 minus min -74 gives 80.
TEST_F(LevelMeterConfig, FreshConfigIsLogWithItsPresets) {
    EXPECT_EQ(config.GetMeterType(), 0);
    EXPECT_EQ(config.GetMaxLevel(), 6.0f);
    EXPECT_EQ(config.GetMinLevel(), -74.0f);
    EXPECT_EQ(config.GetLevelRange(), 80.0f);
    EXPECT_EQ(config.GetRmsWindow(), 0.05f);
    EXPECT_FALSE(config.GetLp20k());
    EXPECT_EQ(config.GetColor(4), (HVWCanvas::ColorSpec{0, 0xFFFF, 0xFFFF}));

    // Each row lists the values a type's preset brings once that type is selected with
    // SetMeterType.
    struct Row {
        int32_t type;
        const char* name;
        float zeroRef, minLevel, peakFall, rmsFall;
        bool lp20k, parity, rmsHoldLinearFall;
    };
    const Row rows[] = {
        {0, "Log", 0, -74, 40, 40, false, false, false},
        {1, "Linear", 0, -74, 40, 40, false, false, false},
        {2, "K-20/RMS", -20, -100, 3, 500.0f / 3.0f, true, true, false},
        {3, "K-14/RMS", -14, -100, 3, 500.0f / 3.0f, true, true, false},
        {4, "K-12/RMS", -12, -100, 3, 500.0f / 3.0f, true, true, false},
        {5, "Digital PPM", 0, -70, 11.7f, 0.6f, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Passing false selects the type without a message, which the empty recorder at the end
        // confirms.
        config.SetMeterType(r.type, false);
        EXPECT_STREQ(KVLLevelMeterConfig::GetMeterTypeName(r.type), r.name);
        EXPECT_EQ(config.GetZeroRef(), r.zeroRef);
        EXPECT_EQ(config.GetMinLevel(), r.minLevel);
        EXPECT_EQ(config.GetPeakFallTime(), r.peakFall);
        EXPECT_EQ(config.GetRmsFallTime(), r.rmsFall);
        EXPECT_EQ(config.GetLp20k(), r.lp20k);
        EXPECT_EQ(config.GetPeakRMSParity(), r.parity);
        EXPECT_EQ(config.GetRmsHoldLinearFall(), r.rmsHoldLinearFall);
        // Only types 2 to 4 are K-System meters.
        EXPECT_EQ(config.IsKSystemMeter(), r.type >= 2 && r.type <= 4);
    }
    EXPECT_STREQ(KVLLevelMeterConfig::GetMeterTypeName(6), "unknown");
    EXPECT_STREQ(KVLLevelMeterConfig::GetMeterTypeName(-1), "unknown");
    EXPECT_TRUE(recorder.messages.empty());
}

// Out-of-range types used to be stored and then indexed past the presets.
TEST_F(LevelMeterConfig, SetMeterTypeClampsAndNotifiesOnce) {
    // Only the first call notifies. Out-of-range types clamp to the ends: 42 becomes 5, whose
    // preset gives min level -70, and -7 becomes 0.
    config.SetMeterType(3, true);
    EXPECT_EQ(recorder.messages, (std::vector<metertest::Message>{Msg("mtyp")}));
    config.SetMeterType(42, false);
    EXPECT_EQ(config.GetMeterType(), 5);
    EXPECT_EQ(config.GetMinLevel(), -70.0f);
    config.SetMeterType(-7, false);
    EXPECT_EQ(config.GetMeterType(), 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

// Each case calls one setter with notify true and checks the clamped stored value and exactly one
// message with that setter's code. For example zeroRef stays within -40 to 0, linStart goes no
// lower than -144, peakHoldTime keeps -1 and caps at 20, and NaN for rmsWindow takes its low bound
// 0.01.
TEST_F(LevelMeterConfig, SettersClampStoreIntoCurrentPresetAndSendTheirCode) {
    struct Case {
        const char* what;
        void (*set)(KVLLevelMeterConfig&, float);
        float (*get)(const KVLLevelMeterConfig&);
        float in, stored;
        const char* code;
    };
    // The lambdas capture nothing, so they convert to the plain function pointers set and get.
    const Case cases[] = {
        {"zeroRef high", [](auto& c, float v) { c.SetZeroRef(v, true); }, [](const auto& c) { return c.GetZeroRef(); },
         5, 0, "zref"},
        {"zeroRef low", [](auto& c, float v) { c.SetZeroRef(v, true); }, [](const auto& c) { return c.GetZeroRef(); },
         -50, -40, "zref"},
        {"minLevel", [](auto& c, float v) { c.SetMinLevel(v, true); }, [](const auto& c) { return c.GetMinLevel(); }, 0,
         -6, "mlev"},
        {"maxLevel", [](auto& c, float v) { c.SetMaxLevel(v, true); }, [](const auto& c) { return c.GetMaxLevel(); },
         30, 20, "mxLv"},
        {"linStart", [](auto& c, float v) { c.SetLinStart(v, true); }, [](const auto& c) { return c.GetLinStart(); },
         -200, -144, "lnSt"},
        {"peakRise", [](auto& c, float v) { c.SetPeakRiseTime(v, true); },
         [](const auto& c) { return c.GetPeakRiseTime(); }, 2, 1, "pris"},
        {"peakFall", [](auto& c, float v) { c.SetPeakFallTime(v, true); },
         [](const auto& c) { return c.GetPeakFallTime(); }, 1, 3, "pfal"},
        {"peakHoldTime forever", [](auto& c, float v) { c.SetPeakHoldTime(v, true); },
         [](const auto& c) { return c.GetPeakHoldTime(); }, -1, -1, "phTm"},
        {"peakHoldTime low", [](auto& c, float v) { c.SetPeakHoldTime(v, true); },
         [](const auto& c) { return c.GetPeakHoldTime(); }, -5, -1, "phTm"},
        {"peakHoldTime high", [](auto& c, float v) { c.SetPeakHoldTime(v, true); },
         [](const auto& c) { return c.GetPeakHoldTime(); }, 25, 20, "phTm"},
        {"peakHoldFall", [](auto& c, float v) { c.SetPeakHoldFallTime(v, true); },
         [](const auto& c) { return c.GetPeakHoldFallTime(); }, 0, 0.1f, "phFt"},
        {"deceleration", [](auto& c, float v) { c.SetDeceleration(v, true); },
         [](const auto& c) { return c.GetDeceleration(); }, -3, -1, "decl"},
        {"rmsWindow", [](auto& c, float v) { c.SetRmsWindow(v, true); }, [](const auto& c) { return c.GetRmsWindow(); },
         0, 0.01f, "rmsW"},
        {"rmsRise", [](auto& c, float v) { c.SetRmsRiseTime(v, true); },
         [](const auto& c) { return c.GetRmsRiseTime(); }, 11, 10, "rris"},
        {"rmsFall", [](auto& c, float v) { c.SetRmsFallTime(v, true); },
         [](const auto& c) { return c.GetRmsFallTime(); }, 100, 90, "rfal"},
        {"rmsHoldTime", [](auto& c, float v) { c.SetRmsHoldTime(v, true); },
         [](const auto& c) { return c.GetRmsHoldTime(); }, 21, 20, "rhTm"},
        {"rmsHoldFall", [](auto& c, float v) { c.SetRmsHoldFallTime(v, true); },
         [](const auto& c) { return c.GetRmsHoldFallTime(); }, -1, 0.1f, "rhFt"},
        {"NaN takes the low bound", [](auto& c, float v) { c.SetRmsWindow(v, true); },
         [](const auto& c) { return c.GetRmsWindow(); }, std::numeric_limits<float>::quiet_NaN(), 0.01f, "rmsW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so the comparison sees only this setter's message.
        recorder.messages.clear();
        c.set(config, c.in);
        EXPECT_EQ(c.get(config), c.stored);
        EXPECT_EQ(recorder.messages, (std::vector<metertest::Message>{Msg(c.code)}));
    }
    config.SetWeighting(2, false);  // stored, nothing sent
    EXPECT_EQ(config.GetWeighting(), 2);
    config.SetWeighting(7, false);  // no such weighting: none, as the level service takes it
    EXPECT_EQ(config.GetWeighting(), 0);
    config.SetLp20k(true, false);
    EXPECT_TRUE(config.GetLp20k());
    // The one message left is the last case's, since the weighting and low-pass calls pass false.
    EXPECT_EQ(recorder.messages.size(), 1u);
}

// With min -60 and warning -10, a caution of -70 rises to -59, one above min, and 0 drops to -11,
// one below warning. At index 1 a warning of 40 rises to 46, one above caution 45, and 60 caps at
// 50. Each call with notify true sends its code with the index.
TEST_F(LevelMeterConfig, CautionAndWarningKeepTheirOrder) {
    config.SetMinLevel(-60, false);
    config.SetWarningLevel(-10, 0, false);
    config.SetCautionLevel(-70, 0, true);
    EXPECT_EQ(config.GetCautionLevel(0), -59.0f);
    config.SetCautionLevel(0, 0, true);
    EXPECT_EQ(config.GetCautionLevel(0), -11.0f);
    EXPECT_EQ(recorder.messages, (std::vector<metertest::Message>{Msg("clev", 0), Msg("clev", 0)}));

    config.SetWarningLevel(50, 1, false);
    config.SetCautionLevel(45, 1, false);
    EXPECT_EQ(config.GetCautionLevel(1), 45.0f);
    config.SetWarningLevel(40, 1, true);
    EXPECT_EQ(config.GetWarningLevel(1), 46.0f);
    config.SetWarningLevel(60, 1, true);
    EXPECT_EQ(config.GetWarningLevel(1), 50.0f);
    EXPECT_EQ(recorder.messages.back(), Msg("wlev", 1));
}

// The peak fall time of 20 goes into type 2's preset only, so every other type keeps its own.
// Colour indexes 6 and -1 are ignored with no message, and reading index 6 gives a default
// ColorSpec.
TEST_F(LevelMeterConfig, SetterEditsOnlyTheCurrentPresetAndColoursCheckTheirIndex) {
    config.SetMeterType(2, false);
    config.SetPeakFallTime(20, false);
    config.SetMeterColor(1, {1, 2, 3}, true);
    config.SetMeterColor(6, {9, 9, 9}, true);  // ignored
    config.SetMeterColor(-1, {9, 9, 9}, true);
    EXPECT_EQ(recorder.messages, (std::vector<metertest::Message>{Msg("colr", 1)}));
    EXPECT_EQ(config.GetColor(1), (HVWCanvas::ColorSpec{1, 2, 3}));
    EXPECT_EQ(config.GetColor(6), HVWCanvas::ColorSpec{});
    for (int32_t t : {0, 1, 3, 4, 5}) {
        config.SetMeterType(t, false);
        EXPECT_NE(config.GetPeakFallTime(), 20.0f) << t;
    }
    config.SetMeterType(2, false);
    EXPECT_EQ(config.GetPeakFallTime(), 20.0f);
}

// The type-3 fall time of 50 is not written, so the loaded preset keeps 3, the value K-14 starts
// with. The Linear preset's max level 12 and colour 5 come back, and the one message on the other
// services is the type change.
TEST_F(LevelMeterConfig, ArchiveRoundTripKeepsStoredPresetsAndType) {
    config.SetMeterType(1, false);
    config.SetMaxLevel(12, false);
    config.SetMeterColor(5, {7, 8, 9}, false);
    config.SetMeterType(3, false);
    config.SetPeakHoldTime(-1, false);
    config.SetPeakFallTime(50, false);  // not archived for K-System types
    const std::string text = WriteToText(config, "KVLLevelMeterConfig");
    for (const char* name : {"mtrCustom", "mtrCustomLin", "mtrK20_RMS", "mtrK14_RMS", "mtrK12_RMS", "mtrBBCPPM"}) {
        EXPECT_NE(text.find(std::string("name=\"") + name + "\""), std::string::npos) << name;
    }

    PluginServices otherServices;
    KVLLevelMeterConfig loaded(&otherServices);
    metertest::MessageRecorder otherRecorder(&otherServices, loaded, KVLLevelMeterConfig::kMsgClass);
    ReadFromText(loaded, "KVLLevelMeterConfig", text);
    EXPECT_EQ(otherRecorder.messages, (std::vector<metertest::Message>{Msg("mtyp")}));
    EXPECT_EQ(loaded.GetMeterType(), 3);
    EXPECT_EQ(loaded.GetPeakHoldTime(), -1.0f);
    EXPECT_EQ(loaded.GetPeakFallTime(), 3.0f);  // constructor's value
    loaded.SetMeterType(1, false);
    EXPECT_EQ(loaded.GetMaxLevel(), 12.0f);
    EXPECT_EQ(loaded.GetColor(5), (HVWCanvas::ColorSpec{7, 8, 9}));
}

// A config built without services can read an archive. A type value differing from the preset name
// only in letter case is not recognised, and the type stays at 0.
TEST_F(LevelMeterConfig, ArchivedTypeNameMustMatchExactly) {
    config.SetMeterType(3, false);
    const std::string text = WriteToText(config, "KVLLevelMeterConfig");
    KVLLevelMeterConfig a(nullptr);
    ReadFromText(a, "KVLLevelMeterConfig", text);
    EXPECT_EQ(a.GetMeterType(), 3);
    KVLLevelMeterConfig b(nullptr);
    ReadFromText(b, "KVLLevelMeterConfig", metertest::ReplaceAttribute(text, "mMeterType", "MTRK14_RMS"));
    EXPECT_EQ(b.GetMeterType(), 0);
}

// Archived values used to be applied unclamped; a zero level range then fed
// divisions in the meters.
TEST_F(LevelMeterConfig, ArchivedValuesAreClampedLikeTheSetters) {
    std::string text = WriteToText(config, "KVLLevelMeterConfig");
    text = metertest::ReplaceAttribute(text, "maxLevel", "-100");
    text = metertest::ReplaceAttribute(text, "minLevel", "0");
    text = metertest::ReplaceAttribute(text, "rmsWindow", "0");
    text = metertest::ReplaceAttribute(text, "cautionLevel_peak", "99");
    text = metertest::ReplaceAttribute(text, "peakHoldTime", "1e9");
    KVLLevelMeterConfig loaded(nullptr);
    ReadFromText(loaded, "KVLLevelMeterConfig", text);
    EXPECT_EQ(loaded.GetMaxLevel(), 0.0f);
    EXPECT_EQ(loaded.GetMinLevel(), -6.0f);
    EXPECT_GE(loaded.GetLevelRange(), 6.0f);
    EXPECT_EQ(loaded.GetRmsWindow(), 0.01f);
    EXPECT_LT(loaded.GetCautionLevel(0), loaded.GetWarningLevel(0));
    EXPECT_EQ(loaded.GetPeakHoldTime(), 20.0f);
}

// Caution and warning levels from a file stay within what their setters reach and in
// their order; a caution level below the min level (a min level raised after it was
// set) is kept as the setters left it.
TEST_F(LevelMeterConfig, ArchivedCautionAndWarningStayWhereTheSettersCanTakeThem) {
    // With min -6, a caution of -70 and warning -60 below it stay as they are. With min -144, huge
    // negative values become -143 and -142, one and two above min. A value past any float gives 49
    // and 50. A caution at or above the warning drops to one below it: -3 against -6 gives -7, and
    // -12 against -12 gives -13.
    const std::string text = WriteToText(config, "KVLLevelMeterConfig");  // Log: -12, -6, min -74
    const struct Case {
        const char* minLevel;
        const char* caution;
        const char* warning;
        float keptCaution;
        float keptWarning;
    } cases[] = {
        {"-6", "-70", "-60", -70.0f, -60.0f},    {"-144", "-1e30", "-1e30", -143.0f, -142.0f},
        {"-74", "1e999", "1e999", 49.0f, 50.0f}, {"-74", "-3", "-6", -7.0f, -6.0f},
        {"-74", "-12", "-12", -13.0f, -12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minLevel << " " << c.caution << " " << c.warning);
        std::string edited = metertest::ReplaceAttribute(text, "minLevel", c.minLevel);
        edited = metertest::ReplaceAttribute(edited, "cautionLevel_peak", c.caution);
        edited = metertest::ReplaceAttribute(edited, "warningLevel_peak", c.warning);
        KVLLevelMeterConfig loaded(nullptr);
        ReadFromText(loaded, "KVLLevelMeterConfig", edited);
        EXPECT_EQ(loaded.GetCautionLevel(0), c.keptCaution);
        EXPECT_EQ(loaded.GetWarningLevel(0), c.keptWarning);
    }
}

// A weighting other than 0 (none) to 3 (C) from a file is not kept, nor written
// back by every later save: it is none, which is how the level service used it.
TEST_F(LevelMeterConfig, ArchivedWeightingOutOfRangeIsNone) {
    const std::string text = WriteToText(config, "KVLLevelMeterConfig");
    const struct Case {
        const char* in;
        int32_t kept;
    } cases[] = {{"-2147483648", 0}, {"2147483647", 0}, {"-1", 0}, {"4", 0}, {"3", 3}, {"1", 1}};
    for (const Case& c : cases) {
        for (int32_t type : {KVLLevelMeterConfig::kLog, KVLLevelMeterConfig::kLinear}) {
            SCOPED_TRACE(std::string(c.in) + " in type " + std::to_string(type));
            // Edit the weighting inside the one custom preset.
            std::string edited = text;
            const size_t preset =
                edited.find(type == KVLLevelMeterConfig::kLog ? "name=\"mtrCustom\"" : "name=\"mtrCustomLin\"");
            ASSERT_NE(preset, std::string::npos);
            edited = edited.substr(0, preset) + metertest::ReplaceAttribute(edited.substr(preset), "weighting", c.in);
            KVLLevelMeterConfig loaded(nullptr);
            ReadFromText(loaded, "KVLLevelMeterConfig", edited);
            loaded.SetMeterType(type, false);
            EXPECT_EQ(loaded.GetWeighting(), c.kept);
            KVLLevelMeterConfig reloaded(nullptr);
            // Saving and reading again must keep the corrected value, so the out-of-range number
            // is not written back.
            ReadFromText(reloaded, "KVLLevelMeterConfig", WriteToText(loaded, "KVLLevelMeterConfig"));
            reloaded.SetMeterType(type, false);
            EXPECT_EQ(reloaded.GetWeighting(), c.kept);
        }
    }
}

// With peakHoldLinearFall removed, it takes peakLinearFall's value, true. rmsHoldLinearFall, still
// present, reads as written.
TEST_F(LevelMeterConfig, MissingHoldLinearFallFallsBackToTheMatchingFlag) {
    config.SetMeterType(0, false);
    std::string text = WriteToText(config, "KVLLevelMeterConfig");
    // Log: peakLinearFall true, peakHoldLinearFall false.
    text = metertest::RemoveAttribute(text, "peakHoldLinearFall");
    KVLLevelMeterConfig loaded(nullptr);
    ReadFromText(loaded, "KVLLevelMeterConfig", text);
    EXPECT_TRUE(loaded.GetPeakHoldLinearFall());
    EXPECT_FALSE(loaded.GetRmsHoldLinearFall());
}

TEST_F(LevelMeterConfig, MissingCustomObjectFailsTheRead) {
    std::string text = WriteToText(config, "KVLLevelMeterConfig");
    const size_t at = text.find("name=\"mtrCustomLin\"");
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of name="mtrCustomLin", so the whole name is replaced and the read finds no
    // custom linear preset, which throws.
    text.replace(at, 19, "name=\"mtrSomethingX\"");
    KVLLevelMeterConfig loaded(nullptr);
    EXPECT_THROW(ReadFromText(loaded, "KVLLevelMeterConfig", text), Tarn::Exception);
}

}  // namespace
