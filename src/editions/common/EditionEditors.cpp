#include "editions/common/EditionEditors.h"

#include "editions/clip_statistics/ClipStatsEditor.h"
#include "editions/horz_level_meter/HorzMeterEditor.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "editions/stereo_analyzer/StereoAnalyzerEditor.h"

const EditionEditor* GetEditionEditorOf(Edition edition) {
    switch (edition) {
    case Edition::StereoAnalyzer:
        return &StereoAnalyzerEditor::Editor();
    case Edition::LevelMeter:
        return &LevelMeterEdition::GetEditionEditor();
    case Edition::SpectrumAnalyzer:
        return &SpectrumAnalyzerEdition::GetEditionEditor();
    case Edition::ClipStatistics:
        return &ClipStatsEdition::GetEditionEditor();
    case Edition::HorzLevelMeter:
        return &HorzMeterEditor::Editor();
    default:
        return nullptr;
    }
}
