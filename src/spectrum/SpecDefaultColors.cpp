/*
 * Builds the factory colour archives of the FFT and third-octave views as constant XML texts, one
 * object per colour with red, green and blue attributes. FactoryColor looks a colour up in the FFT
 * table, swapping in three third-octave rows when asked for that set. BuildArchive writes every
 * colour through FactoryColor, so the archive text and the function always agree. Each getter
 * builds its text once, on first call.
 */
#include "spectrum/SpecDefaultColors.h"

#include <cstdio>

namespace SpecColors {

// The order here is the colour index shared by FactoryColor, the tables below and the archive
// objects.
const char* const kNames[kCount] = {
    "clrLeft",  "clrRight", "clrLR",    "clrLeftPeak", "clrRightPeak", "clrLRPeak", "clrLeftAvg", "clrRightAvg",
    "clrLRAvg", "clrMemL1", "clrMemL2", "clrMemL3",    "clrMemR1",     "clrMemR2",  "clrMemR3",   "clrMemM1",
    "clrMemM2", "clrMemM3", "clrBG",    "clrGrid",     "clrLabels",    "clrReadout"};

namespace {

// Each row is red, green, blue as 16-bit components, in kNames order.
constexpr uint16_t kFft[kCount][3] = {
    {31097, 31354, 64250}, {55769, 32382, 32639}, {55512, 55512, 55512}, {0, 0, 39321},         {39321, 0, 0},
    {50629, 50372, 19789}, {14906, 15163, 35723}, {26985, 13878, 13878}, {24929, 56026, 24929}, {29298, 39578, 39578},
    {43176, 37008, 43433}, {28270, 31354, 31354}, {29298, 39578, 39578}, {43176, 37008, 43433}, {28270, 31354, 31354},
    {29298, 39578, 39578}, {43176, 37008, 43433}, {28270, 31354, 31354}, {23644, 23387, 23387}, {26214, 25957, 26214},
    {7710, 7710, 7453},    {61423, 61423, 61423}};

// The third-octave set differs in entries 2, 5 and 8 only.
constexpr uint16_t kThirdOctLR[3] = {37008, 37265, 37008};
constexpr uint16_t kThirdOctLRPeak[3] = {63736, 63736, 20046};
constexpr uint16_t kThirdOctLRAvg[3] = {61423, 61423, 61423};

std::string BuildArchive(bool fftSet) {
    std::string text = "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">";
    text += fftSet ? "<obj id=\"0000000284\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">"
                   : "<obj id=\"0000000307\" name=\"ana3rdOct_colors\" type=\"KVLSpecConfigArchivedColors\">";
    // Colour ids follow the enclosing object's id: 285..306 for the FFT set after 284, and
    // 308..329 for the third-octave set after 307, so the two archives never share an id.
    const int firstId = fftSet ? 285 : 308;
    static const char* const kComponents[3] = {"red", "green", "blue"};
    for (int32_t i = 0; i < kCount; ++i) {
        char line[160];
        // %010d pads the id to ten digits, e.g. 285 becomes 0000000285, the same form as the
        // enclosing object's id; snprintf truncates a line longer than 160 bytes instead of
        // overflowing the buffer.
        std::snprintf(line, sizeof line, "\t<obj id=\"%010d\" name=\"%s\" type=\"SerializableColorSpec\">", firstId + i,
                      kNames[i]);
        text += line;
        const HVWCanvas::ColorSpec c = FactoryColor(fftSet, i);
        const uint16_t values[3] = {c.red, c.green, c.blue};
        for (int k = 0; k < 3; ++k) {
            std::snprintf(line, sizeof line, "\t\t<att name=\"%s\" type=\"i\">%u</att>", kComponents[k],
                          static_cast<unsigned>(values[k]));
            text += line;
        }
        text += "\t</obj>";
    }
    text += "</obj>";
    text += "</obj_archive>";
    return text;
}

}  // namespace

HVWCanvas::ColorSpec FactoryColor(bool fftSet, int32_t index) {
    // An out-of-range index yields a value-initialised ColorSpec instead of reading past the
    // table.
    if (index < 0 || index >= kCount) return {};
    const uint16_t* v = kFft[index];
    if (!fftSet) {
        if (index == 2) v = kThirdOctLR;
        if (index == 5) v = kThirdOctLRPeak;
        if (index == 8) v = kThirdOctLRAvg;
    }
    HVWCanvas::ColorSpec c;
    c.red = v[0];
    c.green = v[1];
    c.blue = v[2];
    return c;
}

}  // namespace SpecColors

const std::string& GetDefaultFftColorArchive() {
    // The reference stays valid until program exit, so callers may keep it.
    static const std::string text = SpecColors::BuildArchive(true);
    return text;
}

const std::string& GetDefault3rdOctColorArchive() {
    static const std::string text = SpecColors::BuildArchive(false);
    return text;
}
