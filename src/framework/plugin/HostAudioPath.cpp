#include "framework/plugin/HostAudioPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves each channel pointer on by frames, except null ones and the stand-in.
void Advance(float** channels, int32_t count, int32_t frames, const float* standIn) {
    for (int32_t c = 0; c < count; ++c) {
        if (channels[c] != nullptr && channels[c] != standIn) {
            channels[c] += frames;
        }
    }
}

}  // namespace

int32_t HostAudioPath::NormalizeBlockSize(int32_t frames) {
    // Widening to 64 bits first lets the most negative value be negated without overflow:
    // -2147483648 becomes 2147483648, then is capped at 65536.
    int64_t size = frames;
    if (size < 0) {
        size = -size;
    }
    if (size == 0) {
        size = kDefaultBlockSize;
    }
    return static_cast<int32_t>(std::min<int64_t>(size, kMaxBlockSize));
}

bool HostAudioPath::IsUsableSampleRate(float rate) { return std::isfinite(rate) && rate >= 1.0f && rate <= 1.0e7f; }

void HostAudioPath::Attach(HostAudioInterface* core) {
    mCore = core;
    UpdatePieceFrames();
}

void HostAudioPath::SetStandIns(float* silentInput, float* scratchOutput, int32_t frames) {
    mSilentInput = silentInput;
    mScratchOutput = scratchOutput;
    mStandInFrames = std::max(1, frames);
    UpdatePieceFrames();
}

bool HostAudioPath::SetSampleRate(float rate) {
    if (!IsUsableSampleRate(rate)) {
        return false;
    }
    if (mCore != nullptr) {
        mCore->SetSampleRate(rate);
    }
    return true;
}

void HostAudioPath::SetBlockSize(int32_t frames) {
    if (mCore == nullptr) {
        return;
    }
    mCore->SetBlockSize(NormalizeBlockSize(frames));
    UpdatePieceFrames();
}

void HostAudioPath::UpdatePieceFrames() {
    const int32_t coreFrames = mCore != nullptr ? std::max(1, mCore->GetBlockSize()) : 1;
    mPieceFrames.store(std::min(coreFrames, mStandInFrames), std::memory_order_relaxed);
}

int32_t HostAudioPath::ProcessWithLatency(const Block& block, bool accumulate, ProcessMode mode) {
    if (mCore == nullptr || block.inputs == nullptr || block.outputs == nullptr || block.frames <= 0) {
        return 0;
    }
    return ProcessInPieces(*mCore, block, accumulate, mode, true);
}

int32_t HostAudioPath::ProcessInPieces(HostAudioInterface& core, const Block& block, bool accumulate, ProcessMode mode,
                                       bool withLatency) {
    const int32_t limit = std::max(1, mPieceFrames.load(std::memory_order_relaxed));
    const int32_t inputCount = std::clamp(block.inputCount, 0, kMaxChannels);
    const int32_t outputCount = std::clamp(block.outputCount, 0, kMaxChannels);
    float* in[kMaxChannels] = {};
    float* out[kMaxChannels] = {};
    std::copy_n(block.inputs, inputCount, in);
    std::copy_n(block.outputs, outputCount, out);
    float* sideChain = block.sideChain;
    if (sideChain != nullptr) {
        core.SetSideChainInput(sideChain);
    }
    int32_t written = 0;
    for (int32_t done = 0; done < block.frames;) {
        const int32_t piece = std::min(limit, block.frames - done);
        int32_t pieceWritten = piece;
        if (withLatency) {
            // The core's written count is clamped into 0..piece, so an odd return cannot move the
            // output pointers back or past the piece, while the input still moves on by the whole
            // piece.
            pieceWritten = std::clamp(core.ProcessWithLatency(in, out, piece, accumulate, mode), 0, piece);
        } else {
            core.Process(in, out, piece, accumulate, mode);
        }
        written += pieceWritten;
        Advance(in, inputCount, piece, mSilentInput);
        Advance(out, outputCount, pieceWritten, mScratchOutput);
        // The side chain moves on by the input piece and is handed to the core again before the
        // next piece.
        if (sideChain != nullptr) {
            sideChain += piece;
            core.SetSideChainInput(sideChain);
        }
        done += piece;
    }
    return written;
}
