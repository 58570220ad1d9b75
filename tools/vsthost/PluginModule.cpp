/*
 * Loads a VST 2 shared object with dlopen, finds its entry export and lets it create the effect,
 * then keeps the handle and the effect record together in a PluginModule whose destructor closes
 * the effect before unloading. HostCallback is what the plug-in calls back: it answers the version
 * and product-string requests and counts automation calls in an atomic that AutomationCallCount
 * reads.
 */
#include "tools/vsthost/PluginModule.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "platform/vst2/Opcodes.h"

namespace VstHost {
namespace {

using EntryProc = Vst2::AEffect* (*)(Vst2::HostCallback);

// Atomic because automation may be reported from the audio thread as well as the main thread;
// relaxed order is used since only the total is read and nothing is ordered against it.
std::atomic<int64_t> gAutomationCalls{0};

}  // namespace

intptr_t HostCallback(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case Vst2::audioMasterVersion: return kHostVstVersion;
        case Vst2::audioMasterAutomate: gAutomationCalls.fetch_add(1, std::memory_order_relaxed); return 0;
        case Vst2::audioMasterGetProductString:
            if (ptr == nullptr) {
                return 0;
            }
            // Copies at most kProductStringBytes - 1 characters and writes the terminator itself,
            // because strncpy leaves the text unterminated when it fills its bound.
            std::strncpy(static_cast<char*>(ptr), kHostProductString, Vst2::kProductStringBytes - 1);
            static_cast<char*>(ptr)[Vst2::kProductStringBytes - 1] = '\0';
            return 1;
        case Vst2::audioMasterPinConnected: return 0;  // every pin is connected
        case Vst2::audioMasterIOChanged: return 1;
        default: return 0;
    }
}

int64_t AutomationCallCount() { return gAutomationCalls.load(std::memory_order_relaxed); }

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* error, bool* noEffect) {
    if (noEffect != nullptr) {
        *noEffect = false;
    }
    // A path without a slash would make dlopen search the library path instead of the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's text
    // rather than later inside a call; RTLD_LOCAL keeps the object's symbols from serving objects
    // loaded after it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    std::string entryName = "VSTPluginMain";
    void* symbol = dlsym(handle, entryName.c_str());
    if (symbol == nullptr) {
        entryName = "main";
        symbol = dlsym(handle, entryName.c_str());
    }
    if (symbol == nullptr) {
        *error = path + " exports neither VSTPluginMain nor main";
        dlclose(handle);
        return nullptr;
    }
    EntryProc entry = nullptr;
    // ISO C++ has no direct cast from an object pointer to a function pointer, so the pointer's
    // bits are copied.
    std::memcpy(&entry, &symbol, sizeof entry);
    Vst2::AEffect* effect = entry(&HostCallback);
    if (effect == nullptr) {
        *error = path + ": " + entryName + " returned no effect";
        if (noEffect != nullptr) {
            *noEffect = true;
        }
        dlclose(handle);
        return nullptr;
    }
    if (effect->magic != Vst2::kEffectMagic || effect->dispatcher == nullptr) {
        *error = path + ": the effect record has no VST magic or no dispatcher";
        // Not a record we can close; leaving the object loaded is safer than unloading code
        // that may still be referenced.
        return nullptr;
    }
    return std::unique_ptr<PluginModule>(new PluginModule(handle, effect, entryName));
}

PluginModule::PluginModule(void* handle, Vst2::AEffect* effect, std::string entryName)
    : mHandle(handle), mEffect(effect), mEntryName(std::move(entryName)) {}

// The effect is closed first because its dispatcher is code inside the object that dlclose may
// unmap.
PluginModule::~PluginModule() {
    if (mEffect != nullptr) {
        mEffect->dispatcher(mEffect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        mEffect = nullptr;
    }
    if (mHandle != nullptr) {
        dlclose(mHandle);
    }
}

intptr_t PluginModule::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

}  // namespace VstHost
