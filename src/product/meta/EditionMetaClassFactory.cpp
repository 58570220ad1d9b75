#include "product/meta/EditionMetaClassFactory.h"

#include "product/meta/HVWRtasKavrelMetaClass.h"
#include "product/meta/HVWVstKavrelMetaClass.h"

// Every host format names its meta class here: the switch has no default, so a
// format added to HostFormat and forgotten here stops the build.
#pragma GCC diagnostic error "-Wswitch"

HVWPluginMetaClass* CreateKavrelMetaClass(Edition edition, HostFormat format, KavrelCoreFactory coreFactory) {
    const EditionInfo& info = GetEditionInfo(edition);
    switch (format) {
        case HostFormat::RTAS: return new HVWRtasKavrelMetaClass(info, coreFactory);
        case HostFormat::VST: return new HVWVstKavrelMetaClass(info, coreFactory);
    }
    return nullptr;  // a value outside the enum: no meta class (instance creation then fails)
}
