/*
 * Builds the test edition meta class and installs it as the singleton for a scope.
 * HVWPluginMetaClass's factory takes no arguments, so the scope copies its settings into a
 * file-level record that the factory reads each time it builds a TestMetaClass.
 */
#include "support/TestMetaClass.h"

namespace {

TestMetaClassSettings gSettings;

HVWPluginMetaClass* CreateTestMetaClass() { return new TestMetaClass(gSettings); }

}  // namespace

// Returns one program, numbered 0 and named after the edition, that wraps an empty settings
// archive.
std::string EmptyFactoryPrograms(const std::string& editionName) {
    return "<!-- Halvane Audio Works " + editionName +
           " Program Settings -->\n<plugin_programs>\n<program number=\"0\" name=\"" + editionName +
           "\">\n<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
           "</obj_archive>\n</program>\n</plugin_programs>\n";
}

TestMetaClass::TestMetaClass(const TestMetaClassSettings& settings)
    : mSettings(settings),
      mFactoryText(settings.factoryPrograms.empty() ? EmptyFactoryPrograms(settings.name) : settings.factoryPrograms) {
    ParameterDescriptor reset(kTestResetId, kParamFlagEditorOnly, kParamKindList, "", 0.0f, 1.0f, 0.0f, 1.0f, 1,
                              "prmReset");
    // The editor-only list parameter gets two value names, one for each of its values 0 and 1.
    reset.mValueNameTexts = {"/", "/"};
    AddParameter(reset);
    ParameterDescriptor gain(kTestGainId, 0, kParamKindLinear, "", -10.0f, 10.0f, 0.0f, 1.0f, 1, "prmGain");
    AddParameter(gain);
}

// No core is ever created.
PluginCore* TestMetaClass::CreateCore(PluginPlatform*, const IOConfig&) { return nullptr; }

TestMetaClassScope::TestMetaClassScope(const TestMetaClassSettings& settings) {
    // The settings are copied before the factory is installed and the instance acquired, because
    // the factory copies gSettings each time it runs.
    gSettings = settings;
    HVWPluginMetaClass::SetFactory(&CreateTestMetaClass);
    HVWPluginMetaClass::AcquireInstance();
}

TestMetaClassScope::~TestMetaClassScope() { HVWPluginMetaClass::ReleaseInstance(); }
