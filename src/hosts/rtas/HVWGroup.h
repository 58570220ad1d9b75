#pragma once
// The plug-in's effect group: takes the plug-in names from the edition meta
// class's RTAS interface, gives the library the maker's names and declares the
// effect types through which the host offers the edition. One per loaded
// plug-in (NewPlugIn, RTASEntry.h). Host thread that opens the plug-in.
//
// The constructor and DeclareEffectTypes let their exceptions pass to the
// library (a meta class without the RTAS interface: AppFrame::BadParameter).

#include <cstdint>
#include <string>

#include "framework/meta/HVWPluginMetaClass.h"
#include "platform/rtas/EffectGroup.h"

class RTASPluginMetaClassInterface;

namespace RtasAdapter {
constexpr const char* kManufacturerNames = "Halvane Audio Works\nHVW";
extern const int32_t kManufacturerID;  // 'Halv'
constexpr const char* kPageTableName = "MonoPageTables";
// The RTAS interface of the meta class singleton (held by the caller).
RTASPluginMetaClassInterface& GetRtasInterface(HVWPluginMetaClass* meta);
}  // namespace RtasAdapter

class HVWGroup : public CEffectGroup {
public:
    HVWGroup();
    ~HVWGroup() override;

    int32_t InitGroup() override;
    void DeclareEffectTypes() override;

    const std::string& GetNames() const { return mNames; }

private:
    // Two references on the meta class for the group's lifetime.
    MetaClassHolder mMetaClass;
    MetaClassHolder mMetaClassAgain;
    std::string mNames;
};
