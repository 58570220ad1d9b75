#pragma once
// The plug-in core's audio role as a host adapter drives it: suspend and resume,
// the audio blocks (with and without latency compensation), the side chain, the
// sample rate, block size and latency, and the host configuration the core runs
// in. An adapter's audio path needs nothing wider.
//
// Threads:
// - Audio thread: Process, ProcessWithLatency and SetSideChainInput (the side
//   chain is set for the block about to be processed). They never allocate, lock
//   or throw on their own.
// - Host calls (resume, suspend, stop, sample rate, block size, latency reset):
//   one host thread at a time. A sample-rate or block-size change and a latency
//   reset may come while the host processes audio; the core passes the audio
//   through unmeasured while it rebuilds (PluginCore.h).
// - The queries (rate, block size, latency, configuration, pins, processing, host
//   name and flag) may be asked from any host thread.
//
// PluginCore (PluginCore.h) implements every operation and documents its contract.

#include <cstdint>

#include "framework/plugin/ProcessMode.h"

struct IOConfig;

class HostAudioInterface {
public:
    // Suspend and resume processing; StopProcessing suspends.
    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual void StopProcessing() = 0;

    // One host block: outputs replaced, or added to when accumulating.
    virtual void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) = 0;
    // One host block through the latency buffers; returns the frames written.
    virtual int32_t ProcessWithLatency(float** inputs, float** outputs, int32_t frames, bool accumulate,
                                       ProcessMode mode) = 0;
    virtual void ResetLatencyBuffers() = 0;
    // The side-chain samples of the next block (not owned); null for none.
    virtual void SetSideChainInput(float* samples) = 0;
    virtual float* GetSideChainInput() = 0;

    // The latency the core reports to the host, in frames.
    virtual void SetLatency(int32_t frames) = 0;
    virtual void SetLatencyAndNotify(int32_t frames) = 0;
    virtual int32_t GetLatency() = 0;
    virtual void SetSampleRate(float rate) = 0;
    virtual float GetSampleRate() = 0;
    virtual void SetBlockSize(int32_t size) = 0;
    virtual int32_t GetBlockSize() = 0;

    // The host configuration the core runs in.
    virtual const IOConfig* GetIOConfiguration() = 0;
    virtual bool IsInputConnected(int32_t pin) = 0;
    virtual bool IsOutputConnected(int32_t pin) = 0;
    virtual bool IsProcessing() = 0;
    virtual const char* GetHostName() = 0;
    virtual bool IsHostFlagSet() = 0;

protected:
    // Owned and deleted through HostCoreInterface, never through a role.
    ~HostAudioInterface() = default;
};
