// The host's audio path (HostAudioPath into PluginCore::Process) against a reference copy of
// the straightforward audio path it was restructured from (cut into pieces, processing
// state, accumulate buffers): the same calls reach ProcessAudio and the outputs are the same
// bits, whatever the host's block cutting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/plugin/HostAudioPath.h"
#include "framework/plugin/ProcessingState.h"
#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

// Each buffer is cut into pieces of at most this many frames. The path gets the same size through
// SetBlockSize, so the sizes 31, 32, 33, 64 and 65 fall just below, at and just above its
// multiples.
constexpr int32_t kBlockSize = 32;
// The pointer arrays in the reference are sized by this constant, so TestCore is built with the
// same count for inputs and outputs.
constexpr int32_t kChannels = 2;

// The reference: the audio path written plainly, with TestCore's ProcessAudio.
class ReferencePath {
public:
    // One scratch buffer per channel, kBlockSize long. This is always enough, because Piece never
    // receives more than kBlockSize frames.
    ReferencePath() : mBuffers(kChannels, std::vector<float>(kBlockSize)) {}

    // Null outputs or a non-positive frame count do nothing and record no call. Copy-through
    // copies input to output without calling Piece, so it records no call and leaves the state as
    // it was. Any other mode goes piece by piece, one recorded call each: 65 frames give pieces of
    // 32, 32 and 1.
    void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) {
        if (outputs == nullptr || frames <= 0) {
            return;
        }
        if (mode == ProcessMode::kCopyThrough) {
            Copy(inputs, outputs, frames);
            return;
        }
        // The last piece takes what remains. For example, 100 frames give 32, 32, 32 and 4.
        for (int32_t offset = 0; offset < frames; offset += kBlockSize) {
            const int32_t piece = std::min(kBlockSize, frames - offset);
            // These pointers are offset into the host's channels, so each piece starts at index 0
            // inside Piece.
            float* in[kChannels];
            float* out[kChannels];
            for (int32_t c = 0; c < kChannels; ++c) {
                in[c] = inputs[c] + offset;
                out[c] = outputs[c] + offset;
            }
            Piece(in, out, piece, accumulate, mode);
        }
    }

    // Holds one entry per piece, in order, over the whole test. It is compared entry by entry with
    // core.mProcessCalls.
    std::vector<ProcessCall> mCalls;
    // This constant is added to every output sample after the copy, so a skipped or repeated piece
    // shows up in the bits. The test sets it to the same value as TestCore's.
    float mAddToOutput = 0.0f;

private:
    // memmove and the pointer check allow in-place buffers, where input and output are the same or
    // overlap.
    static void Copy(float** inputs, float** outputs, int32_t frames) {
        for (int32_t c = 0; c < kChannels; ++c) {
            if (inputs[c] != outputs[c]) {
                std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
            }
        }
    }

    // The order of steps matters. The state advances first, so the recorded call carries the new
    // state. When accumulating, the host's existing output is saved before the copy overwrites it
    // and is added only after mAddToOutput. With input 0.1, host output 0.5 and 0.25 added, the
    // result is (0.1 + 0.25) + 0.5. Float addition is not associative, so another order could
    // change the bits.
    void Piece(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) {
        mState = NextProcessingState(mState, mode);
        if (accumulate) {
            for (int32_t c = 0; c < kChannels; ++c) {
                std::memcpy(mBuffers[c].data(), outputs[c], sizeof(float) * static_cast<size_t>(frames));
            }
        }
        // The first sample of each channel identifies where in the input the piece began. SameCall
        // compares these values bitwise.
        mCalls.push_back(ProcessCall{frames, mState, inputs[0][0], inputs[1][0]});
        Copy(inputs, outputs, frames);
        for (int32_t c = 0; c < kChannels; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
                outputs[c][i] += mAddToOutput;
            }
        }
        if (accumulate) {
            for (int32_t c = 0; c < kChannels; ++c) {
                for (int32_t i = 0; i < frames; ++i) {
                    outputs[c][i] += mBuffers[c][i];
                }
            }
        }
    }

    // Holds the host output saved for an accumulating piece, up to kBlockSize frames per channel.
    std::vector<std::vector<float>> mBuffers;
    // Starts at 0 and carries over between Process calls. Copy-through rounds leave it untouched.
    int32_t mState = 0;
};

// Noise, silence, full-scale runs, NaN, infinities and denormals, by stretches.
std::vector<float> MakeSignal(size_t frames, uint32_t seed) {
    // A fixed seed makes each run produce the same signal. Stretches of 97 samples cycle through
    // six kinds: samples 0 to 96 are noise, 97 to 193 are zeros, and so on.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        switch ((i / 97) % 6) {
            case 0: samples[i] = noise(random); break;
            case 1: samples[i] = 0.0f; break;
            case 2: samples[i] = (i % 2 == 0) ? 1.0f : -1.0f; break;
            // The values are small multiples of the smallest denormal, and they drop to zero
            // wherever i is a multiple of 50.
            case 3: samples[i] = std::numeric_limits<float>::denorm_min() * static_cast<float>(i % 50); break;
            case 4: samples[i] = (i % 7 == 0) ? std::numeric_limits<float>::quiet_NaN() : noise(random); break;
            default: samples[i] = (i % 11 == 0) ? std::numeric_limits<float>::infinity() : 1e30f * noise(random);
        }
    }
    return samples;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

bool SameCall(const ProcessCall& a, const ProcessCall& b) {
    // Frame counts and states compare as integers. The input samples are compared bitwise for the
    // same reason as in SameBits.
    return a.frames == b.frames && a.state == b.state &&
           std::memcmp(&a.firstInput, &b.firstInput, sizeof(float)) == 0 &&
           std::memcmp(&a.secondInput, &b.secondInput, sizeof(float)) == 0;
}

TEST(PluginCoreProcessPath, MatchesTheReferenceForIrregularBlocksModesAndAccumulation) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    TestCore core(&platform, IOConfig{kChannels, kChannels});
    HostAudioPath path;
    path.Attach(&core);
    path.SetBlockSize(kBlockSize);
    core.mAddToOutput = 0.25f;
    ReferencePath reference;
    reference.mAddToOutput = 0.25f;

    // This equals the largest entry of sizes, so hostOutput always has enough samples for any
    // round.
    constexpr int32_t kLongest = 511;
    // The read position at wraps to 0 whenever the next block would run past these 20000 samples.
    const std::vector<float> left = MakeSignal(20000, 1);
    const std::vector<float> right = MakeSignal(20000, 2);
    const std::vector<float> hostOutput = MakeSignal(kLongest, 3);
    // With 12 sizes, 14 modes and accumulation on every third round, the 60 rounds mix the three.
    // Round 4, for example, has 33 frames, measure mode and accumulation on, which gives pieces of
    // 32 and 1. Round 5 has 31 frames in copy-through mode.
    const int32_t sizes[] = {1, 3, 7, 32, 33, 31, 64, 65, 511, 2, 96, 100};
    constexpr ProcessMode M = ProcessMode::kMeasure, B = ProcessMode::kBypass, C = ProcessMode::kCopyThrough;
    const ProcessMode modes[] = {M, M, B, B, M, C, M, B, M, M, C, B, B, M};
    size_t at = 0;
    for (int32_t round = 0; round < 60; ++round) {
        const int32_t frames = sizes[round % std::size(sizes)];
        const ProcessMode mode = modes[round % std::size(modes)];
        const bool accumulate = round % 3 == 1;
        if (at + static_cast<size_t>(frames) > left.size()) {
            at = 0;
        }
        std::vector<float> inL(left.begin() + at, left.begin() + at + frames);
        std::vector<float> inR(right.begin() + at, right.begin() + at + frames);
        at += static_cast<size_t>(frames);
        // The output starts filled with signal, and the right channel reads it reversed so the two
        // channels differ. These starting values matter only when accumulating, since otherwise
        // every sample is overwritten.
        std::vector<float> outL(hostOutput.begin(), hostOutput.begin() + frames);
        std::vector<float> outR(hostOutput.rbegin(), hostOutput.rbegin() + frames);
        // The reference starts from its own copy of the same host output.
        std::vector<float> refL = outL, refR = outR;
        float* in[kChannels] = {inL.data(), inR.data()};
        float* out[kChannels] = {outL.data(), outR.data()};
        float* ref[kChannels] = {refL.data(), refR.data()};

        path.Process({in, out, kChannels, kChannels, frames}, accumulate, mode);
        reference.Process(in, ref, frames, accumulate, mode);

        ASSERT_TRUE(SameBits(outL, refL) && SameBits(outR, refR)) << "round " << round;
        // Both call lists grow across rounds, so each round checks the whole history again, not
        // just the new calls.
        ASSERT_EQ(core.mProcessCalls.size(), reference.mCalls.size()) << "round " << round;
        for (size_t i = 0; i < reference.mCalls.size(); ++i) {
            ASSERT_TRUE(SameCall(core.mProcessCalls[i], reference.mCalls[i])) << "round " << round << " call " << i;
        }
    }
    // Copy-through rounds add no calls, and blocks over 32 frames add several. The count shows
    // that many pieces really did reach processing.
    EXPECT_GT(reference.mCalls.size(), 60u);
}

}  // namespace
