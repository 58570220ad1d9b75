#include "product/meta/EditionMetaClassFactory.h"

#include "product/meta/HVWRtasKavrelMetaClass.h"
#include "product/meta/HVWVstKavrelMetaClass.h"

HVWPluginMetaClass* CreateKavrelMetaClass(Edition edition, HostFormat format, KavrelCoreFactory coreFactory) {
    const EditionInfo& info = GetEditionInfo(edition);
    if (format == HostFormat::RTAS) {
        return new HVWRtasKavrelMetaClass(info, coreFactory);
    }
    return new HVWVstKavrelMetaClass(info, coreFactory);
}
