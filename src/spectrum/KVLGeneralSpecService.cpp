/*
 * Holds the spectrum configuration for one core: SetCore destroys any previous configuration
 * before building one whose mono query calls that core, and Write and Read archive it once it
 * exists.
 */
#include "spectrum/KVLGeneralSpecService.h"

#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"

KVLGeneralSpecService::~KVLGeneralSpecService() = default;

void KVLGeneralSpecService::SetCore(Kavrel* core) {
    KavrelService::SetCore(core);
    mConfig.reset();
    mConfig = std::make_unique<KVLSpecConfig>(core, [core] { return core->IsMonoConfiguration(); });
}

void KVLGeneralSpecService::Write(Serialization::Archive& archive) {
    if (mConfig) mConfig->WriteObject(archive, "KVLSpecConfig");
}

void KVLGeneralSpecService::Read(Serialization::Archive& archive) {
    if (mConfig) mConfig->ReadObject(archive, "KVLSpecConfig");
}
