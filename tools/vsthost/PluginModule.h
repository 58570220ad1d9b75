#pragma once
// Loading a VST 2 plug-in shared object and talking to its effect record, as a host does.
//
// A PluginModule owns the loaded object and the one effect it created: the destructor
// closes the effect (the plug-in frees itself) and then unloads the object. Main thread
// only; the audio calls (process entries) may be made from any one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vst2/AEffect.h"

namespace VstHost {

// The host's product string, answered to the plug-in's product-string request.
inline constexpr const char* kHostProductString = "kvl-vsthost";
// The host's VST version answered to the version request.
inline constexpr intptr_t kHostVstVersion = 2400;

class PluginModule {
public:
    // Loads path (dlopen), looks up VSTPluginMain, then main, and calls it with our host
    // callback. Null with *error set when anything fails (no object, no entry, no effect,
    // a record without the effect magic). *noEffect (when given) tells whether the entry
    // ran and returned no effect.
    static std::unique_ptr<PluginModule> Load(const std::string& path, std::string* error, bool* noEffect = nullptr);

    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    Vst2::AEffect* Effect() const { return mEffect; }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    // Which export created the effect: "VSTPluginMain" or "main".
    const std::string& EntryName() const { return mEntryName; }

private:
    PluginModule(void* handle, Vst2::AEffect* effect, std::string entryName);
    void* mHandle;
    Vst2::AEffect* mEffect;
    std::string mEntryName;
};

// Number of automation calls the plug-ins made to this host so far (any thread).
int64_t AutomationCallCount();

// The host callback handed to plug-ins.
intptr_t HostCallback(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

}  // namespace VstHost
