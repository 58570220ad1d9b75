#pragma once
// A small edition meta class for tests, with a settable name and factory
// programs text, and helpers to install it as the singleton's factory.

#include <atomic>
#include <string>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"

class FakeMetaClass : public HVWPluginMetaClass {
public:
    explicit FakeMetaClass(ParameterFilter filter = nullptr) : HVWPluginMetaClass(filter) {}

    PluginCore* CreateCore(PluginPlatform*, const IOConfig&) override { return nullptr; }
    std::string GetName() override { return mName; }
    std::string GetProductName() override { return mName; }
    std::string GetVersion() override { return "9.9"; }
    std::string GetNotice() override { return "notice"; }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = mConfigs; }
    const char* GetFactoryProgramsText() override { return mProgramsText.c_str(); }
    bool KeepsProgramBank() override { return false; }
    int32_t GetNumPrograms() override { return 1; }
    std::string GetParameterDisplayName(const IOConfig&, int32_t) override { return "P"; }

    std::string mName = "Fake Edition";
    std::string mProgramsText;
    std::vector<IOConfig> mConfigs = {{2, 2}, {1, 1}};

    // Counts live instances, so tests can see creation and deletion.
    static std::atomic<int> sLiveCount;
    FakeMetaClass(const FakeMetaClass&) = delete;
};

// Installs a factory that makes FakeMetaClass objects named name (until the
// next call) and counts them in FakeMetaClass::sLiveCount.
void InstallFakeMetaClassFactory(const std::string& name = "Fake Edition");
// Releases every reference the tests left behind.
void ReleaseAllMetaClassReferences();
