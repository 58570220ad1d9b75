#include "editions/common/EditionMetaClasses.h"

#include <atomic>

namespace {

std::atomic<Edition> gInstalledEdition{Edition::Multimeter};
std::atomic<HostFormat> gInstalledFormat{HostFormat::VST};

HVWPluginMetaClass* CreateInstalledEditionMetaClass() {
    return CreateEditionMetaClass(gInstalledEdition.load(), gInstalledFormat.load());
}

}  // namespace

KavrelCoreFactory GetEditionCoreFactory(Edition) {
    // The product core and its service lists plug in here.
    return nullptr;
}

HVWPluginMetaClass* CreateEditionMetaClass(Edition edition, HostFormat format) {
    return CreateKavrelMetaClass(edition, format, GetEditionCoreFactory(edition));
}

void InstallEditionMetaClass(Edition edition, HostFormat format) {
    gInstalledEdition.store(edition);
    gInstalledFormat.store(format);
    HVWPluginMetaClass::SetFactory(&CreateInstalledEditionMetaClass);
}
