// The multimeter panel's settings imports through a scripted open dialog:
// cancelled, unreadable, a file without the section's data (reported, alarms
// still read), one without alarms (configuration only), sub-alarm severities
// becoming 0, and the clip rows' group severities.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "MultimeterHarness.h"
#include "editions/multimeter/MultimeterLayout.h"

namespace {

using MultimeterTest::Harness;
namespace L = MultimeterLayout;
namespace V = ValueNames;

// The settings text of an instance whose editor was open while `change` ran.
template <class Change>
std::string SettingsAfter(Change change) {
    Harness source;
    EXPECT_TRUE(source.Open());
    change(source);
    std::ostringstream out;
    source.core->SaveSettings(out);
    std::string text = out.str();
    // The text is cut at its first NUL byte, so nothing after a zero in the saved buffer reaches
    // the importer. A text with no NUL keeps its length.
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

// The text without the object of that name (and everything inside it).
std::string RemoveObject(std::string text, const std::string& name) {
    // The opening line is matched by the exact quoted name followed by " type=", and only its
    // first occurrence counts.
    const size_t at = text.find("name=\"" + name + "\" type=");
    if (at == std::string::npos) return text;
    // When no newline comes before the match, rfind returns npos, and npos + 1 wraps to 0, the
    // start of the text.
    const size_t lineStart = text.rfind('\n', at) + 1;
    // The opening line's indent picks out the matching closing tag at the same depth, not the
    // closing tags of objects nested deeper.
    const std::string indent = text.substr(lineStart, text.find('<', lineStart) - lineStart);
    const std::string close = "\n" + indent + "</obj>\n";
    const size_t end = text.find(close, at);
    EXPECT_NE(end, std::string::npos) << name;
    // The erase runs from the start of the opening line through the newline after "</obj>", taking
    // the whole object with it.
    return text.erase(lineStart, end + close.size() - lineStart);
}

void Import(Harness& h, int32_t control, const std::string& file) {
    // The scripted dialog hands this text to the next open. Without it the press acts as a
    // cancelled dialog.
    h.Files()->nextFile = file;
    h.Control(control);
}

std::vector<std::string> ErrorCaptions(Harness& h) {
    std::vector<std::string> captions;
    for (ErrorFrame* e : h.ErrorFrames()) captions.push_back(e->GetCaption());
    return captions;
}

const std::string& LevelSettings() {
    // The settings text is built once and shared by the level tests. It sets a K-14 meter type, a
    // headroom threshold of 7, a group severity of 1, and a clip threshold that a level import
    // must leave alone.
    static const std::string text = SettingsAfter([](Harness& s) {
        s.LevelConfig().SetMeterType(KVLLevelMeterConfig::kK14, true);
        s.Alarms().SetAlarmThreshold(V::kLevHeadroomL, 7.0f);
        s.Alarms().SetAlarmSeverity(V::kLevFullScaleSamGroup, 1);
        s.Alarms().SetAlarmThreshold(V::kClipsLeft, 77.0f);  // not the level section's
        // A sub-alarm severity, which the rows' buttons cannot show, set with the editor closed.
        s.Close();
        s.Alarms().SetAlarmSeverity(V::kLevHeadroomL, KVLAlarmManager::kSubAlarmSeverity);
    });
    return text;
}

TEST(MiniComboImport, CancelledOrUnreadableChangesNothingAndSaysNothing) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const int32_t type = h.LevelConfig().GetMeterType();
    // This first open has no scripted file, and the second gets text that is not settings. Neither
    // open changes anything, shows an error frame or logs an error.
    h.Control(L::kLevelImport);  // no file: the user cancels
    Import(h, L::kClipStatsImport, "this is not a settings file");
    // Each open asks the dialog for ".kavrel" once, so two opens record it twice.
    EXPECT_EQ(h.Files()->openExtensions, (std::vector<std::string>{".kavrel", ".kavrel"}));
    EXPECT_EQ(h.LevelConfig().GetMeterType(), type);
    EXPECT_TRUE(h.ErrorFrames().empty());
    EXPECT_TRUE(h.errors.mErrors.empty());
}

TEST(MiniComboImport, LevelSettingsAndTheirAlarmsOnly) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // The clip threshold is read before the import, so the test can show that the file's 77 does
    // not reach a clip alarm.
    const float clipsThreshold = h.Alarm(V::kClipsLeft).params.threshold;
    Import(h, L::kLevelImport, LevelSettings());
    EXPECT_EQ(h.LevelConfig().GetMeterType(), KVLLevelMeterConfig::kK14);
    EXPECT_EQ(h.FieldText(0), KVLLevelMeterConfig::GetMeterTypeName(KVLLevelMeterConfig::kK14));
    EXPECT_FLOAT_EQ(h.Alarm(V::kLevHeadroomL).params.threshold, 7.0f);
    EXPECT_EQ(h.Alarm(V::kLevHeadroomL).severity, 0);  // a stored sub-alarm severity becomes 0
    // The right headroom alarm was untouched in the source, so its severity still equals the one
    // in its parameters.
    EXPECT_EQ(h.Alarm(V::kLevHeadroomR).severity, h.Alarm(V::kLevHeadroomR).params.severity);
    EXPECT_EQ(h.Alarm(V::kLevFullScaleSamGroup).severity, 1);
    EXPECT_FLOAT_EQ(h.Alarm(V::kClipsLeft).params.threshold, clipsThreshold);
    EXPECT_TRUE(h.ErrorFrames().empty());
}

TEST(MiniComboImport, WithoutTheSectionsObjectReportsAndStillReadsTheAlarms) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const int32_t type = h.LevelConfig().GetMeterType();
    // Only the level service's object is removed, so the alarm manager's object is still in the
    // file. The import reports "No data was found." yet still applies the threshold of 7.
    Import(h, L::kLevelImport, RemoveObject(LevelSettings(), "KavrelLevelService"));
    EXPECT_EQ(ErrorCaptions(h), (std::vector<std::string>{"No data was found."}));
    EXPECT_EQ(h.LevelConfig().GetMeterType(), type);
    EXPECT_FLOAT_EQ(h.Alarm(V::kLevHeadroomL).params.threshold, 7.0f);
}

TEST(MiniComboImport, WithoutAlarmsOnlyTheConfigurationChanges) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const float threshold = h.Alarm(V::kLevHeadroomL).params.threshold;
    // A missing alarm object is not reported. The meter type is still imported, and the alarms
    // keep their thresholds.
    Import(h, L::kLevelImport, RemoveObject(LevelSettings(), "KVLAlarmManager"));
    EXPECT_EQ(h.LevelConfig().GetMeterType(), KVLLevelMeterConfig::kK14);
    EXPECT_FLOAT_EQ(h.Alarm(V::kLevHeadroomL).params.threshold, threshold);
    EXPECT_TRUE(h.ErrorFrames().empty());
}

TEST(MiniComboImport, ClipStatisticsTakeTheRowsGroupSeverities) {
    // The source sets the clip configuration, clip and over thresholds, severity 1 on four group
    // alarms, and one level threshold that the clip import must not take.
    const std::string file = SettingsAfter([](Harness& s) {
        s.ClipConfig().SetClipDefSampleLen(4, true);
        s.ClipConfig().SetClipDefThresholdDb(-0.5f, true);
        s.Alarms().SetAlarmThreshold(V::kClipsRight, 12.0f);
        s.Alarms().SetAlarmThreshold(V::kOversLeft, 9.0f);
        for (const char* group : {V::kClipIncidentsGroup, V::kMaxClipRunGroup, V::kClipsGroup, V::kHiddenClipsGroup}) {
            s.Alarms().SetAlarmSeverity(group, 1);
        }
        s.Alarms().SetAlarmThreshold(V::kLevHeadroomR, 9.0f);  // not the clip section's
    });
    Harness h;
    ASSERT_TRUE(h.Open());
    const float headroom = h.Alarm(V::kLevHeadroomR).params.threshold;
    Import(h, L::kClipStatsImport, file);
    EXPECT_EQ(h.FieldText(2), "4 sam");
    EXPECT_EQ(h.FieldText(1), "-0.50 dB");
    EXPECT_FLOAT_EQ(h.Alarm(V::kClipsRight).params.threshold, 12.0f);
    EXPECT_FLOAT_EQ(h.Alarm(V::kOversLeft).params.threshold, 9.0f);
    // Each group alarm named by the clip rows must arrive with severity 1.
    for (const char* group : {V::kClipIncidentsGroup, V::kMaxClipRunGroup, V::kClipsGroup, V::kHiddenClipsGroup}) {
        EXPECT_EQ(h.Alarm(group).severity, 1) << group;
    }
    EXPECT_FLOAT_EQ(h.Alarm(V::kLevHeadroomR).params.threshold, headroom);
}

TEST(MiniComboImport, PhaseAndSpectrumSettings) {
    const std::string file = SettingsAfter([](Harness& s) {
        // One file holds every service's settings, and each import button takes only its own
        // section's part of it.
        s.PhaseConfig().SetPlotType(2, true);
        s.Alarms().SetAlarmThreshold(V::kBalanceLevel, 3.0f);
        s.Alarms().SetAlarmSeverity(V::kCorrelationAvg, 3);
        s.SpecConfig().SetSpectrumView(2, true);
    });
    Harness h;
    ASSERT_TRUE(h.Open());
    Import(h, L::kPhaseImport, file);
    EXPECT_EQ(h.PhaseConfig().GetPlotType(), 2);
    EXPECT_FLOAT_EQ(h.Alarm(V::kBalanceLevel).params.threshold, 3.0f);
    EXPECT_EQ(h.Alarm(V::kCorrelationAvg).severity, 3);
    // The phase import leaves the spectrum view unchanged. The view becomes 2 only after the
    // spectrum import.
    EXPECT_NE(h.SpecConfig().GetSpectrumView(), 2);
    Import(h, L::kSpecImport, file);
    EXPECT_EQ(h.SpecConfig().GetSpectrumView(), 2);
    EXPECT_TRUE(h.ErrorFrames().empty());
}

}  // namespace
