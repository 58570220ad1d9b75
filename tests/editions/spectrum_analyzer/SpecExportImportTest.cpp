// The spectrum export file through the save dialog, and the three imports of
// parts of a settings file through a scripted open dialog.

#include <gtest/gtest.h>

#include <sstream>

#include "SpecAnalyzerHarness.h"
#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"
#include "framework/meta/HVWPluginMetaClass.h"

namespace {

using SpecAnalyzerTest::Harness;
using F = KavrelSpecFrame;

// Splits text at each '\n' with std::getline: a final newline adds no empty entry, so a trailing
// blank entry appears only when the text ends in two newlines, as the export below does.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The export's second header line, "name version, notice", built from the meta class so the
// expected text follows the product's own values.
std::string ProductLine() {
    MetaClassHolder meta;
    return meta->GetProductName() + " " + meta->GetVersion() + ", " + meta->GetNotice();
}

// The separator line of the export: 59 dashes.
const std::string kRule(59, '-');

// Runs one export through the scripted save dialog, checks exactly one file was saved with the
// expected name and extension, and returns its bytes without the terminating '\0'. If nothing was
// saved it returns an empty string, so the callers' line checks fail instead of reading front() of
// an empty list.
std::string Export(Harness& h) {
    h.Files()->saved.clear();
    h.Press(F::kExport, 1);
    EXPECT_EQ(h.Files()->saved.size(), 1u);
    if (h.Files()->saved.empty()) return std::string();
    const auto& file = h.Files()->saved.front();
    EXPECT_EQ(file.defaultName, "KAVREL Spectrum Export.txt");
    EXPECT_EQ(file.extension, ".txt");
    EXPECT_FALSE(file.bytes.empty());
    EXPECT_EQ(file.bytes.back(), '\0');
    // The saved bytes end in '\0'. Cutting one byte gives the text alone; the EXPECT_FALSE above
    // guards back() on an empty buffer.
    return file.bytes.substr(0, file.bytes.size() - 1);
}

// An FFT size of 2048 gives 1024 rows. Peak hold is off, so the two value columns are the
// instantaneous curve (labelled Peak) and the average.
TEST(SpecExport, FftViewLeftChannelWithInstantaneousAndAverage) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    c.SetAnalysisChannel(0, true);
    c.SetInstantaneous(true, true);
    c.SetPeakHold(false, true);
    c.SetShowAverage(true, true);
    c.SetFftSize(2048, true);
    c.SetWindowType(1, true);
    c.SetSpecWeighting(0, true);
    h.Feed(0.5, 1000.0);
    const std::string text = Export(h);
    const auto lines = Lines(text);
    // 13 header lines (indices 0 to 12), 1024 rows from index 13, then one closing blank line at
    // index 1037.
    ASSERT_GE(lines.size(), 14u + 1024u);
    const std::vector<std::string> head{kRule,
                                        ProductLine(),
                                        "FFT Analysis Data Export",
                                        kRule,
                                        "",
                                        kRule,
                                        "real time data",
                                        "Fs: 48000.0",
                                        "FFT Size: 2048",
                                        "FFT Window: Hanning",
                                        "Weighting: NONE",
                                        kRule,
                                        "Freq (Hz)\tL Peak (dB)\tL Average (dB)"};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
    // rfind(prefix, 0) == 0 is a prefix test: bin 0 starts with "0" and a tab.
    EXPECT_EQ(lines[13].rfind("0\t", 0), 0u);
    EXPECT_EQ(lines[14].rfind("23\t", 0), 0u);  // 48000 / 2048 = 23.4375
    // Every row holds the frequency and both value columns, so it has exactly two tabs. Each row
    // also has a '.', from the decimal places of its values.
    for (size_t i = 13; i < 13 + 1024; ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 2) << i;
        EXPECT_NE(lines[i].find('.'), std::string::npos) << i;
    }
    EXPECT_EQ(lines[13 + 1024], "");
    // Line endings are bare '\n', with no carriage returns.
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(SpecExport, SpectrogramViewHoldsOnlyTheHeader) {
    Harness h;
    ASSERT_TRUE(h.Open());
    h.Config().SetSpectrumView(1, true);
    // The export button is disabled in the spectrogram view; the writer
    // still gives the header alone.
    std::ostringstream out;
    // The writer is called directly with the plot, core and configuration. In this view the header
    // has no title line: just the two rules round the product line and a blank line.
    SpectrumExportWriter(*h.Panel()->GetPlot(), *h.core, h.Config(), out);
    EXPECT_EQ(out.str(), kRule + "\n" + ProductLine() + "\n" + kRule + "\n\n");
}

// With every curve off and an FFT size of 512, the main table has 256 rows of frequency alone. A
// shown memory slot then adds its own table after it.
TEST(SpecExport, AllCurvesOffAndAShortMemorySlot) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    c.SetInstantaneous(false, true);
    c.SetPeakHold(false, true);
    c.SetShowAverage(false, true);
    c.SetFftSize(512, true);
    // A slot from a hand-edited file: both channels named, one short curve.
    KVLSpecConfig::MemSlotData slot;
    // Channel 2 names both channels, type 2 reads "Peak Hold", and weighting 1 reads "A-weighted".
    // The slot holds one curve of just three values.
    slot.analysisChannel = 2;
    slot.bands = 512;
    slot.fs = 44100;
    slot.type = 2;
    slot.specWeighting = 1;
    slot.vec = {std::vector<float>(3, -40.0f)};
    c.SetMemSlot(2, slot, true);
    c.SetMemSlotVisible(2, true, true);
    const auto lines = Lines(Export(h));
    ASSERT_GT(lines.size(), 13u + 256u + 10u);
    // With no curve shown, the column header and each row hold only the frequency.
    EXPECT_EQ(lines[12], "Freq (Hz)");
    EXPECT_EQ(lines[13], "0");
    // The slot's table starts after the 13 header lines, the 256 rows and their blank line. Slot
    // index 2 is titled "memory 3".
    size_t m = 13 + 256 + 1;
    const std::vector<std::string> slotHead{kRule,
                                            "memory 3",
                                            "data type: Peak Hold",
                                            "Fs: 44100",
                                            "Bands: 512",
                                            "Weighting: A-weighted",
                                            kRule,
                                            "Freq (Hz)\tL (dB)\tR (dB)"};
    for (size_t i = 0; i < slotHead.size(); ++i) EXPECT_EQ(lines[m + i], slotHead[i]) << i;
    m += slotHead.size();
    // Only the L column is filled, since the slot holds a single curve.
    EXPECT_EQ(lines[m], "0\t-40.0");
    EXPECT_EQ(lines[m + 3], "281");  // 3 / 512 x 48000, no values left
    // The slot's table also has 256 rows, even past the end of its values, then a closing blank
    // line.
    EXPECT_EQ(lines.size(), m + 256 + 1);
}

// View 2 is the third-octave view and channel 3 is labelled "LR Mix". Its header is 11 lines (no
// FFT size or window lines), then 31 rows: ISO bands 13 (20 Hz) to 43 (20k).
TEST(SpecExport, ThirdOctaveRowsForEveryBand) {
    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    c.SetSpectrumView(2, true);
    c.SetAnalysisChannel(3, true);
    c.SetInstantaneous(false, true);
    c.SetPeakHold(true, true);
    c.SetShowAverage(false, true);
    h.Feed(0.3, 1000.0);
    const auto lines = Lines(Export(h));
    ASSERT_GE(lines.size(), 12u + 31u);
    EXPECT_EQ(lines[2], "Third Octave Analysis Data Export");
    EXPECT_EQ(lines[8], "Weighting: NONE");
    EXPECT_EQ(lines[10], "ISO Band\tISO Freq (Hz)\tLR Mix Peak Hold (dB)");
    EXPECT_EQ(lines[11].rfind("13\t20\t", 0), 0u);
    EXPECT_EQ(lines[11 + 30].rfind("43\t20k\t", 0), 0u) << lines[41];
}

// A saved settings text of this edition, with its spectrum configuration.
std::string SettingsText(Harness& h) {
    std::string text;
    // The core's whole settings text, which is the file content the scripted open dialog hands
    // back.
    h.core->SaveSettingsToString(text);
    return text;
}

// A settings text of another edition: the same text without the spectrum service's object.
std::string WithoutSpectrumConfiguration(std::string text) {
    const std::string name = "KVLGeneralSpecService";
    // Each pass searches again from the start. This ends because the replacement never contains
    // the searched name.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), "KVLOtherService");
    }
    return text;
}

// The source is never opened. It sets the spectrogram view's gain, floor and colour map while in
// view 1, then returns to view 0, so the saved file carries both views' settings and view 0.
TEST(SpecImport, CancelForeignFileAndSettings) {
    Harness source;
    KVLSpecConfig& s = source.Config();
    s.SetAveragingTime(7.0f, false);
    s.SetFftSize(4096, false);
    s.SetSpectrumView(1, false);
    s.SetSpecGain(12.0f, false);
    s.SetSpecFloor(-40.0f, false);
    s.SetSpectrogramChannelColor(0, 5, false);
    s.SetSpectrumView(0, false);
    const std::string file = SettingsText(source);

    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    // Cancel: nothing changes, nothing shows.
    h.Press(F::kImportSettings, 1);
    EXPECT_EQ(c.GetFftSize(), 2048);
    EXPECT_TRUE(h.ShownErrors().empty());
    // A file of another edition without the spectrum configuration.
    h.Files()->nextFile = WithoutSpectrumConfiguration(file);
    h.Press(F::kImportSettings, 1);
    // The foreign file loads nothing and shows this one caption.
    EXPECT_EQ(h.ShownErrors(), std::vector<std::string>{"No data was found."});
    // The FFT view's settings.
    h.Files()->nextFile = file;
    // In the FFT view only that view's settings are taken, and the FFT size readout (field 4)
    // follows.
    h.Press(F::kImportSettings, 1);
    EXPECT_EQ(c.GetFftSize(), 4096);
    EXPECT_EQ(c.GetAveragingTime(), 7.0f);
    EXPECT_EQ(h.FieldText(4), "4096");
    EXPECT_EQ(c.GetSpecGain(), 0.0f);  // the spectrogram's settings stay
    // The spectrogram view's settings: gain, floor and the colour maps.
    c.SetSpectrumView(1, true);
    h.Files()->nextFile = file;
    h.Press(F::kImportSettings, 1);
    EXPECT_EQ(c.GetSpecGain(), 12.0f);
    EXPECT_EQ(c.GetSpecFloor(), -40.0f);
    EXPECT_EQ(c.GetSpectrogramChannelColor(0), 5);
    EXPECT_EQ(h.FieldText(6), "12");
    // Colour and memory imports do nothing at all in the spectrogram view.
    const size_t opened = h.Files()->openExtensions.size();
    h.Press(F::kImportColors, 1);
    h.Press(F::kImportSlots, 1);
    EXPECT_EQ(h.Files()->openExtensions.size(), opened);
}

// The file holds curves in slots 0 and 2, both hidden, and an empty slot 1.
TEST(SpecImport, MemorySlotsKeepTheirVisibilityAndAnEmptySlotChangesNothing) {
    Harness source;
    KVLSpecConfig& s = source.Config();
    KVLSpecConfig::MemSlotData slot;
    slot.bands = 2048;
    slot.fs = 48000;
    slot.analysisChannel = 0;
    slot.vec = {std::vector<float>(1024, -30.0f)};
    s.SetMemSlot(0, slot, false);
    slot.vec = {std::vector<float>(1024, -60.0f)};
    s.SetMemSlot(2, slot, false);
    const std::string file = SettingsText(source);

    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    KVLSpecConfig::MemSlotData mine;
    mine.bands = 2048;
    mine.fs = 48000;
    mine.vec = {std::vector<float>(1024, -10.0f)};
    // The target holds its own curve in slot 1 and shows slot 0 before the import.
    c.SetMemSlot(1, mine, true);
    c.SetMemSlotVisible(0, true, true);
    h.Files()->nextFile = file;
    h.Press(F::kImportSlots, 1);
    EXPECT_EQ(c.GetMemSlot(0).vec.at(0).at(0), -30.0f);
    // Slot 0 takes the file's curve but keeps the target's visibility. Slot 1 keeps its curve,
    // since the file's slot 1 is empty.
    EXPECT_TRUE(c.IsMemSlotVisible(0));
    EXPECT_EQ(c.GetMemSlot(1).vec.at(0).at(0), -10.0f);
    EXPECT_EQ(c.GetMemSlot(2).vec.at(0).at(0), -60.0f);
    EXPECT_FALSE(c.IsMemSlotVisible(2));
    // The indicator of slot 3 is lit because the slot now holds a curve, though the curve is
    // hidden.
    EXPECT_EQ(h.Control(F::kIndicator0 + 2)->GetValue(), 1);
}

TEST(SpecImport, ColoursAndRevert) {
    Harness source;
    // Colour channels are 16-bit, so red >> 8 below reads 0x12 back.
    source.Config().SetColor(0, 18, HVWCanvas::ColorSpec{0x1200, 0x3400, 0x5600}, false);
    const std::string file = SettingsText(source);

    Harness h;
    ASSERT_TRUE(h.Open());
    KVLSpecConfig& c = h.Config();
    // The built-in colour, taken before any import, for the revert check.
    const HVWCanvas::ColorSpec factory = c.GetColor(0, 18);
    h.Files()->nextFile = file;
    h.Press(F::kImportColors, 1);
    EXPECT_EQ(c.GetColor(0, 18).red >> 8, 0x12);
    // Without a default-settings file the revert brings the built-in colours.
    h.Press(F::kRevertColors, 1);
    EXPECT_EQ(c.GetColor(0, 18), factory);
    EXPECT_TRUE(h.ShownErrors().empty());
}

TEST(SpecImport, RevertTakesTheColoursOfTheDefaultSettingsFile) {
    Harness source;
    source.Config().SetColor(0, 18, HVWCanvas::ColorSpec{0x1200, 0x3400, 0x5600}, false);
    const std::string defaults = SettingsText(source);
    const struct {
        std::string file;
        int expectedRed;  // high byte; -1: the colour set before the revert stays
        std::vector<std::string> shown;
    } cases[] = {{defaults, 0x12, {}}, {WithoutSpectrumConfiguration(defaults), -1, {"No data was found."}}};
    for (const auto& k : cases) {
        Harness h;
        // The platform's default-settings file is set before the core and the editor open.
        h.platform.mHasDefaultSettings = true;
        h.platform.mDefaultSettings = k.file;
        h.core->Open();
        ASSERT_TRUE(h.Open());
        KVLSpecConfig& c = h.Config();
        c.SetColor(0, 18, HVWCanvas::ColorSpec{0x7700, 0x7700, 0x7700}, true);
        h.Press(F::kRevertColors, 1);
        // expectedRed -1 stands for 0x77, the colour set just before the revert.
        EXPECT_EQ(c.GetColor(0, 18).red >> 8, k.expectedRed < 0 ? 0x77 : k.expectedRed);
        EXPECT_EQ(h.ShownErrors(), k.shown);
    }
}

// The alarms are registered on the source's manager, so its saved text carries the threshold.
TEST(SpecImport, ThirdOctaveSettingsBringTheBandLevelAlarms) {
    Harness source;
    source.Config().SetSpectrumView(2, false);
    source.Config().SetBandLevelRange(20, 30, false);
    KVLSpecBandLevelAlarmFrame::RegisterAlarms(source.Alarms());
    source.Alarms().SetAlarmThreshold("spectrum.band_level.L", -33.0f);
    const std::string file = SettingsText(source);

    Harness h;
    ASSERT_TRUE(h.Open());
    h.Config().SetSpectrumView(2, true);
    h.Files()->nextFile = file;
    // The import runs in the third-octave view, where it brings the band-level range and the alarm
    // threshold.
    h.Press(F::kImportSettings, 1);
    EXPECT_EQ(h.Config().GetBandLevelRange(), (std::pair<int32_t, int32_t>{20, 30}));
    EXPECT_EQ(h.Alarms().FindAlarm("spectrum.band_level.L")->params.threshold, -33.0f);
    EXPECT_TRUE(h.ShownErrors().empty());
    // A file without the spectrum configuration still brings the alarms, and says it found no data.
    source.Alarms().SetAlarmThreshold("spectrum.band_level.L", -21.0f);
    // The second file differs only in threshold, -21, and has no spectrum configuration.
    h.Files()->nextFile = WithoutSpectrumConfiguration(SettingsText(source));
    h.Press(F::kImportSettings, 1);
    EXPECT_EQ(h.Alarms().FindAlarm("spectrum.band_level.L")->params.threshold, -21.0f);
    EXPECT_EQ(h.ShownErrors(), std::vector<std::string>{"No data was found."});
}

}  // namespace
