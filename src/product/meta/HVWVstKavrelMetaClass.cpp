/*
 * Adds VST answers to the shared edition class: a parameter filter that admits only 'rest', and a
 * description that carries the unique ID's raw bytes.
 */
#include "product/meta/HVWVstKavrelMetaClass.h"

#include "framework/core/FourCharCode.h"

bool AcceptResetParameterOnly(const ParameterDescriptor& descriptor) { return descriptor.mId == FourCharCode("rest"); }

HVWVstKavrelMetaClass::HVWVstKavrelMetaClass(const EditionInfo& edition, KavrelCoreFactory coreFactory)
    : VstPluginMetaClassBase<HVWKavrelMetaClass>(edition, &AcceptResetParameterOnly, coreFactory) {}

// The bytes go from the least significant one up, so for the ID 0x01020304 the string holds 04,
// 03, 02, 01.
std::string HVWVstKavrelMetaClass::GetDescription() {
    const uint32_t id = static_cast<uint32_t>(GetUniqueID());
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((id >> shift) & 0xFFu);
    }
    return HVWPluginMetaClass::GetDescription() + ";VST ID = '" + bytes + "'";
}
