// The level meter's own parts (product/meta/Editions.def): its services, whose order
// is the settings format (they save their objects in list order), and its editor.

#include "editions/common/EditionParts.h"
#include "editions/level_meter/LevelMeterEditor.h"
#include "meters/level/KavrelLevelService.h"
#include "product/core/Kavrel.h"
#include "product/services/DummyService.h"

template <>
EditionParts GetEditionParts<Edition::LevelMeter>() {
    return {&CreateKavrelCore<&MakeServiceList<KavrelLevelService, DummyService>>,
            &LevelMeterEdition::GetEditionEditor()};
}
