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

#include "platform/rtas/HostRecords.h"

class CEffectGroup;
class CEffectProcess;
class CEffectType;
class CPlugInView;
struct HostPort;
struct ViewRect;

// Supplied by the plug-in: creates its group (0 on success, else an error
// code) and deletes it (nothing when there is none).
int16_t NewPlugIn(uint32_t unused);
void ClosePlugInGroup();

// The routines the host reaches through _PI_GetRoutineDescriptor. A host in
// another module uses only these (the plug-in exports nothing else): processes
// and views are opaque handles to it, and everything it reads comes as the
// plain records of HostRecords.h. Routines answer 0 or an RtasErr code; a null
// handle or record is refused with RtasErr::kBadIndex. Every routine but
// render runs on the host's main thread; render runs on its audio thread.
struct PlugInRoutineTable {
    int32_t (*countEffectTypes)();
    // Null for an index outside the types or while the library is closed.
    // The object is the library's: for code linked with the library only.
    const CEffectType* (*getEffectType)(int32_t index);
    // A new, initialised instance of the type at index (owned by the caller,
    // deleted through deleteInstance); null with *error set on failure.
    CEffectProcess* (*newInstance)(int32_t typeIndex, double sampleRate, int16_t* error);
    void (*deleteInstance)(CEffectProcess* process);

    int16_t (*describeGroup)(GroupDescription* out);
    int16_t (*describeEffectType)(int32_t index, EffectTypeDescription* out);
    // Copied; callbacks null forgets the host's callbacks.
    int16_t (*setHostCallbacks)(CEffectProcess* process, const HostCallbacks* callbacks);
    // As CEffectProcess::HostRender.
    int16_t (*render)(CEffectProcess* process, const float* const* inputs, int32_t numInputs, float* const* outputs,
                      int32_t numOutputs, int32_t frames, int32_t copyInputFirst, int32_t* framesWritten);
    int32_t (*countControls)(CEffectProcess* process);
    // number counts from 1.
    int16_t (*describeControl)(CEffectProcess* process, int32_t number, ControlDescription* out);
    int16_t (*setControlValue)(CEffectProcess* process, int32_t number, int32_t controlValue);
    // The registered chunks, from index 0; kBadIndex past the last.
    int16_t (*getChunkId)(CEffectProcess* process, int32_t index, int32_t* chunkId);
    // The whole record (header and data) into buffer; *size gets the record's
    // size, also when it does not fit (then kBadChunk and nothing is copied).
    int16_t (*getChunk)(CEffectProcess* process, int32_t chunkId, void* buffer, int32_t capacity, int32_t* size);
    int16_t (*setChunk)(CEffectProcess* process, int32_t chunkId, const void* record, int32_t size);
    int16_t (*getLatency)(CEffectProcess* process, int32_t* samples);
    int16_t (*idle)(CEffectProcess* process);
    // The editor: a view (null when the plug-in has none; deleted through
    // deleteView), its size, the host's port (null detaches it) and redraws.
    CPlugInView* (*createView)(CEffectProcess* process);
    int16_t (*getViewRect)(CPlugInView* view, ViewRect* out);
    int16_t (*setViewPort)(CEffectProcess* process, CPlugInView* view, const HostPort* port);
    int16_t (*updateView)(CPlugInView* view, const ViewRect* area);
    void (*deleteView)(CEffectProcess* process, CPlugInView* view);
};

constexpr int32_t kRoutineTable = 1;

// The library's entry points are the only symbols a plug-in exports.
#define KVL_RTAS_EXPORT __attribute__((visibility("default")))

extern "C" {
// 0 on success; the error of NewPlugIn or of declaring the types otherwise.
KVL_RTAS_EXPORT int16_t WinPlugInOpen();
// 0; RtasErr::kNotOpen when the library is not open.
KVL_RTAS_EXPORT int16_t WinPlugInClose();
// The routine table for kRoutineTable; null for any other selector.
KVL_RTAS_EXPORT void* _PI_GetRoutineDescriptor(int32_t selector);
}
