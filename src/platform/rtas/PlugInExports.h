#pragma once
// The library's entry points that the host calls, and the two routines that
// every plug-in built on the library supplies.
//
// Host protocol: WinPlugInOpen (counted; the first open creates the plug-in's
// group through NewPlugIn and has it declare its effect types), then
// _PI_GetRoutineDescriptor(kRoutineTable) for the routines that list the effect
// types and create and delete instances, then one WinPlugInClose per open (the
// last one deletes the group through ClosePlugInGroup). Host main thread; the
// open count and the group are guarded by the library's global scope guard.

#include <cstdint>

class CEffectGroup;
class CEffectProcess;
class CEffectType;

// Supplied by the plug-in: creates its group (0 on success, else an error
// code) and deletes it (nothing when there is none).
int16_t NewPlugIn(uint32_t unused);
void ClosePlugInGroup();

// The routines the host reaches through _PI_GetRoutineDescriptor.
struct PlugInRoutineTable {
    int32_t (*countEffectTypes)();
    // Null for an index outside the types or while the library is closed.
    const CEffectType* (*getEffectType)(int32_t index);
    // A new, initialised instance of the type at index (owned by the caller,
    // deleted through deleteInstance); null with *error set on failure.
    CEffectProcess* (*newInstance)(int32_t typeIndex, double sampleRate, int16_t* error);
    void (*deleteInstance)(CEffectProcess* process);
};

constexpr int32_t kRoutineTable = 1;

extern "C" {
// 0 on success; the error of NewPlugIn or of declaring the types otherwise.
int16_t WinPlugInOpen();
// 0; RtasErr::kNotOpen when the library is not open.
int16_t WinPlugInClose();
// The routine table for kRoutineTable; null for any other selector.
void* _PI_GetRoutineDescriptor(int32_t selector);
}
