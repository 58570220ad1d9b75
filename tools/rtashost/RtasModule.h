#pragma once
// An RTAS plug-in loaded as a host loads it: the shared object is opened, its three
// exported entry points are looked up, the library is opened (WinPlugInOpen) and every
// further call goes through the routine table (_PI_GetRoutineDescriptor). Nothing else of
// the plug-in is reached. Main thread only (render stands in for the audio thread).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/HostRecords.h"
#include "platform/rtas/PlugInExports.h"

namespace RtasHost {

// A four-character code as text, e.g. 'StRT' -> "StRT".
std::string CodeText(int32_t code);

class RtasModule {
public:
    // Null with *error set when the file cannot be loaded, lacks an entry point or the
    // library refuses to open.
    static std::unique_ptr<RtasModule> Load(const std::string& path, std::string* error);
    ~RtasModule();
    RtasModule(const RtasModule&) = delete;
    RtasModule& operator=(const RtasModule&) = delete;

    const PlugInRoutineTable& Routines() const { return *mRoutines; }
    GroupDescription Group() const;
    std::vector<EffectTypeDescription> Types() const;

private:
    RtasModule() = default;
    void* mHandle = nullptr;
    int16_t (*mClose)() = nullptr;
    const PlugInRoutineTable* mRoutines = nullptr;
};

// One instance of an effect type, deleted through the routine table.
class RtasInstance {
public:
    // Null with *error set (the library's code) when the plug-in refuses.
    static std::unique_ptr<RtasInstance> Create(const RtasModule& module, int32_t typeIndex, double sampleRate,
                                                int16_t* error);
    ~RtasInstance();
    RtasInstance(const RtasInstance&) = delete;
    RtasInstance& operator=(const RtasInstance&) = delete;

    CEffectProcess* Handle() const { return mProcess; }
    const PlugInRoutineTable& Routines() const { return *mRoutines; }
    // Every control, numbered from 1 (index 0 is control 1).
    std::vector<ControlDescription> Controls() const;

    // Automation and gestures the plug-in reported: (control number, value or begin flag).
    std::vector<std::pair<int32_t, int32_t>> automation;
    std::vector<std::pair<int32_t, int32_t>> touches;

private:
    RtasInstance() = default;
    const PlugInRoutineTable* mRoutines = nullptr;
    CEffectProcess* mProcess = nullptr;
};

}  // namespace RtasHost
