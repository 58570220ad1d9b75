// The horizontal level meter's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/common/EditionParts.h"
#include "editions/horz_level_meter/HorzLevelMeterEditor.h"
#include "meters/level/KavrelLevelService.h"
#include "product/core/Kavrel.h"
#include "product/services/DummyService.h"

template <>
EditionParts GetEditionParts<Edition::HorzLevelMeter>() {
    return {&CreateKavrelCore<&MakeServiceList<KavrelLevelService, DummyService>>,
            &HorzLevelMeterEdition::GetEditionEditor()};
}
