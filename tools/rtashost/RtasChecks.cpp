/*
 * Runs the RTAS host's audio, control and chunk checks on one instance through its routine table.
 * RenderBlock is the shared step: it copies a slice of the signal into fresh input buffers and
 * renders into guard-filled outputs. It then compares outputs, guard samples and inputs bit for
 * bit. RunAudio walks the whole signal in cycling block sizes, and RunControls renders after every
 * control change. RunChunks reads each chunk, writes it back, then sends a record with a wrong
 * size and a truncated one. Every check stops at its first failure; notes collect findings that do
 * not fail it.
 */
#include "tools/rtashost/RtasChecks.h"

#include <algorithm>
#include <cstring>

#include "platform/rtas/ChunkHeader.h"
#include "platform/rtas/DAEError.h"
#include "tools/vsthost/ChunkCheck.h"
#include "tools/vsthost/StderrCapture.h"

namespace RtasHost {
namespace {

// Written past each output block; the plug-in must leave it alone.
constexpr uint32_t kGuardBits = 0x7FC0DEADu;
// Each output gets this many extra samples holding the guard pattern. They are compared through
// their bits, so the exact pattern is checked, not float equality.
constexpr int32_t kGuardFrames = 16;

float GuardValue() {
    float value = 0.0f;
    // memcpy turns the bit pattern into a float without breaking the aliasing rules.
    std::memcpy(&value, &kGuardBits, sizeof value);
    return value;
}

// Unlike ==, a bitwise comparison tells -0.0 from 0.0 and lets identical NaNs match.
bool SameBits(const float* a, const float* b, int32_t count) {
    return std::memcmp(a, b, static_cast<size_t>(count) * sizeof(float)) == 0;
}

// Where the two differ first, for the message.
std::string FirstDifference(const float* expected, const float* actual, int32_t count) {
    // Compares one sample at a time by bits, so the frame it reports agrees with SameBits.
    // std::to_string prints six decimals, so two differing values can print alike.
    for (int32_t i = 0; i < count; ++i) {
        if (std::memcmp(expected + i, actual + i, sizeof(float)) != 0) {
            return "frame " + std::to_string(i) + ": expected " + std::to_string(expected[i]) + ", got " +
                   std::to_string(actual[i]);
        }
    }
    return "no difference";
}

// One render of frames from offset; an empty string when everything held.
std::string RenderBlock(RtasInstance& instance, const EffectTypeDescription& type, const VstHost::Audio& input,
                        int64_t offset, int32_t frames, bool copyInputFirst) {
    const auto inputs = static_cast<size_t>(type.numInputs);
    const auto outputs = static_cast<size_t>(type.numOutputs);
    // The plug-in only sees copies of the signal, so the caller's audio stays untouched and any
    // write into the inputs can be detected.
    std::vector<std::vector<float>> in(inputs), out(outputs);
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    for (size_t c = 0; c < inputs; ++c) {
        // Channel c reads input[c % input.size()], so a two-channel signal feeding four inputs
        // gives 0, 1, 0, 1. offset + frames must stay within the channel, which RunAudio ensures
        // by clipping.
        const auto& source = input[c % input.size()];
        in[c].assign(source.begin() + offset, source.begin() + offset + frames);
        inPointers.push_back(in[c].data());
    }
    for (size_t c = 0; c < outputs; ++c) {
        // frames + 16 samples all set to the guard value, so both an unwritten sample and a write
        // past the block show up.
        out[c].assign(static_cast<size_t>(frames + kGuardFrames), GuardValue());
        outPointers.push_back(out[c].data());
    }
    // Starts at -1, so a render that never sets written fails the count check.
    int32_t written = -1;
    const int16_t result = instance.Routines().render(
        instance.Handle(), inPointers.data(), static_cast<int32_t>(inputs), outPointers.data(),
        static_cast<int32_t>(outputs), frames, copyInputFirst ? 1 : 0, &written);
    if (result != RtasErr::kNoErr) {
        return "render failed with " + std::to_string(result);
    }
    if (written != frames) {
        return "render wrote " + std::to_string(written) + " of " + std::to_string(frames) + " frames";
    }
    const std::vector<float> silence(static_cast<size_t>(frames), 0.0f);
    for (size_t c = 0; c < outputs; ++c) {
        // An output without an input of its own (mono to stereo) carries silence.
        const float* expected = c < inputs ? input[c % input.size()].data() + offset : silence.data();
        if (!SameBits(expected, out[c].data(), frames)) {
            return "output " + std::to_string(c) + " differs from the input at " +
                   FirstDifference(expected, out[c].data(), frames);
        }
        for (int32_t g = 0; g < kGuardFrames; ++g) {
            float value = out[c][static_cast<size_t>(frames + g)];
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            if (bits != kGuardBits) {
                return "output " + std::to_string(c) + " written past the block of " + std::to_string(frames);
            }
        }
    }
    // Each input is compared with the original signal rather than with itself, so any write by the
    // plug-in into its input buffers fails the block.
    for (size_t c = 0; c < inputs; ++c) {
        if (!SameBits(input[c % input.size()].data() + offset, in[c].data(), frames)) {
            return "input " + std::to_string(c) + " was changed by the plug-in";
        }
    }
    // An empty string is the success value that callers test with empty().
    return {};
}

}  // namespace

// These sizes are used in turn, starting over after the last one.
std::vector<int32_t> DefaultBlockSizes() { return {4096, 1, 7, 64, 441, 1000, 4097, 10000, 8195, 512}; }

CheckResult RunAudio(RtasInstance& instance, const EffectTypeDescription& type, const VstHost::Audio& input,
                     const std::vector<int32_t>& blockSizes) {
    CheckResult result;
    // A signal without channels or frames fails instead of passing with zero blocks.
    if (input.empty() || input[0].empty()) {
        result.message = "no audio to run";
        return result;
    }
    const auto total = static_cast<int64_t>(input[0].size());
    int64_t blocks = 0;
    int32_t longest = 0;
    // The whole signal runs twice, first with copyInputFirst false and then true. The block count
    // keeps rising across both passes.
    for (bool copyInputFirst : {false, true}) {
        int64_t offset = 0;
        size_t next = 0;
        while (offset < total) {
            // Sizes cycle and the last block is clipped to what remains. Example: 10000 frames
            // with the defaults give 4096, 1, 7, 64, 441, 1000, 4097 and then 294.
            const int32_t size =
                static_cast<int32_t>(std::min<int64_t>(blockSizes[next++ % blockSizes.size()], total - offset));
            const std::string failure = RenderBlock(instance, type, input, offset, size, copyInputFirst);
            if (!failure.empty()) {
                result.message = "block " + std::to_string(blocks) + " (" + std::to_string(size) + " frames at " +
                                 std::to_string(offset) + (copyInputFirst ? ", outputs copied first" : "") +
                                 "): " + failure;
                return result;
            }
            // Tracks the largest block actually rendered, after clipping.
            longest = std::max(longest, size);
            offset += size;
            ++blocks;
        }
    }
    result.passed = true;
    result.message =
        std::to_string(blocks) + " blocks of up to " + std::to_string(longest) + " frames passed bit for bit";
    return result;
}

CheckResult RunControls(RtasInstance& instance, const EffectTypeDescription& type) {
    CheckResult result;
    const PlugInRoutineTable& routines = instance.Routines();
    const std::vector<ControlDescription> controls = instance.Controls();
    const VstHost::Audio probe = VstHost::MakeSignal(VstHost::SignalKind::Sine, 2, 5000, 48000.0);
    int32_t moved = 0;
    bool sawBypass = false;
    // Control numbers are 1-based: controls[i] is control i + 1.
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlDescription& control = controls[i];
        const auto number = static_cast<int32_t>(i + 1);
        // Only discrete controls are moved and counted; a bypass of another kind would not be
        // seen.
        if (control.kind != kHostControlDiscrete) {
            continue;
        }
        sawBypass = sawBypass || control.isMasterBypass != 0;
        const std::string name = "control " + std::to_string(number) + " '" + CodeText(control.id) + "'";
        // Maximum, then minimum, then the value read by Controls(), so each control ends where it
        // started.
        for (int32_t value : {control.maximum, control.minimum, control.value}) {
            if (routines.setControlValue(instance.Handle(), number, value) != RtasErr::kNoErr) {
                result.message = name + ": the plug-in refused the value " + std::to_string(value);
                return result;
            }
            ControlDescription now{};
            routines.describeControl(instance.Handle(), number, &now);
            // The read-back value must equal the set value exactly, and its text must not be
            // empty.
            if (now.value != value) {
                result.message = name + ": set to " + std::to_string(value) + ", reads " + std::to_string(now.value);
                return result;
            }
            if (now.valueText[0] == '\0') {
                result.message = name + ": no value text for " + std::to_string(value);
                return result;
            }
            // Audio passes unchanged whatever the control says (bypass included).
            const std::string failure = RenderBlock(instance, type, probe, 0, 5000, false);
            if (!failure.empty()) {
                result.message = name + " at " + std::to_string(value) + ": " + failure;
                return result;
            }
        }
        ++moved;
    }
    if (!sawBypass) {
        result.message = "no master bypass control";
        return result;
    }
    // With 12 controls, control 13 must be refused; an answer of kNoErr fails the check.
    if (routines.setControlValue(instance.Handle(), static_cast<int32_t>(controls.size()) + 1, 0) == RtasErr::kNoErr) {
        result.message = "a control number past the last was accepted";
        return result;
    }
    result.passed = true;
    result.message = std::to_string(moved) + " discrete controls moved through their range and back";
    return result;
}

namespace {

void AddNote(CheckResult* result, std::string note) {
    if (!note.empty()) {
        result->notes.push_back(std::move(note));
    }
}

// Makes two calls. The first passes a null buffer to learn the size; a size below the header size
// means no record. The second fills a buffer of that size. Any failure gives an empty vector, with
// *error holding the code of the last call made.
std::vector<char> ReadChunk(RtasInstance& instance, int32_t chunkId, int16_t* error) {
    int32_t size = 0;
    *error = instance.Routines().getChunk(instance.Handle(), chunkId, nullptr, 0, &size);
    if (size < kChunkHeaderSize) {
        return {};
    }
    std::vector<char> record(static_cast<size_t>(size));
    *error = instance.Routines().getChunk(instance.Handle(), chunkId, record.data(), size, &size);
    return *error == RtasErr::kNoErr ? record : std::vector<char>{};
}

// The record's data (after the header), object ids renumbered.
std::vector<char> DataOf(const std::vector<char>& record) {
    if (record.size() < static_cast<size_t>(kChunkHeaderSize)) {
        return {};
    }
    // Leaves the header out, so records are compared only on their data after RenumberObjectIds.
    return VstHost::RenumberObjectIds(std::vector<char>(record.begin() + kChunkHeaderSize, record.end()));
}

int16_t WriteChunk(RtasInstance& instance, int32_t chunkId, const std::vector<char>& record) {
    return instance.Routines().setChunk(instance.Handle(), chunkId, record.data(), static_cast<int32_t>(record.size()));
}

}  // namespace

CheckResult RunChunks(RtasInstance& instance) {
    CheckResult result;
    std::vector<std::string> checked;
    int32_t chunkId = 0;
    // Chunk ids are asked for from index 0 upward until getChunkId answers anything other than
    // kNoErr.
    for (int32_t index = 0; instance.Routines().getChunkId(instance.Handle(), index, &chunkId) == RtasErr::kNoErr;
         ++index) {
        const std::string name = "chunk '" + CodeText(chunkId) + "'";
        int16_t error = 0;
        const std::vector<char> saved = ReadChunk(instance, chunkId, &error);
        if (saved.empty()) {
            result.message = name + ": the plug-in gave none (" + std::to_string(error) + ")";
            return result;
        }
        if (WriteChunk(instance, chunkId, saved) != RtasErr::kNoErr) {
            result.message = name + ": the plug-in refused its own chunk";
            return result;
        }
        // Round trip: after writing the saved record, the one read back must match it in DataOf
        // form.
        if (DataOf(ReadChunk(instance, chunkId, &error)) != DataOf(saved)) {
            result.message = name + ": restoring it did not give the same chunk back";
            return result;
        }
        // A record whose size field lies must be refused by the library.
        std::vector<char> lying = saved;
        // The first int32 of the record is treated as its size field. Writing saved.size() + 100
        // there, e.g. 148 for a 48-byte record, makes the header claim more bytes than are passed.
        const int32_t wrongSize = static_cast<int32_t>(saved.size()) + 100;
        std::memcpy(lying.data(), &wrongSize, sizeof wrongSize);
        // Collects what the plug-in prints during the write. ExpectedMessageNote turns that into a
        // note, and AddNote drops it when it is empty.
        VstHost::StderrCapture lyingCapture;
        const auto lyingAnswer = WriteChunk(instance, chunkId, lying);
        AddNote(&result, VstHost::ExpectedMessageNote(lyingCapture.Finish(), name + " with a wrong size field"));
        if (lyingAnswer == RtasErr::kNoErr) {
            result.message = name + ": a record with a wrong size field was accepted";
            return result;
        }
        // Damaged data inside a well-formed record: the instance must survive it.
        std::vector<char> damaged(saved.begin(), saved.begin() + kChunkHeaderSize);
        // Keeps the header and only the first half of the data; with 40 data bytes, 20 remain. The
        // size field is then set to the new length, so only the content is wrong.
        damaged.insert(damaged.end(), saved.begin() + kChunkHeaderSize,
                       saved.begin() + kChunkHeaderSize + static_cast<long>((saved.size() - kChunkHeaderSize) / 2));
        const auto damagedSize = static_cast<int32_t>(damaged.size());
        std::memcpy(damaged.data(), &damagedSize, sizeof damagedSize);
        VstHost::StderrCapture damagedCapture;
        const auto damagedAnswer = WriteChunk(instance, chunkId, damaged);
        AddNote(&result, VstHost::ExpectedMessageNote(damagedCapture.Finish(), "the damaged " + name));
        // Accepting damaged data is only a note. The check fails only if the saved chunk cannot be
        // restored afterwards.
        if (damagedAnswer == RtasErr::kNoErr) {
            result.notes.push_back(name + ": a damaged chunk was answered as taken");
        }
        // Writing the saved record again and reading it back shows the instance survived the
        // damaged one.
        if (WriteChunk(instance, chunkId, saved) != RtasErr::kNoErr ||
            DataOf(ReadChunk(instance, chunkId, &error)) != DataOf(saved)) {
            result.message = name + ": the saved chunk did not come back after a damaged one";
            return result;
        }
        checked.push_back(CodeText(chunkId));
    }
    // An instance that registers no chunk ids fails this check.
    if (checked.empty()) {
        result.message = "the plug-in registers no chunk";
        return result;
    }
    result.passed = true;
    result.message = "saved and restored";
    for (const std::string& id : checked) {
        result.message += " '" + id + "'";
    }
    return result;
}

}  // namespace RtasHost
