#include "editions/common/EditionEditors.h"

#include "editions/clip_statistics/ClipStatsEditor.h"

const EditionEditor* GetEditionEditorOf(Edition edition) {
    switch (edition) {
    case Edition::ClipStatistics:
        return &ClipStatsEdition::GetEditionEditor();
    default:
        return nullptr;
    }
}
