#pragma once
// The edition meta class of an RTAS build: the product's answers plus the
// RTAS interface (plug-in ID, name lists, the own chunk 'hwkv').

#include "framework/meta/RTASPluginMetaClassInterface.h"
#include "product/meta/HVWKavrelMetaClass.h"

class HVWRtasKavrelMetaClass : public RTASPluginMetaClassBase<HVWKavrelMetaClass> {
public:
    // No parameter filter in RTAS builds.
    HVWRtasKavrelMetaClass(const EditionInfo& edition, KavrelCoreFactory coreFactory);

    bool KeepsProgramBank() override { return false; }
    // "Reset\nRset\nRes" for 'rest', "<n/a>" for any other index.
    std::string GetParameterDisplayName(const IOConfig& config, int32_t index) override;

    int32_t GetPlugInID() override { return GetEditionInfo().rtasPlugInId; }
    bool GetChunkInfo(int32_t& chunkId, std::string& chunkName) override;
    std::string GetNames() override { return GetEditionInfo().rtasNames; }
    std::string GetMonoNames() override { return GetEditionInfo().rtasMonoNames; }
    std::string GetStereoNames() override;
};
