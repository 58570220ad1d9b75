#include "editions/common/EditionMetaClasses.h"

#include <atomic>

#include "editions/common/EditionEditors.h"

#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/core/Kavrel.h"
#include "product/services/DummyService.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"

namespace {

std::atomic<Edition> gInstalledEdition{Edition::Multimeter};
std::atomic<HostFormat> gInstalledFormat{HostFormat::VST};

HVWPluginMetaClass* CreateInstalledEditionMetaClass() {
    return CreateEditionMetaClass(gInstalledEdition.load(), gInstalledFormat.load());
}

}  // namespace

// Each list's order is part of the settings format: the services save their
// objects in list order.
KavrelCoreFactory GetEditionCoreFactory(Edition edition) {
    switch (edition) {
    case Edition::Multimeter:
        return &CreateKavrelCore<&MakeServiceList<KVLGeneralSpecService, KavrelSpecService, KavrelLevelService,
                                                  KavrelBalanceService, KavrelPhaseService,
                                                  Kavrel3rdOctAnalysisService, KVLClipStatsService>>;
    case Edition::SpectrumAnalyzer:
        return &CreateKavrelCore<
            &MakeServiceList<KVLGeneralSpecService, KavrelSpecService, Kavrel3rdOctAnalysisService>>;
    case Edition::LevelMeter:
        return &CreateKavrelCore<&MakeServiceList<KavrelLevelService, DummyService>>;
    case Edition::HorzLevelMeter:
        return &CreateKavrelCore<&MakeServiceList<KavrelLevelService, DummyService>>;
    case Edition::StereoAnalyzer:
        return &CreateKavrelCore<&MakeServiceList<KavrelBalanceService, KavrelPhaseService>>;
    case Edition::ClipStatistics:
        return &CreateKavrelCore<&MakeServiceList<DummyService, KVLClipStatsService>>;
    default:
        return nullptr;
    }
}

HVWPluginMetaClass* CreateEditionMetaClass(Edition edition, HostFormat format) {
    return CreateKavrelMetaClass(edition, format, GetEditionCoreFactory(edition));
}

void InstallEditionMetaClass(Edition edition, HostFormat format) {
    gInstalledEdition.store(edition);
    gInstalledFormat.store(format);
    HVWPluginMetaClass::SetFactory(&CreateInstalledEditionMetaClass);
    InstallEditionEditor(GetEditionEditorOf(edition));
}
