/*
 * Declares the free functions that the exports file places into the routine table. Most of them
 * answer an int16_t RtasErr code and write their results through out-pointers. CountControls
 * returns a count, CreateView returns a view handle and DeleteView returns nothing.
 */
#pragma once
// The routine table's routines for hosts in another module (see
// PlugInRoutineTable in PlugInExports.h for their contracts).

#include <cstdint>

#include "platform/rtas/HostRecords.h"

// Only pointers to these types appear in the signatures, so forward declarations are enough and
// the header pulls in no library class definitions.
class CEffectProcess;
class CEffectType;
class CPlugInView;
struct HostPort;
struct ViewRect;

namespace RtasHostRoutines {

int16_t DescribeGroup(GroupDescription* out);
int16_t DescribeEffectType(const CEffectType* type, EffectTypeDescription* out);
int16_t SetHostCallbacks(CEffectProcess* process, const HostCallbacks* callbacks);
int16_t Render(CEffectProcess* process, const float* const* inputs, int32_t numInputs, float* const* outputs,
               int32_t numOutputs, int32_t frames, int32_t copyInputFirst, int32_t* framesWritten);
int32_t CountControls(CEffectProcess* process);
int16_t DescribeControl(CEffectProcess* process, int32_t number, ControlDescription* out);
int16_t SetControlValue(CEffectProcess* process, int32_t number, int32_t controlValue);
// Chunk indexes run from 0, while the control numbers of DescribeControl and SetControlValue count
// from 1.
int16_t GetChunkId(CEffectProcess* process, int32_t index, int32_t* chunkId);
int16_t GetChunk(CEffectProcess* process, int32_t chunkId, void* buffer, int32_t capacity, int32_t* size);
int16_t SetChunk(CEffectProcess* process, int32_t chunkId, const void* record, int32_t size);
int16_t GetLatency(CEffectProcess* process, int32_t* samples);
int16_t Idle(CEffectProcess* process);
CPlugInView* CreateView(CEffectProcess* process);
int16_t GetViewRect(CPlugInView* view, ViewRect* out);
int16_t SetViewPort(CEffectProcess* process, CPlugInView* view, const HostPort* port);
int16_t UpdateView(CPlugInView* view, const ViewRect* area);
void DeleteView(CEffectProcess* process, CPlugInView* view);

}  // namespace RtasHostRoutines
