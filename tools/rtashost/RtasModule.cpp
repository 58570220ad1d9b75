/*
 * Loads an RTAS plug-in shared object, opens its library through the exported entry points and
 * wraps its routine table. RtasModule owns the dlopen handle and the close entry. RtasInstance
 * owns one effect process, created and deleted through that table. An instance registers itself as
 * the plug-in's host callbacks, so automation and touch reports land in its vectors. Instances
 * point into the module's table, so a module must outlive its instances.
 */
#include "tools/rtashost/RtasModule.h"

#include <dlfcn.h>

#include "platform/rtas/DAEError.h"

namespace RtasHost {

std::string CodeText(int32_t code) {
    std::string text;
    // Reads bytes from the most significant down. Anything outside printable ASCII 32 to 126
    // becomes '?', so the text always has four characters.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

std::unique_ptr<RtasModule> RtasModule::Load(const std::string& path, std::string* error) {
    // A path without a slash would make dlopen search the library path instead of the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // For example, 'plug.so' is opened as './plug.so'. RTLD_NOW resolves every symbol at load
    // time, and RTLD_LOCAL keeps the plug-in's symbols away from objects loaded later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    std::unique_ptr<RtasModule> module(new RtasModule());
    module->mHandle = handle;
    auto open = reinterpret_cast<int16_t (*)()>(dlsym(handle, "WinPlugInOpen"));
    module->mClose = reinterpret_cast<int16_t (*)()>(dlsym(handle, "WinPlugInClose"));
    auto describe = reinterpret_cast<void* (*)(int32_t)>(dlsym(handle, "_PI_GetRoutineDescriptor"));
    if (open == nullptr || module->mClose == nullptr || describe == nullptr) {
        *error = path + " lacks the entry points WinPlugInOpen, WinPlugInClose and _PI_GetRoutineDescriptor";
        // mClose is cleared so the destructor does not call close on a library that was never
        // opened; dlclose still runs.
        module->mClose = nullptr;
        return nullptr;
    }
    const int16_t result = open();
    if (result != RtasErr::kNoErr) {
        *error = "WinPlugInOpen of " + path + " failed with " + std::to_string(result);
        module->mClose = nullptr;
        return nullptr;
    }
    // The table is asked for only after a successful open. If it is null, mClose stays set, so
    // dropping the module closes the library again.
    module->mRoutines = static_cast<const PlugInRoutineTable*>(describe(kRoutineTable));
    if (module->mRoutines == nullptr) {
        *error = path + " gives no routine table";
        return nullptr;
    }
    return module;
}

RtasModule::~RtasModule() {
    if (mClose != nullptr) {
        mClose();
    }
    if (mHandle != nullptr) {
        dlclose(mHandle);
    }
}

GroupDescription RtasModule::Group() const {
    GroupDescription group{};
    mRoutines->describeGroup(&group);
    return group;
}

std::vector<EffectTypeDescription> RtasModule::Types() const {
    std::vector<EffectTypeDescription> types;
    // Types that fail to describe are skipped, so a vector index can differ from the library's
    // type index.
    for (int32_t i = 0; i < mRoutines->countEffectTypes(); ++i) {
        EffectTypeDescription type{};
        if (mRoutines->describeEffectType(i, &type) == RtasErr::kNoErr) {
            types.push_back(type);
        }
    }
    return types;
}

namespace {

// user is the RtasInstance passed in Create, and each report is appended as (control number,
// value).
void OnAutomate(void* user, int32_t number, int32_t value) {
    static_cast<RtasInstance*>(user)->automation.emplace_back(number, value);
}

void OnTouch(void* user, int32_t number, int32_t begin) {
    static_cast<RtasInstance*>(user)->touches.emplace_back(number, begin);
}

}  // namespace

std::unique_ptr<RtasInstance> RtasInstance::Create(const RtasModule& module, int32_t typeIndex, double sampleRate,
                                                   int16_t* error) {
    const PlugInRoutineTable& routines = module.Routines();
    int16_t code = RtasErr::kNoErr;
    CEffectProcess* process = routines.newInstance(typeIndex, sampleRate, &code);
    *error = code;
    if (process == nullptr) {
        return nullptr;
    }
    std::unique_ptr<RtasInstance> instance(new RtasInstance());
    instance->mRoutines = &routines;
    instance->mProcess = process;
    // The instance pointer is the user value handed back to OnAutomate and OnTouch, and it points
    // at the heap object the caller receives.
    const HostCallbacks callbacks{instance.get(), &OnAutomate, &OnTouch};
    routines.setHostCallbacks(process, &callbacks);
    return instance;
}

RtasInstance::~RtasInstance() {
    if (mProcess != nullptr) {
        // Callbacks are removed before deletion, so the process cannot report into an instance
        // being destroyed.
        mRoutines->setHostCallbacks(mProcess, nullptr);
        mRoutines->deleteInstance(mProcess);
    }
}

std::vector<ControlDescription> RtasInstance::Controls() const {
    std::vector<ControlDescription> controls;
    const int32_t count = mRoutines->countControls(mProcess);
    // Numbers run from 1 to count. describeControl's answer is not checked, so a failed
    // description still adds a zero-initialised entry.
    for (int32_t number = 1; number <= count; ++number) {
        ControlDescription control{};
        mRoutines->describeControl(mProcess, number, &control);
        controls.push_back(control);
    }
    return controls;
}

}  // namespace RtasHost
