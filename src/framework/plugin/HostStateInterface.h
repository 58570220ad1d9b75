#pragma once
// The plug-in core's state role as a host adapter drives it: opening and closing,
// the programs, the chunks the host stores and hands back, and the hook for the
// host's controls-state chunk. Chunk and program code needs nothing wider.
//
// Threads: one host thread at a time (the host's main or control thread), never
// the audio thread. GetChunk and SetChunk never throw; they tell the user why a
// chunk could not be read.
//
// PluginCore (PluginCore.h) implements every operation and documents its contract.

#include <cstdint>
#include <string>

class HostStateInterface {
public:
    // Open after construction; Close before the adapter deletes the core.
    virtual void Open() = 0;
    virtual void Close() = 0;

    // Program names are owned by the core; null for an index outside the programs.
    virtual void SetCurrentProgramName(const char* name) = 0;
    virtual const std::string* GetProgramName(int32_t index) = 0;
    virtual const std::string* GetCurrentProgramName() = 0;
    virtual int32_t GetCurrentProgram() = 0;
    virtual void SetCurrentProgram(int32_t index) = 0;
    virtual int32_t GetCurrentProgramIndex() = 0;

    // *data stays owned by the core until the next GetChunk or its destruction.
    virtual int32_t GetChunk(void** data, bool preset) = 0;
    // False when nothing was taken.
    virtual bool SetChunk(const void* data, int32_t size, bool preset) = 0;
    // The host hands back its controls-state chunk (before the controls are restored).
    virtual void OnControlsStateChunk() = 0;

protected:
    // Owned and deleted through HostCoreInterface, never through a role.
    ~HostStateInterface() = default;
};
