// The spectrum analyser's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/common/EditionParts.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"

template <>
EditionParts GetEditionParts<Edition::SpectrumAnalyzer>() {
    return {&CreateKavrelCore<&MakeServiceList<KVLGeneralSpecService, KavrelSpecService, Kavrel3rdOctAnalysisService>>,
            &SpectrumAnalyzerEdition::GetEditionEditor()};
}
