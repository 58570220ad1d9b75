// PluginCore: the audio path (audio thread) and the latency pre-roll.

#include <algorithm>
#include <cstring>

#include "framework/plugin/PluginCore.h"
#include "framework/plugin/ProcessingState.h"

void PluginCore::CopyEachChannel(float** inputs, float** outputs, size_t frames) const {
    for (int32_t c = 0; c < mCopiedChannels; ++c) {
        CopyChannel(inputs[c], outputs[c], frames);
    }
}

void PluginCore::PassThrough(float** inputs, float** outputs, int32_t frames, bool accumulate) {
    if (!accumulate) {
        CopyInputToOutput(inputs, outputs, frames);
        return;
    }
    if (inputs == nullptr || outputs == nullptr || frames <= 0) {
        return;
    }
    const int32_t channels = std::min(InputChannelCount(), OutputChannelCount());
    for (int32_t c = 0; c < channels; ++c) {
        if (inputs[c] == nullptr || outputs[c] == nullptr) {
            continue;
        }
        for (int32_t i = 0; i < frames; ++i) {
            outputs[c][i] += inputs[c][i];
        }
    }
}

void PluginCore::Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) {
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    const Platform::ProcessGate::Pass pass(mProcessGate);
    // The usual host block (gate open, measured, replacing, no longer than the buffers)
    // goes straight on; every other case is sorted out of line, so that this path keeps
    // nothing but the core across the call.
    if (pass.IsOpen() && mode != ProcessMode::kCopyThrough && !accumulate && frames <= mBufferFrames) {
        mProcessingState = NextProcessingState(mProcessingState, mode);
        ProcessAudio(inputs, outputs, frames, mProcessingState);
        return;
    }
    ProcessOtherBlock(inputs, outputs, frames, accumulate, mode, pass.IsOpen());
}

void PluginCore::ProcessOtherBlock(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode,
                                   bool gateOpen) {
    if (!gateOpen) {
        // The host is changing the rate or block size: the audio goes on unmeasured.
        PassThrough(inputs, outputs, frames, accumulate);
        return;
    }
    if (mode == ProcessMode::kCopyThrough) {
        CopyInputToOutput(inputs, outputs, frames);
        return;
    }
    // The host block reaches the core through HostAudioPath, which cuts it to the block
    // size. A longer block arrives only in the instant a host changes the block size while
    // audio runs; the accumulate buffers, and the product's own scratch buffers, hold one
    // block, so it goes on unmeasured, as with the gate closed (no cutting here).
    const int32_t limit = mBufferFrames > 0 ? mBufferFrames : GetBlockSize();
    if (frames > limit) {
        PassThrough(inputs, outputs, frames, accumulate);
        return;
    }
    ProcessPreparedBlock(inputs, outputs, frames, accumulate, mode);
}

void PluginCore::ProcessPreparedBlock(float** inputs, float** outputs, int32_t frames, bool accumulate,
                                      ProcessMode mode) {
    mProcessingState = NextProcessingState(mProcessingState, mode);
    if (accumulate) {
        ProcessAccumulating(inputs, outputs, frames);
        return;
    }
    ProcessAudio(inputs, outputs, frames, mProcessingState);
}

void PluginCore::ProcessAccumulating(float** inputs, float** outputs, int32_t frames) {
    // What the host's outputs held is kept aside, the block processed into them, and the
    // kept samples added back.
    const size_t count = static_cast<size_t>(frames);
    for (size_t c = 0; c < mChannelBuffers.size(); ++c) {
        if (outputs[c] != nullptr) {
            std::memcpy(mChannelBuffers[c].data(), outputs[c], sizeof(float) * count);
        }
    }
    ProcessAudio(inputs, outputs, frames, mProcessingState);
    for (size_t c = 0; c < mChannelBuffers.size(); ++c) {
        float* out = outputs[c];
        if (out == nullptr) {
            continue;
        }
        const float* saved = mChannelBuffers[c].data();
        for (size_t i = 0; i < count; ++i) {
            out[i] += saved[i];
        }
    }
}

void PluginCore::ResetLatencyBuffers() {
    const Platform::ProcessGate::Closure closure(mProcessGate);
    mLatency = std::max<int32_t>(0, GetLatency());
    const size_t frames = static_cast<size_t>(mLatency > 0 ? mLatency : 16);
    mLatencyScratch.assign(static_cast<size_t>(OutputChannelCount()), std::vector<float>(frames, 0.0f));
    mLatencyScratchPointers.resize(mLatencyScratch.size());
    for (size_t c = 0; c < mLatencyScratch.size(); ++c) {
        mLatencyScratchPointers[c] = mLatencyScratch[c].data();
    }
    mPreRollFramesDone = 0;
    Suspend();
    Resume();
}

int32_t PluginCore::ProcessWithLatency(float** inputs, float** outputs, int32_t frames, bool accumulate,
                                       ProcessMode mode) {
    if (frames <= 0) {
        return 0;
    }
    const Platform::ProcessGate::Pass pass(mProcessGate);
    if (!pass.IsOpen()) {
        PassThrough(inputs, outputs, frames, accumulate);
        return frames;
    }
    int32_t preRoll = 0;
    if (mPreRollFramesDone < mLatency && mLatencyScratchPointers.size() == mLatencyScratch.size()) {
        preRoll = std::min(frames, mLatency - mPreRollFramesDone);
        Process(inputs, mLatencyScratchPointers.data(), preRoll, accumulate, mode);
        mPreRollFramesDone += preRoll;
    }
    if (preRoll >= frames) {
        return 0;
    }
    for (size_t c = 0; c < mLatencyInputs.size(); ++c) {
        float* in = inputs != nullptr ? inputs[c] : nullptr;
        mLatencyInputs[c] = in != nullptr ? in + preRoll : nullptr;
    }
    const int32_t written = frames - preRoll;
    // The caller's mode and accumulate flag hold for the rest of the block too:
    // a bypassed render stays bypassed after the pre-roll.
    Process(inputs != nullptr ? mLatencyInputs.data() : nullptr, outputs, written, accumulate, mode);
    // Saturating: a long render must not wrap the count back below the latency.
    mPreRollFramesDone =
        static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(mPreRollFramesDone) + written));
    return written;
}
