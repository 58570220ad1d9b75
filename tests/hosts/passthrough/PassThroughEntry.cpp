// The exported entry of the pass-through test plug-in. Hosts look up VSTPluginMain first
// and main second; both lead to the same function.

#include "hosts/passthrough/PassThroughEffect.h"
#include "platform/vst2/Opcodes.h"

extern "C" __attribute__((visibility("default"))) Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host);
// A C++ function may not be called main; the assembler label gives the export that name.
extern "C" __attribute__((visibility("default"))) Vst2::AEffect* PassThroughMainEntry(Vst2::HostCallback host) __asm__(
    "main");

extern "C" Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host) {
    if (host == nullptr || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    if (KvlTest::FaultFromEnvironment() == KvlTest::Fault::NoEffect) {
        return nullptr;
    }
    try {
        return (new KvlTest::PassThroughEffect(host))->getAeffect();
    } catch (...) {
        return nullptr;
    }
}

extern "C" Vst2::AEffect* PassThroughMainEntry(Vst2::HostCallback host) { return VSTPluginMain(host); }
