/*
 * Answers the host framework's questions for every edition from the edition's table row. It also
 * registers the one host-visible parameter, 'rest', and builds the core through the factory
 * pointer it was given.
 */
#include "product/meta/HVWKavrelMetaClass.h"

#include "framework/core/FourCharCode.h"
#include "framework/programs/ProgramsText.h"

// For the edition name "X" the result is the programs header, then program 0 named "X" holding an
// empty settings archive, so its text is exactly one program.
std::string MakeFactoryProgramsText(const std::string& editionName) {
    return MakeProgramsHeader(editionName) + "\n" +
           "<plugin_programs>\n"
           "<program number=\"0\" name=\"" +
           editionName +
           "\">\n"
           "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
           "</obj_archive>\n"
           "</program>\n"
           "</plugin_programs>\n";
}

// mEdition keeps a reference, so it relies on the edition table outliving this object. The name
// and the programs text are copied and built once here.
HVWKavrelMetaClass::HVWKavrelMetaClass(const EditionInfo& edition, ParameterFilter filter,
                                       KavrelCoreFactory coreFactory)
    : HVWPluginMetaClass(filter),
      mEdition(edition),
      mName(edition.name),
      mFactoryProgramsText(MakeFactoryProgramsText(edition.name)),
      mCoreFactory(coreFactory) {
    // An editor-only list parameter with the ID 'rest' and two value names, added before any host
    // query.
    ParameterDescriptor reset(FourCharCode("rest"), kParamFlagEditorOnly, kParamKindList, "", 0.0f, 1.0f, 0.0f, 1.0f, 1,
                              "prmReset");
    reset.mValueNameTexts.push_back("/");
    reset.mValueNameTexts.push_back("/");
    AddParameter(reset);
}

// Without a factory no core is made, and the host gets null.
PluginCore* HVWKavrelMetaClass::CreateCore(PluginPlatform* platform, const IOConfig& config) {
    return mCoreFactory != nullptr ? mCoreFactory(platform, config) : nullptr;
}

std::string HVWKavrelMetaClass::GetNotice() { return "Copyright (c) Halvane Audio Works. All rights reserved."; }

void HVWKavrelMetaClass::GetIOConfigurations(std::vector<IOConfig>& configs) {
    // Replaces whatever the caller's vector held.
    configs = EditionIOConfigurations(mEdition);
}

// An index with no descriptor makes GetParameter give null, which falls to "INVALID ID", as does
// any parameter other than 'rest'.
std::string HVWKavrelMetaClass::GetParameterDisplayName(const IOConfig&, int32_t index) {
    const ParameterDescriptor* descriptor = GetParameter(index);
    return descriptor != nullptr && descriptor->mId == FourCharCode("rest") ? "Reset" : "INVALID ID";
}
