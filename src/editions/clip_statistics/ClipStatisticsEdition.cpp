// The clip statistics meter's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/clip_statistics/ClipStatisticsEditor.h"
#include "editions/common/EditionParts.h"
#include "meters/clip/KVLClipStatsService.h"
#include "product/core/Kavrel.h"
#include "product/services/DummyService.h"

template <>
EditionParts GetEditionParts<Edition::ClipStatistics>() {
    return {&CreateKavrelCore<&MakeServiceList<DummyService, KVLClipStatsService>>,
            &ClipStatsEdition::GetEditionEditor()};
}
