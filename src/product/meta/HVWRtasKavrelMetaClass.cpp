/*
 * Adds RTAS answers on top of the shared edition class: names, a settings chunk and stereo names
 * taken from the edition row.
 */
#include "product/meta/HVWRtasKavrelMetaClass.h"

#include "framework/core/FourCharCode.h"

// A null filter admits every parameter.
HVWRtasKavrelMetaClass::HVWRtasKavrelMetaClass(const EditionInfo& edition, KavrelCoreFactory coreFactory)
    : RTASPluginMetaClassBase<HVWKavrelMetaClass>(edition, nullptr, coreFactory) {}

std::string HVWRtasKavrelMetaClass::GetParameterDisplayName(const IOConfig&, int32_t index) {
    const ParameterDescriptor* descriptor = GetParameter(index);
    // Newline-separated forms of one name, so the host can pick one that fits its display.
    return descriptor != nullptr && descriptor->mId == FourCharCode("rest") ? "Reset\nRset\nRes" : "<n/a>";
}

// When the parameters alone hold the whole state no chunk is needed, and false is returned with
// the outputs untouched.
bool HVWRtasKavrelMetaClass::GetChunkInfo(int32_t& chunkId, std::string& chunkName) {
    if (ParametersRepresentCompleteState()) {
        return false;
    }
    chunkId = FourCharCode("hwkv");
    chunkName = "Kavrel Chunk v1";
    return true;
}

// A null stereo list means the stereo names are the general names.
std::string HVWRtasKavrelMetaClass::GetStereoNames() {
    const char* names = GetEditionInfo().rtasStereoNames;
    return names != nullptr ? std::string(names) : GetNames();
}
