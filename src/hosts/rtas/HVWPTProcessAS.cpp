/*
 * Adds the audio side to HVWPTProcess. ProcessAudio picks the real-time or the other path by the
 * process kind, and both run Render. Render gathers up to two channels of host buffers, puts the
 * silent input and scratch output in every gap and hands the block to the audio path, with the
 * mode taken from the master bypass. Latency reporting and render-position mapping follow the same
 * kind. mFirstRender, set when rendering starts, lets the first mapped position through unshifted.
 */
#include "hosts/rtas/HVWPTProcessAS.h"

#include <algorithm>
#include <cstring>

#include "framework/plugin/HostCoreInterface.h"
#include "platform/rtas/EffectType.h"

namespace {
// Latency the host itself compensates for real-time instances.
constexpr int32_t kHostCompensatedLatency = 32;
constexpr int32_t kMaxChannels = 2;
}  // namespace

HVWPTProcessAS::HVWPTProcessAS() : CEffectProcess(), HVWPTProcess(), CEffectProcessAS(), mFirstRender(true) {
    // The audio path is given the silent input and scratch output, each kBlockSize floats long.
    mAudioPath.SetStandIns(mSilentInput.data(), mScratchOutput.data(), kBlockSize);
}

HVWPTProcessAS::~HVWPTProcessAS() = default;

void HVWPTProcessAS::ProcessAudio(bool copyInputFirst) {
    if (GetProcessKind() == kProcessKindRealTime) {
        RenderAS(copyInputFirst);
    } else {
        RenderRTAS(copyInputFirst);
    }
}

int32_t HVWPTProcessAS::RenderRTAS(bool copyInputFirst) { return Render(copyInputFirst, false); }

int32_t HVWPTProcessAS::RenderAS(bool copyInputFirst) { return Render(copyInputFirst, true); }

int32_t HVWPTProcessAS::Render(bool copyInputFirst, bool realTime) {
    float* sideChain = nullptr;
    // A side chain is read only when the edition supports it, the host has enabled it and it is in
    // use; its input number is one-based.
    if (mSideChainSupported && mSideChainActive.load(std::memory_order_relaxed) && IsSideChainInputInUse()) {
        AudioConnection* connection = GetInputConnection(GetSideChainInputNumber() - 1);
        sideChain = connection != nullptr ? connection->buffer : nullptr;
    }

    float* inputs[kMaxChannels] = {nullptr, nullptr};
    float* outputs[kMaxChannels] = {nullptr, nullptr};
    const int32_t frames = std::max(GetRenderFrameCount(), 0);
    // Channels are the larger of inputs and outputs, capped at 2: a mono-in, stereo-out instance
    // runs 2 channels, with the silent buffer as its second input.
    const int32_t channels = std::min(std::max(GetNumInputs(), GetNumOutputs()), kMaxChannels);

    for (int32_t c = 0; c < channels; ++c) {
        AudioConnection* in = GetInputConnection(c);
        AudioConnection* out = GetOutputConnection(c);
        inputs[c] = in != nullptr ? in->buffer : nullptr;
        outputs[c] = out != nullptr ? out->buffer : nullptr;
        // When asked, each output first gets a copy of its input, or zeros when there is no input.
        if (copyInputFirst && out != nullptr && frames > 0) {
            const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
            if (in != nullptr) {
                std::memmove(out->buffer, in->buffer, bytes);
            } else {
                std::memset(out->buffer, 0, bytes);
            }
        }
    }
    float* const silent = mSilentInput.data();
    float* const scratch = mScratchOutput.data();
    for (int32_t c = 0; c < channels; ++c) {
        if (inputs[c] == nullptr) {
            inputs[c] = silent;
        }
        if (outputs[c] == nullptr) {
            outputs[c] = scratch;
        }
    }

    // The path cuts the buffers to the core's block size; the stand-ins stay where they are.
    const ProcessMode mode = ProcessModeForBypass(GetMasterBypass());
    const HostAudioPath::Block block{inputs, outputs, channels, channels, frames, sideChain};
    // Real time reports all frames as rendered; otherwise the count comes from the latency-aware
    // path.
    int32_t result = frames;
    if (realTime) {
        mAudioPath.Process(block, false, mode);
    } else {
        result = mAudioPath.ProcessWithLatency(block, false, mode);
    }

    // Inputs are marked consumed, and outputs are marked as holding the result's frame count.
    for (int32_t c = 0; c < channels; ++c) {
        if (AudioConnection* in = GetInputConnection(c)) {
            in->frames = 0;
        }
        if (AudioConnection* out = GetOutputConnection(c)) {
            out->frames = result;
        }
    }
    return result;
}

int32_t HVWPTProcessAS::GetLatencySamples(int32_t* samples) {
    const int32_t latency = GetLatency();
    // Real time only: latency 100 reports 68 and latency 20 reports 0; other kinds report 0.
    if (GetProcessKind() == kProcessKindRealTime) {
        *samples = latency > kHostCompensatedLatency ? latency - kHostCompensatedLatency : 0;
    } else {
        *samples = 0;
    }
    return 0;
}

int32_t HVWPTProcessAS::SetRendering(uint8_t on) {
    if (GetProcessKind() == kProcessKindRealTime || mCore == nullptr) {
        return 0;
    }
    if (on == 1) {
        mFirstRender = true;
        mCore->ResetLatencyBuffers();
    } else {
        mCore->StopProcessing();
    }
    return 0;
}

int32_t HVWPTProcessAS::MapRenderPosition(int16_t input, int64_t position, int64_t* out) {
    if (GetProcessKind() == kProcessKindRealTime) {
        return CEffectProcessAS::MapRenderPosition(input, position, out);
    }
    // The first position after SetRendering(1) passes unchanged; later ones are shifted by the
    // latency, so latency 64 maps 1000 to 1064.
    if (mFirstRender) {
        *out = position;
        mFirstRender = false;
    } else {
        *out = GetLatency() + position;
    }
    return 0;
}
