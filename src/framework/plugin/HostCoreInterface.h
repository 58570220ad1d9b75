#pragma once
// The plug-in core as a host adapter drives it: lifetime, programs, chunks, audio,
// configuration and parameters. The adapters own the core through this interface
// and reach its editor side only through GetEditorCore.
//
// Every operation is pure; PluginCore (PluginCore.h) implements them and
// documents their contracts and threads.

#include <cstdint>
#include <string>

#include "framework/plugin/EditorSize.h"
#include "framework/plugin/ProcessMode.h"

class EditorCoreInterface;
struct ParameterDescriptor;
struct IOConfig;

class HostCoreInterface {
public:
    virtual ~HostCoreInterface() = default;

    virtual const char* GetHostName() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetCurrentProgramName(const char* name) = 0;
    virtual const std::string* GetProgramName(int32_t index) = 0;
    virtual const std::string* GetCurrentProgramName() = 0;
    virtual int32_t GetCurrentProgram() = 0;
    virtual void SetCurrentProgram(int32_t index) = 0;
    virtual int32_t GetCurrentProgramIndex() = 0;
    virtual int32_t GetChunk(void** data, bool preset) = 0;
    virtual bool SetChunk(const void* data, int32_t size, bool preset) = 0;
    virtual void OnControlsStateChunk() = 0;
    virtual void Resume() = 0;
    virtual void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) = 0;
    virtual void SetSideChainInput(float* samples) = 0;
    virtual float* GetSideChainInput() = 0;
    virtual void Suspend() = 0;
    virtual void ResetLatencyBuffers() = 0;
    virtual int32_t ProcessWithLatency(float** inputs, float** outputs, int32_t frames, bool accumulate,
                                       ProcessMode mode) = 0;
    virtual void StopProcessing() = 0;
    virtual void SetLatency(int32_t frames) = 0;
    virtual void SetLatencyAndNotify(int32_t frames) = 0;
    virtual void PlatformReserved6(intptr_t word) = 0;
    virtual void PlatformReserved7(intptr_t word) = 0;
    virtual int32_t GetLatency() = 0;
    virtual float GetSampleRate() = 0;
    virtual int32_t GetBlockSize() = 0;
    virtual const IOConfig* GetIOConfiguration() = 0;
    virtual bool IsInputConnected(int32_t pin) = 0;
    virtual bool IsOutputConnected(int32_t pin) = 0;
    virtual bool IsProcessing() = 0;
    virtual bool IsHostFlagSet() = 0;
    virtual void SetSampleRate(float rate) = 0;
    virtual void SetBlockSize(int32_t size) = 0;
    virtual void SetParameter(const ParameterDescriptor& descriptor, float value) = 0;
    virtual void SetParameterByIndex(int32_t index, float value) = 0;
    virtual float GetParameter(const ParameterDescriptor& descriptor) = 0;
    virtual float GetParameterByIndex(int32_t index) = 0;
    virtual void ForceHostUpdates(bool force) = 0;
    virtual float GetHostMeterValue(int32_t meterIndex) = 0;
    virtual void ClearClipIndicators() = 0;

    // The window size the adapter gives the editor.
    virtual void GetEditorSize(EditorSize& size) = 0;
    virtual bool IsEditorOpen() = 0;
    // The same core as its editor (UI root, error display) reaches it.
    virtual EditorCoreInterface* GetEditorCore() = 0;
};
