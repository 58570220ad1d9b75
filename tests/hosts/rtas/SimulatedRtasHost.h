#pragma once
// A small RTAS host for the tests: opens the plug-in through its exports,
// creates instances of its effect types, renders blocks into its own buffers,
// moves controls and keeps chunks, as the host application would.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/EffectProcess.h"
#include "platform/rtas/PlugInExports.h"

class HVWPTProcessAS;

class SimulatedRtasHost {
public:
    SimulatedRtasHost() = default;
    ~SimulatedRtasHost();

    // WinPlugInOpen; the routine table once open.
    int16_t Open();
    int16_t Close();
    bool IsOpen() const { return mRoutines != nullptr; }

    std::vector<int32_t> TypeCodes() const;
    const CEffectType* Type(int32_t typeCode) const;

    struct InstanceDeleter {
        const PlugInRoutineTable* routines;
        void operator()(CEffectProcess* process) const { routines->deleteInstance(process); }
    };
    using Instance = std::unique_ptr<CEffectProcess, InstanceDeleter>;
    // Null with error set when the plug-in refuses.
    Instance NewInstance(int32_t typeCode, double sampleRate = 48000.0, int16_t* error = nullptr);

    // The automation and touches the host received, (control number, value).
    std::vector<std::pair<int32_t, int32_t>> mAutomation;

private:
    const PlugInRoutineTable* mRoutines = nullptr;
};

// The adapter's process behind a library instance.
HVWPTProcessAS& Adapter(CEffectProcess& process);

// Host buffers of a render: channels of frames samples.
struct RenderBuffers {
    RenderBuffers(int32_t inputs, int32_t outputs, int32_t frames);
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
};

// Renders through the library's host entry; returns its result code.
int16_t Render(CEffectProcess& process, RenderBuffers& buffers, int32_t frames, bool copyInputFirst = false,
               int32_t* written = nullptr);
