// The stereo analyser's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/common/EditionParts.h"
#include "editions/stereo_analyzer/StereoAnalyzerEditor.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/core/Kavrel.h"

template <>
EditionParts GetEditionParts<Edition::StereoAnalyzer>() {
    return {&CreateKavrelCore<&MakeServiceList<KavrelBalanceService, KavrelPhaseService>>,
            &StereoAnalyzerEdition::GetEditionEditor()};
}
