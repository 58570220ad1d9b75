/*
 * Keeps a group's names, options and owned effect types, and turns a type index into a new process
 * through that type's factory. Constructing a group makes it the current one in a file-scope
 * pointer that GetCurrent returns.
 */
#include "platform/rtas/EffectGroup.h"

#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectProcess.h"

namespace {
CEffectGroup* gCurrentGroup = nullptr;
}

CEffectGroup::CEffectGroup()
    : mManufacturerNames(),
      mManufacturerId(0),
      mPlugInNames(),
      mPlugInNamesValue(0),
      mOptions(),
      mTypes(),
      mInitialised(false) {
    gCurrentGroup = this;
}

CEffectGroup::~CEffectGroup() {
    // Only the group that is still current clears the pointer, so deleting an older group after a
    // newer one was built leaves the newer one current.
    if (gCurrentGroup == this) {
        gCurrentGroup = nullptr;
    }
}

int32_t CEffectGroup::InitGroup() {
    mInitialised = true;
    return RtasErr::kNoErr;
}

void CEffectGroup::DefineManufacturerNames(const std::string& names, int32_t manufacturerId) {
    mManufacturerNames = names;
    mManufacturerId = manufacturerId;
}

void CEffectGroup::DefinePlugInNames(const std::string& names, int32_t value) {
    mPlugInNames = names;
    mPlugInNamesValue = value;
}

void CEffectGroup::AddEffectType(CEffectType* type) {
    if (type != nullptr) {
        mTypes.emplace_back(type);
    }
}

const CEffectType* CEffectGroup::GetEffectType(int32_t index) const {
    if (index < 0 || index >= GetNumEffectTypes()) {
        return nullptr;
    }
    return mTypes[static_cast<size_t>(index)].get();
}

CEffectProcess* CEffectGroup::CreateProcess(int32_t typeIndex) const {
    const CEffectType* type = GetEffectType(typeIndex);
    if (type == nullptr) {
        throw CDAEError(RtasErr::kBadIndex);
    }
    if (type->GetProcessFactory() == nullptr) {
        throw CDAEError(RtasErr::kUnexpected);
    }
    // Both the factory and what it returns are checked for null, and the new process is attached
    // to its type before the caller sees it.
    CEffectProcess* process = type->GetProcessFactory()();
    if (process == nullptr) {
        throw CDAEError(RtasErr::kUnexpected);
    }
    process->AttachToType(*type);
    return process;
}

CEffectGroup* CEffectGroup::GetCurrent() { return gCurrentGroup; }
