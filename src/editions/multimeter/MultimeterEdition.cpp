// The multimeter's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/common/EditionParts.h"
#include "editions/multimeter/MultimeterEditor.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"

template <>
EditionParts GetEditionParts<Edition::Multimeter>() {
    return {&CreateKavrelCore<
                &MakeServiceList<KVLGeneralSpecService, KavrelSpecService, KavrelLevelService, KavrelBalanceService,
                                 KavrelPhaseService, Kavrel3rdOctAnalysisService, KVLClipStatsService>>,
            &MultimeterEdition::GetEditionEditor()};
}
