// The spectrum configuration's settings text, whole (names, types and order of
// every object and attribute), and the two built-in colour archives, byte for
// byte. Both are the settings format: a misspelt name fails here.

#include "SpecConfigTestSupport.h"

#include "spectrum/SpecDefaultColors.h"
#include "support/ArchiveGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Indentation is one tab per nesting level: the configuration object sits at depth 0, its
// attributes and child objects at 1, and so on down to colour components at 3.
std::string Tabs(int n) { return std::string(static_cast<size_t>(n), '\t'); }

// Only the opening tag is expected, with no value and no closing tag, so the layout check pins
// name, type and depth but not the saved values.
std::string Att(int tabs, const std::string& name, const char* type) {
    return Tabs(tabs) + "<att name=\"" + name + "\" type=\"" + type + "\">";
}

// Every object line is expected with the literal id ID rather than a number, the form
// GoldenLines(..., false) returns; the built-in archive test below checks real ids.
std::string Obj(int tabs, const std::string& name, const char* type) {
    return Tabs(tabs) + "<obj id=\"ID\" name=\"" + name + "\" type=\"" + type + "\">";
}

// Each Obj pushed needs an End at the same depth and in nesting order, or the expected list no
// longer matches the saved nesting.
std::string End(int tabs) { return Tabs(tabs) + "</obj>"; }

// Both tests use these names in archive order: the layout test expands each name into an object of
// three components, and the built-in test pairs name i with row i of its colour table, so
// reordering them breaks both.
const char* const kColourNames[22] = {
    "clrLeft",  "clrRight", "clrLR",    "clrLeftPeak", "clrRightPeak", "clrLRPeak", "clrLeftAvg", "clrRightAvg",
    "clrLRAvg", "clrMemL1", "clrMemL2", "clrMemL3",    "clrMemR1",     "clrMemR2",  "clrMemR3",   "clrMemM1",
    "clrMemM2", "clrMemM3", "clrBG",    "clrGrid",     "clrLabels",    "clrReadout"};

// Builds the full expected list in save order and compares it with the default configuration saved
// from a fresh rig.
TEST(SpecSettingsGolden, ConfigurationLayout) {
    SpecConfigTest::Rig rig;
    Lines expected = {"<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">",
                      Obj(0, "KVLSpecConfig", "KVLSpecConfig"), Att(1, "mAnaEnabled", "bool"),
                      Att(1, "mSpectrumView", "i")};
    // Views are not listed in one order throughout: options go anaFFT, anaSpectrogram, ana3rdOct,
    // while band ranges go anaFFT, ana3rdOct, anaSpectrogram; each loop follows the saved order.
    for (const char* view : {"anaFFT", "anaSpectrogram", "ana3rdOct"}) {
        expected.push_back(Obj(1, std::string(view) + ".specOptions", "KVLSpecConfig.SpectrumViewOptions"));
        const struct {
            const char* name;
            const char* type;
        } options[] = {{"analysisChannel", "i"},
                       {"levelRange.min", "f"},
                       {"levelRange.max", "f"},
                       {"freqZoom", "bool"},
                       {"freqZoomRange.min", "f"},
                       {"freqZoomRange.max", "f"},
                       {"decayRateDbPerSec", "f"},
                       {"peakHold", "bool"},
                       {"peakHoldTime", "f"},
                       {"instantaneous", "bool"},
                       {"instantaneousDecayTime", "f"},
                       {"showAverage", "bool"},
                       {"averagingTime", "f"},
                       {"specWeighting", "i"},
                       {"logScale", "bool"},
                       {"fftSize", "i"},
                       {"winType", "i"}};
        for (const auto& o : options) expected.push_back(Att(2, o.name, o.type));
        expected.push_back(End(1));
    }
    for (const char* view : {"anaFFT", "ana3rdOct"}) {
        expected.push_back(Obj(1, std::string(view) + ".memory_slots", "KVLSpecConfigArchivedMemSlots"));
        // There are three slots per view, each an object of seven fields at depth 3, so each of
        // the two views adds 2 + 3 × 9 = 29 lines.
        for (int slot = 0; slot < 3; ++slot) {
            expected.push_back(Obj(2, "memory[slot" + std::to_string(slot) + "]", "KVLSpecConfig.MemSlotData"));
            const struct {
                const char* name;
                const char* type;
            } fields[] = {{"visible", "bool"}, {"analysisChannel", "str"}, {"type", "str"}, {"bands", "i"}, {"fs", "i"},
                          {"view", "str"},     {"vec.channels", "i"}};
            for (const auto& f : fields) expected.push_back(Att(3, f.name, f.type));
            expected.push_back(End(2));
        }
        expected.push_back(End(1));
    }
    expected.push_back(Att(1, "mSpecViewActiveMemoryMap[anaFFT]", "i"));
    expected.push_back(Att(1, "mSpecViewActiveMemoryMap[ana3rdOct]", "i"));
    expected.push_back(Obj(1, "mSpectrogramChannelColorMap", "__archive_sequence__"));
    // The sequence object holds its size and then two entries named 0 and 1, all integers.
    for (const char* entry : {"__size__", "0", "1"}) expected.push_back(Att(2, entry, "i"));
    expected.push_back(End(1));
    for (const char* set : {"anaFFT_colors", "ana3rdOct_colors"}) {
        expected.push_back(Obj(1, set, "KVLSpecConfigArchivedColors"));
        // Each set expands to 22 colour objects of five lines each (open, red, green, blue,
        // close), which is 110 lines plus the set's own two.
        for (const char* colour : kColourNames) {
            expected.push_back(Obj(2, colour, "SerializableColorSpec"));
            for (const char* component : {"red", "green", "blue"}) expected.push_back(Att(3, component, "i"));
            expected.push_back(End(2));
        }
        expected.push_back(End(1));
    }
    expected.push_back(Att(1, "mThirdOctBarView", "i"));
    expected.push_back(Att(1, "mSpecGain", "f"));
    expected.push_back(Att(1, "mSpecFloor", "f"));
    for (const char* view : {"anaFFT", "ana3rdOct", "anaSpectrogram"}) {
        for (const char* end : {"first", "second"}) {
            expected.push_back(Att(1, std::string("mBandLevelRangesMap[") + view + "]." + end, "i"));
        }
    }
    for (const char* controller :
         {"mInstantSaveLocationController", "mPeakHoldSaveLocationController", "mAverageSaveLocationController"}) {
        expected.push_back(Att(1, controller, "i"));
    }
    expected.push_back(End(0));
    expected.push_back("</obj_archive>");
    // The comparison is vector against vector, so an extra, missing or reordered line fails just
    // as a misspelt one does.
    EXPECT_EQ(archivegolden::GoldenLines(SpecConfigTest::Save(rig.config), false), expected);
}

// The built-in archives: one line without line breaks, ids from 284 (FFT) and
// 307 (third-octave), the object lines naming before typing.
TEST(SpecSettingsGolden, BuiltInColourArchivesAreExact) {
    // Row i holds the red, green and blue of kColourNames[i] in the FFT set; the third-octave set
    // reuses every row except the three replaced below.
    const unsigned fft[22][3] = {
        {31097, 31354, 64250}, {55769, 32382, 32639}, {55512, 55512, 55512}, {0, 0, 39321},
        {39321, 0, 0},         {50629, 50372, 19789}, {14906, 15163, 35723}, {26985, 13878, 13878},
        {24929, 56026, 24929}, {29298, 39578, 39578}, {43176, 37008, 43433}, {28270, 31354, 31354},
        {29298, 39578, 39578}, {43176, 37008, 43433}, {28270, 31354, 31354}, {29298, 39578, 39578},
        {43176, 37008, 43433}, {28270, 31354, 31354}, {23644, 23387, 23387}, {26214, 25957, 26214},
        {7710, 7710, 7453},    {61423, 61423, 61423}};
    // Builds the exact archive text, tabs included but no line breaks: the set object first, then
    // 22 colour objects whose ids follow the set's own id.
    auto text = [&](bool fftSet) {
        std::string t = "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">";
        t += fftSet ? "<obj id=\"0000000284\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">"
                    : "<obj id=\"0000000307\" name=\"ana3rdOct_colors\" type=\"KVLSpecConfigArchivedColors\">";
        for (int i = 0; i < 22; ++i) {
            unsigned c[3] = {fft[i][0], fft[i][1], fft[i][2]};
            // The third-octave set differs only in rows 2, 5 and 8, which are clrLR, clrLRPeak and
            // clrLRAvg.
            if (!fftSet && i == 2) c[0] = 37008, c[1] = 37265, c[2] = 37008;
            if (!fftSet && i == 5) c[0] = 63736, c[1] = 63736, c[2] = 20046;
            if (!fftSet && i == 8) c[0] = 61423, c[1] = 61423, c[2] = 61423;
            char id[16];
            // %010d zero-pads to ten digits, e.g. FFT row 21 gives 285 + 21 = 306, written
            // 0000000306; third-octave ids run from 308 to 329, and 16 bytes hold the ten digits
            // and the terminator.
            std::snprintf(id, sizeof id, "%010d", (fftSet ? 285 : 308) + i);
            t += std::string("\t<obj id=\"") + id + "\" name=\"" + kColourNames[i] +
                 "\" type=\"SerializableColorSpec\">";
            t += "\t\t<att name=\"red\" type=\"i\">" + std::to_string(c[0]) + "</att>";
            t += "\t\t<att name=\"green\" type=\"i\">" + std::to_string(c[1]) + "</att>";
            t += "\t\t<att name=\"blue\" type=\"i\">" + std::to_string(c[2]) + "</att>";
            t += "\t</obj>";
        }
        return t + "</obj></obj_archive>";
    };
    EXPECT_EQ(GetDefaultFftColorArchive(), text(true));
    EXPECT_EQ(GetDefault3rdOctColorArchive(), text(false));
}

}  // namespace
