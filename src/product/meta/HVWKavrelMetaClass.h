#pragma once
// The product's edition meta class, shared by all editions: the edition's
// names, version, channel configurations, factory programs and its one
// host-visible parameter 'rest' (a non-zero value resets the master alarm).
// The host-format classes (HVWRtasKavrelMetaClass, HVWVstKavrelMetaClass)
// derive from it. The core itself comes from a core factory that the
// editions supply (they know the services); without one CreateCore answers
// none. Immutable after construction: any thread may call.

#include <string>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"
#include "product/meta/EditionInfo.h"

// Builds the product core of an edition; the caller owns the result.
using KavrelCoreFactory = PluginCore* (*)(PluginPlatform* platform, const IOConfig& config);

class HVWKavrelMetaClass : public HVWPluginMetaClass {
public:
    HVWKavrelMetaClass(const EditionInfo& edition, ParameterFilter filter, KavrelCoreFactory coreFactory);

    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override;
    std::string GetName() override { return mName; }
    std::string GetProductName() override { return mName; }
    std::string GetVersion() override { return "1.0.1"; }
    std::string GetNotice() override;
    void GetIOConfigurations(std::vector<IOConfig>& configs) override;
    const char* GetFactoryProgramsText() override { return mFactoryProgramsText.c_str(); }
    int32_t GetNumPrograms() override { return 1; }
    // "Reset" for the 'rest' parameter, "INVALID ID" for any other index.
    std::string GetParameterDisplayName(const IOConfig& config, int32_t index) override;

    const EditionInfo& GetEditionInfo() const { return mEdition; }

private:
    const EditionInfo& mEdition;
    const std::string mName;
    const std::string mFactoryProgramsText;
    const KavrelCoreFactory mCoreFactory;
};

// The factory programs text of an edition: one program named after it with
// an empty settings archive.
std::string MakeFactoryProgramsText(const std::string& editionName);
