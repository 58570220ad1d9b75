#pragma once
// HostAudioPath: the one way a host adapter's audio, sample rate and block size reach the
// plug-in core. Each adapter owns one and attaches the audio role of the core it owns (not owned here).
//
// Host values are checked and normalised here, once: an unusable sample rate is ignored,
// a block size is normalised (NormalizeBlockSize). Host blocks are checked (null arrays,
// frames <= 0: nothing happens) and cut: a block of at most the core's block size goes to
// the core whole, in one call; a longer one (a host may send more than it announced) goes
// in pieces of at most that size. Below this path nothing cuts a host block again.
//
// Channels: at most kMaxChannels input and output channels are handed on (the editions'
// configurations have at most two). Channel pointers equal to a stand-in buffer (the
// silent input or scratch output an adapter substitutes for a missing connection) are not
// advanced from piece to piece; the stand-ins hold the longest piece.
//
// Threads:
// - Attach, SetStandIns, SetSampleRate, SetBlockSize: one host control thread at a time.
//   A block-size change may come while audio runs: the core closes its gate for it, and
//   the piece length read by the audio thread is an atomic.
// - Process, ProcessWithLatency: the host's audio thread. They never allocate or lock and
//   throw nothing of their own; what the core throws passes to the adapter, which notes it.

#include <atomic>
#include <climits>
#include <cstdint>

#include "framework/plugin/HostAudioInterface.h"
#include "framework/plugin/ProcessMode.h"

class HostAudioPath {
public:
    static constexpr int32_t kMaxChannels = 2;
    // The block size used when the host says 0.
    static constexpr int32_t kDefaultBlockSize = 1024;
    // The largest block size handed to the core.
    static constexpr int32_t kMaxBlockSize = 1 << 16;

    // A negative size becomes its absolute value, 0 becomes kDefaultBlockSize, and the
    // result is at most kMaxBlockSize (also for the most negative 32-bit value).
    static int32_t NormalizeBlockSize(int32_t frames);
    // A rate the core can work with: finite and from 1 Hz to 10 MHz.
    static bool IsUsableSampleRate(float rate);

    // One host block: the host's channel arrays and how many channels each holds.
    struct Block {
        float** inputs;
        float** outputs;
        int32_t inputCount;
        int32_t outputCount;
        int32_t frames;
        // Advanced with the pieces and handed to the core before each; null: none.
        float* sideChain = nullptr;
    };

    // core may be null (then audio and host values go nowhere).
    void Attach(HostAudioInterface* core);
    // Buffers of frames samples standing in for missing connections.
    void SetStandIns(float* silentInput, float* scratchOutput, int32_t frames);

    // Ignored (false) when the rate is not usable.
    bool SetSampleRate(float rate);
    // Normalises the size and hands it to the core.
    void SetBlockSize(int32_t frames);

    // Audio thread. The usual block (no longer than the core's block size) is one call.
    void Process(const Block& block, bool accumulate, ProcessMode mode) {
        HostAudioInterface* core = mCore;
        if (core == nullptr || block.inputs == nullptr || block.outputs == nullptr || block.frames <= 0) {
            return;
        }
        if (block.frames <= mPieceFrames.load(std::memory_order_relaxed) && block.sideChain == nullptr) {
            core->Process(block.inputs, block.outputs, block.frames, accumulate, mode);
            return;
        }
        ProcessInPieces(*core, block, accumulate, mode, false);
    }
    // Audio thread, through the core's latency path: returns the output frames written.
    // Each piece advances the input by the piece and the output by what the core wrote.
    int32_t ProcessWithLatency(const Block& block, bool accumulate, ProcessMode mode);

private:
    [[gnu::noinline]] int32_t ProcessInPieces(HostAudioInterface& core, const Block& block, bool accumulate,
                                              ProcessMode mode, bool withLatency);
    void UpdatePieceFrames();

    HostAudioInterface* mCore = nullptr;
    float* mSilentInput = nullptr;
    float* mScratchOutput = nullptr;
    int32_t mStandInFrames = INT32_MAX;
    // The longest piece: the core's block size (and no more than the stand-ins hold).
    std::atomic<int32_t> mPieceFrames{0};
};
