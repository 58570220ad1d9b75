/*
 * Creates one VST 2 effect for the host. Once the host reports a version, it installs the VST
 * capability query and builds the VSTPlugin. It then gives the plug-in a core made by the
 * installed meta class for the first I/O configuration, and sets 44100 Hz and 2048 frames before
 * returning the record.
 */
#include "hosts/vst/effect/VstEntry.h"

#include <memory>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/meta/PlatformCapability.h"
#include "framework/plugin/EntryFailureLog.h"
#include "framework/plugin/PluginCore.h"
#include "hosts/vst/HostEntryScope.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "platform/vst2/Opcodes.h"

namespace VstAdapter {

Vst2::AEffect* CreateVstEffect(Vst2::HostCallback host) noexcept {
    if (host == nullptr) {
        return nullptr;
    }
    HostEntryScope scope;
    try {
        // A zero answer to the version query means the host is not a VST 2 host, so nothing is
        // created.
        if (host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        SetPlatformCapabilityQuery(GetPlatformCapabilityQuery());
        // Owned here until the final release, so every early return or exception deletes it.
        auto effect = std::make_unique<VSTPlugin>(host);
        {
            MetaClassHolder metaClass;
            std::vector<IOConfig> configs;
            metaClass->GetIOConfigurations(configs);
            if (configs.empty()) {
                return nullptr;
            }
            std::unique_ptr<HostCoreInterface> core(metaClass->CreateCore(effect.get(), configs.front()));
            if (core == nullptr) {
                return nullptr;
            }
            effect->SetCore(core.release());
        }
        effect->setSampleRate(44100.0f);
        effect->setBlockSize(2048);
        return effect.release()->getAeffect();
    } catch (...) {
        // One log, shared by every failed call of this function in the process.
        static EntryFailureLog failures;
        failures.Note("VSTPluginMain");
        return nullptr;
    }
}

}  // namespace VstAdapter
