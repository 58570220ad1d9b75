#pragma once
// An edition meta class for framework tests, shaped by a settings record that a
// test fills before the singleton is acquired (TestMetaClassScope installs it).

#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/meta/HVWPluginMetaClass.h"

struct TestMetaClassSettings {
    std::string name = "KVL Test";
    int32_t numPrograms = 1;
    bool keepsProgramBank = true;
    // Empty: a factory text with one program holding an empty archive is built.
    std::string factoryPrograms;
    IOConfig config{2, 2};
};

// Parameters of every test edition: 'rest' (index 0, editor-only, 0..1) and
// 'gain' (index 1, no flags, -10..10).
constexpr int32_t kTestResetId = FourCharCode("rest");
constexpr int32_t kTestGainId = FourCharCode("gain");

class TestMetaClass : public HVWPluginMetaClass {
public:
    explicit TestMetaClass(const TestMetaClassSettings& settings);

    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override;
    std::string GetName() override { return mSettings.name; }
    std::string GetProductName() override { return mSettings.name + " Product"; }
    std::string GetVersion() override { return "1.0.1"; }
    std::string GetNotice() override { return "Test notice"; }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {mSettings.config}; }
    const char* GetFactoryProgramsText() override { return mFactoryText.c_str(); }
    bool KeepsProgramBank() override { return mSettings.keepsProgramBank; }
    int32_t GetNumPrograms() override { return mSettings.numPrograms; }
    std::string GetParameterDisplayName(const IOConfig&, int32_t index) override { return "P"; }

private:
    TestMetaClassSettings mSettings;
    std::string mFactoryText;
};

// Installs a TestMetaClass factory with the given settings and holds a
// reference for the scope's lifetime.
class TestMetaClassScope {
public:
    explicit TestMetaClassScope(const TestMetaClassSettings& settings = {});
    ~TestMetaClassScope();
    TestMetaClassScope(const TestMetaClassScope&) = delete;
    TestMetaClassScope& operator=(const TestMetaClassScope&) = delete;
    HVWPluginMetaClass* Get() const { return HVWPluginMetaClass::GetInstance(); }
};

// The factory programs text that holds one program with an empty archive.
std::string EmptyFactoryPrograms(const std::string& editionName);
