/*
 * Runs audio through a VST2 effect in a repeating cycle of host block sizes and checks every block
 * bit for bit. RunAudio gives each channel a buffer sized for the largest block plus guard frames.
 * For each block it copies input in, poisons the guards, calls processReplacing or process, then
 * compares outputs with inputs, guards with the poison pattern and unshared inputs with their
 * source. Setup opcodes come before the loop, and stop and mains-off come after it; the first
 * failure message ends the loop.
 */
#include "tools/vsthost/AudioCheck.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/vst2/Opcodes.h"

namespace VstHost {
namespace {

// Channel counts outside 0..64 are rejected before any buffer is allocated.
constexpr int32_t kMaxChannels = 64;
// Frames past each block's end, in every buffer, that must still hold the poison pattern after the
// call.
constexpr std::size_t kGuardFrames = 16;
// A signalling NaN pattern: a plug-in that does not write its output leaves it there.
constexpr uint32_t kPoisonBits = 0x7fa5a5a5u;

// The pattern is copied byte by byte so that each sample holds exactly those bits.
void Poison(float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(samples + i, &kPoisonBits, sizeof kPoisonBits);
    }
}

// A count of zero gives true.
bool IsPoisoned(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, samples + i, sizeof bits);
        if (bits != kPoisonBits) {
            return false;
        }
    }
    return true;
}

// Index of the first sample whose bits differ, or -1.
int64_t FirstDifference(const float* a, const float* b, std::size_t count) {
    // The comparison is by bits, not by float equality: a NaN matches an identical NaN, while -0.0
    // and +0.0 differ. The loop only locates the index after memcmp found a difference.
    if (std::memcmp(a, b, count * sizeof(float)) == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (std::memcmp(a + i, b + i, sizeof(float)) != 0) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// Both the value and its raw bits are shown, since different NaNs, or the two zeros, can print
// alike as numbers.
std::string SampleBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::ostringstream out;
    out << value << " (0x" << std::hex << bits << ")";
    return out.str();
}

}  // namespace

// An announced size of 512 gives {512, 1, 7, 255, 513, 1027, 4099, 64}. A size of 0 or less counts
// as 1, giving {1, 1, 7, 255, 2, 5, 4099, 64}.
std::vector<int32_t> DefaultBlockSizes(int32_t announced) {
    const int32_t a = std::max<int32_t>(announced, 1);
    return {a, 1, 7, 255, a + 1, 2 * a + 3, 4099, 64};
}

AudioRunResult RunAudio(const PluginModule& plugin, const Audio& input, const AudioRunSettings& settings) {
    AudioRunResult result;
    Vst2::AEffect* effect = plugin.Effect();
    const int32_t inputs = effect->numInputs;
    const int32_t outputs = effect->numOutputs;
    if (inputs < 0 || outputs < 0 || inputs > kMaxChannels || outputs > kMaxChannels) {
        result.message =
            "implausible channel counts " + std::to_string(inputs) + " in, " + std::to_string(outputs) + " out";
        return result;
    }
    if (input.empty() || input.front().empty()) {
        result.message = "no input audio";
        return result;
    }
    // Given sizes are used as they are; only an empty list falls back to the defaults. One
    // non-positive size fails the run before the plug-in is touched.
    std::vector<int32_t> sizes = settings.blockSizes;
    if (sizes.empty()) {
        sizes = DefaultBlockSizes(settings.announcedBlockSize);
    }
    for (int32_t size : sizes) {
        if (size <= 0) {
            result.message = "block sizes must be positive";
            return result;
        }
    }
    const std::size_t maxBlock = static_cast<std::size_t>(*std::max_element(sizes.begin(), sizes.end()));
    // The replacing flag alone chooses, for the whole run, between processReplacing and the
    // accumulating process.
    const bool replacing = (effect->flags & Vst2::effFlagsCanReplacing) != 0;
    const int64_t total = static_cast<int64_t>(input.front().size());

    std::vector<std::vector<float>> inBuffers(static_cast<std::size_t>(inputs),
                                              std::vector<float>(maxBlock + kGuardFrames));
    std::vector<std::vector<float>> outBuffers(static_cast<std::size_t>(outputs),
                                               std::vector<float>(maxBlock + kGuardFrames));
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    for (auto& b : inBuffers) {
        inPointers.push_back(b.data());
    }
    // In place, output c reuses input buffer c; outputs beyond the input count keep their own
    // buffers.
    for (int32_t c = 0; c < outputs; ++c) {
        const bool shared = settings.inPlace && c < inputs;
        outPointers.push_back(shared ? inPointers[static_cast<std::size_t>(c)]
                                     : outBuffers[static_cast<std::size_t>(c)].data());
    }
    // Channel arrays are never null, even for a plug-in without inputs or outputs.
    float* none = nullptr;
    float** inArray = inPointers.empty() ? &none : inPointers.data();
    float** outArray = outPointers.empty() ? &none : outPointers.data();

    // Blocks sent later may be larger than the block size announced here.
    plugin.Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings.sampleRate));
    plugin.Dispatch(Vst2::effSetBlockSize, 0, settings.announcedBlockSize);
    plugin.Dispatch(Vst2::effMainsChanged, 0, 1);
    plugin.Dispatch(Vst2::effStartProcess);

    std::vector<float> expected(maxBlock);
    std::size_t sizeIndex = 0;
    int64_t position = 0;
    while (position < total && result.message.empty()) {
        // Sizes cycle and the last block is clipped: sizes {512, 7} on 1000 frames give blocks of
        // 512, 7 and 481.
        const std::size_t n =
            static_cast<std::size_t>(std::min<int64_t>(sizes[sizeIndex % sizes.size()], total - position));
        ++sizeIndex;
        for (int32_t c = 0; c < inputs; ++c) {
            // Plug-in input c reads source channel c % input.size(), so a mono input feeds every
            // plug-in input.
            const std::vector<float>& source = input[static_cast<std::size_t>(c) % input.size()];
            float* in = inPointers[static_cast<std::size_t>(c)];
            std::memcpy(in, source.data() + position, n * sizeof(float));
            Poison(in + n, kGuardFrames);
        }
        for (int32_t c = 0; c < outputs; ++c) {
            if (settings.inPlace && c < inputs) {
                continue;
            }
            float* out = outPointers[static_cast<std::size_t>(c)];
            // A replacing plug-in must write every sample, so the poison shows any it skips. The
            // accumulating process adds onto its output, so that block is zeroed and only the
            // guard is poisoned.
            if (replacing) {
                Poison(out, n + kGuardFrames);
            } else {
                std::fill(out, out + n, 0.0f);
                Poison(out + n, kGuardFrames);
            }
        }
        if (replacing) {
            effect->processReplacing(effect, inArray, outArray, static_cast<int32_t>(n));
        } else {
            effect->process(effect, inArray, outArray, static_cast<int32_t>(n));
        }

        // Only channels with both an input and an output are compared; extra outputs get just the
        // guard check. In the accumulating case an input of -0.0 is expected as +0.0, because 0.0
        // + -0.0 is +0.0; volatile keeps that addition.
        for (int32_t c = 0; c < std::min(inputs, outputs) && result.message.empty(); ++c) {
            const std::vector<float>& source = input[static_cast<std::size_t>(c) % input.size()];
            for (std::size_t i = 0; i < n; ++i) {
                // Accumulating onto zero is the host's own arithmetic; repeat it for the reference.
                volatile float zero = 0.0f;
                expected[i] = replacing ? source[static_cast<std::size_t>(position) + i]
                                        : zero + source[static_cast<std::size_t>(position) + i];
            }
            const float* out = outPointers[static_cast<std::size_t>(c)];
            const int64_t at = FirstDifference(out, expected.data(), n);
            if (at >= 0) {
                result.message = "output " + std::to_string(c) + " differs from the input at frame " +
                                 std::to_string(position + at) + " (block of " + std::to_string(n) + "): got " +
                                 SampleBits(out[at]) + ", expected " +
                                 SampleBits(expected[static_cast<std::size_t>(at)]);
            }
        }
        // In place, a shared output's guard is the input buffer's guard, so it is checked here
        // too.
        for (int32_t c = 0; c < outputs && result.message.empty(); ++c) {
            if (!IsPoisoned(outPointers[static_cast<std::size_t>(c)] + n, kGuardFrames)) {
                result.message = "output " + std::to_string(c) + " written past the end of a block of " +
                                 std::to_string(n) + " frames";
            }
        }
        for (int32_t c = 0; c < inputs && result.message.empty(); ++c) {
            // Shared inputs are skipped because they carry the output. Every other input must keep
            // both its block and its guard.
            if (!settings.inPlace || c >= outputs) {
                const std::vector<float>& source = input[static_cast<std::size_t>(c) % input.size()];
                if (FirstDifference(inPointers[static_cast<std::size_t>(c)], source.data() + position, n) >= 0 ||
                    !IsPoisoned(inPointers[static_cast<std::size_t>(c)] + n, kGuardFrames)) {
                    result.message = "input " + std::to_string(c) + " was written by the plug-in";
                }
            }
        }
        // The failing block is counted too, in both frames and blocks.
        position += static_cast<int64_t>(n);
        ++result.blocks;
    }

    // These two calls also run after a failure, so processing is always closed again.
    plugin.Dispatch(Vst2::effStopProcess);
    plugin.Dispatch(Vst2::effMainsChanged, 0, 0);
    result.frames = position;
    if (result.message.empty()) {
        result.passed = true;
        result.message = std::to_string(position) + " frames in " + std::to_string(result.blocks) + " blocks, " +
                         (replacing ? "replacing" : "accumulating") + (settings.inPlace ? ", in place" : "") +
                         ": output equals input";
    }
    return result;
}

}  // namespace VstHost
