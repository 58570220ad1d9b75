// Each edition's plug-in file installs the edition's editor for either host
// format, and the editor reports the edition's size for stereo and mono cores.

#include <gtest/gtest.h>

#include "editions/clip_statistics/ClipStatisticsEditor.h"
#include "editions/common/EditionEditors.h"
#include "editions/horz_level_meter/HorzLevelMeterEditor.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "product/meta/EditionInfo.h"
#include "support/EditionHarness.h"

namespace {

// The editor is compared by address, so it must be the very object the edition's own
// GetEditionEditor hands out.
struct EditorCase {
    Edition edition;
    const EditionEditor* editor;
    EditorSize size;  // stereo and mono alike
};

TEST(EditionEditors, EachEditionInstallsItsEditorForBothFormatsAndReportsItsSize) {
    const EditorCase cases[] = {
        {Edition::ClipStatistics, &ClipStatsEdition::GetEditionEditor(), {401, 419}},
        {Edition::SpectrumAnalyzer, &SpectrumAnalyzerEdition::GetEditionEditor(), {588, 429}},
        {Edition::HorzLevelMeter, &HorzLevelMeterEdition::GetEditionEditor(), {701, 223}},
        {Edition::LevelMeter, &LevelMeterEdition::GetEditionEditor(), {321, 649}},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(GetEditionInfo(c.edition).name);
        // The lookup by edition must give that same editor before any install has run.
        EXPECT_EQ(GetEditionEditorOf(c.edition), c.editor);
        for (const HostFormat format : {HostFormat::VST, HostFormat::RTAS}) {
            // Installing the meta class for either host format is what puts the edition's editor
            // in place, so each format is checked through the global GetEditionEditor.
            InstallEditionMetaClass(c.edition, format);
            EXPECT_EQ(GetEditionEditor(), c.editor);
        }
        // Both installs are undone here so that each harness below has to install them itself; if
        // they were left in place, the check after building the harness would pass on the loop's
        // leftovers.
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
        for (const IOConfig io : {IOConfig{2, 2}, IOConfig{1, 1}}) {
            EditionHarness<> h(c.edition, io, c.size, 48000.0f, 512);
            EXPECT_EQ(GetEditionEditor(), c.editor);
            EditorSize size;
            h.core->GetEditorSize(size);
            EXPECT_EQ(size.width, c.size.width);
            EXPECT_EQ(size.height, c.size.height);
        }
    }
}

}  // namespace
