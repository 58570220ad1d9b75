#include "editions/common/EditionEditors.h"

#include "editions/clip_statistics/ClipStatsEditor.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "editions/stereo_analyzer/StereoAnalyzerEditor.h"

const EditionEditor* GetEditionEditorOf(Edition edition) {
    switch (edition) {
    case Edition::StereoAnalyzer:
        return &StereoAnalyzerEditor::Editor();
    case Edition::LevelMeter:
        return &LevelMeterEdition::GetEditionEditor();
    case Edition::ClipStatistics:
        return &ClipStatsEdition::GetEditionEditor();
    default:
        return nullptr;
    }
}
