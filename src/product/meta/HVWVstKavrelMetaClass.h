#pragma once
// The edition meta class of a VST build: the product's answers plus the VST
// interface (plug-in category 3, the edition's unique ID). Keeps a text per
// program. Admits only the 'rest' parameter.

#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "product/meta/HVWKavrelMetaClass.h"

// The VST builds' parameter filter: only the descriptor with ID 'rest'.
bool AcceptResetParameterOnly(const ParameterDescriptor& descriptor);
// The same filter under the name the VST adapter uses.
inline bool VstParameterFilter(const ParameterDescriptor& descriptor) { return AcceptResetParameterOnly(descriptor); }

class HVWVstKavrelMetaClass : public VstPluginMetaClassBase<HVWKavrelMetaClass> {
public:
    HVWVstKavrelMetaClass(const EditionInfo& edition, KavrelCoreFactory coreFactory);

    bool KeepsProgramBank() override { return true; }
    // The framework's description + ";VST ID = '" + the ID's bytes from the
    // least significant up + "'".
    std::string GetDescription() override;

    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return GetEditionInfo().vstUniqueId; }
};
