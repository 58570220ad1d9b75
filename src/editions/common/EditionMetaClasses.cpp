/*
 * Creates plug-in meta classes from each edition's core factory. The registered factory takes no
 * arguments, so InstallEditionMetaClass stores the edition and format in atomics that
 * CreateInstalledEditionMetaClass reads. It also installs the edition's editor.
 */
#include "editions/common/EditionMetaClasses.h"

#include <atomic>

#include "editions/common/EditionEditors.h"
#include "editions/common/EditionParts.h"

namespace {

std::atomic<Edition> gInstalledEdition{Edition::Multimeter};
std::atomic<HostFormat> gInstalledFormat{HostFormat::VST};

HVWPluginMetaClass* CreateInstalledEditionMetaClass() {
    return CreateEditionMetaClass(gInstalledEdition.load(), gInstalledFormat.load());
}

}  // namespace

KavrelCoreFactory GetEditionCoreFactory(Edition edition) { return GetEditionPartsOf(edition).coreFactory; }

HVWPluginMetaClass* CreateEditionMetaClass(Edition edition, HostFormat format) {
    return CreateKavrelMetaClass(edition, format, GetEditionCoreFactory(edition));
}

void InstallEditionMetaClass(Edition edition, HostFormat format) {
    // Stored before the factory is set, so the first call through the factory sees this edition
    // and format.
    gInstalledEdition.store(edition);
    gInstalledFormat.store(format);
    HVWPluginMetaClass::SetFactory(&CreateInstalledEditionMetaClass);
    InstallEditionEditor(GetEditionEditorOf(edition));
}
