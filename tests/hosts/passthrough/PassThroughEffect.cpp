/*
 * Implements the pass-through test effect. processReplacing copies each input channel onto its
 * output, while process adds it in. The one Level parameter stays in [0, 1] and is kept in an
 * atomic. The single program's level and name travel as a text chunk that getChunk writes and
 * setChunk parses strictly. The fault read from KVL_PASSTHROUGH_FAULT at construction bends
 * processReplacing and setChunk, and the pointer getChunk hands out points into mChunk, which is
 * rebuilt on each getChunk call.
 */
#include "hosts/passthrough/PassThroughEffect.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/vst2/HostText.h"
#include "platform/vst2/Opcodes.h"

namespace KvlTest {
namespace {

constexpr std::string_view kChunkHeader = "kvl-passthrough 1\n";
// Packs the four letters into one 32-bit ID, with the first letter in the top byte.
constexpr int32_t kUniqueId = ('k' << 24) | ('v' << 16) | ('p' << 8) | 't';

// Taking the exact bit pattern lets the chunk carry the level with no decimal rounding, and
// BitsToFloat reverses it.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsToFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Channels with a null input or output are skipped. In replace mode a channel whose input and
// output are the same buffer needs no copy, and memmove allows the two to overlap. Accumulate mode
// adds the input onto what the output already holds.
void CopyChannels(float** inputs, float** outputs, int32_t frames, int32_t channels, bool accumulate) {
    for (int32_t c = 0; c < channels; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        if (in == nullptr || out == nullptr) {
            continue;
        }
        if (accumulate) {
            for (int32_t i = 0; i < frames; ++i) {
                out[i] += in[i];
            }
        } else if (in != out) {
            std::memmove(out, in, sizeof(float) * static_cast<std::size_t>(frames));
        }
    }
}

}  // namespace

// An unset variable and an unknown name both give None; names must match exactly, case included,
// as strcmp compares them.
Fault FaultFromEnvironment() {
    static const struct {
        const char* name;
        Fault fault;
    } kFaults[] = {
        {"negate", Fault::Negate},
        {"overrun", Fault::Overrun},
        {"silent", Fault::Silent},
        {"write-input", Fault::WriteInput},
        {"flush-denormals", Fault::FlushDenormals},
        {"refuse-chunk", Fault::RefuseChunk},
        {"accept-any-chunk", Fault::AcceptAnyChunk},
        {"no-effect", Fault::NoEffect},
    };
    const char* text = std::getenv("KVL_PASSTHROUGH_FAULT");
    if (text == nullptr) {
        return Fault::None;
    }
    for (const auto& f : kFaults) {
        if (std::strcmp(text, f.name) == 0) {
            return f.fault;
        }
    }
    return Fault::None;
}

// The fault is fixed here, so changing the environment variable only affects effects created
// afterwards.
PassThroughEffect::PassThroughEffect(Vst2::HostCallback host)
    : AudioEffectX(host, 1, 1), mFault(FaultFromEnvironment()), mLevel(0.5f), mProgramName("Default"), mChunk() {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    setVersion(1000);
    canProcessReplacing(true);
    programsAreChunks(true);
    setFlag(Vst2::effFlagsCanMono, true);
}

void PassThroughEffect::processReplacing(float** inputs, float** outputs, int32_t frames) {
    // Silent writes nothing, leaving whatever the host already had in the outputs.
    if (mFault == Fault::Silent) {
        return;
    }
    CopyChannels(inputs, outputs, frames, mEffect.numOutputs, false);
    // Negate flips one sample in the middle of the second channel (sample 256 of 512); Overrun
    // writes one float just past the end of the first channel; WriteInput changes the host's
    // input, but only when it is not also the output buffer.
    switch (mFault) {
        case Fault::Negate: outputs[1][frames / 2] = -outputs[1][frames / 2]; break;
        case Fault::Overrun: outputs[0][frames] = 0.0f; break;
        case Fault::WriteInput:
            if (inputs[0] != outputs[0]) {
                inputs[0][0] = 0.25f;
            }
            break;
        case Fault::FlushDenormals:
            for (int32_t c = 0; c < mEffect.numOutputs; ++c) {
                for (int32_t i = 0; i < frames; ++i) {
                    // Subnormal samples become zero, so a host that compares bit for bit sees a
                    // changed output.
                    if (std::fpclassify(outputs[c][i]) == FP_SUBNORMAL) {
                        outputs[c][i] = 0.0f;
                    }
                }
            }
            break;
        default: break;
    }
}

// process always accumulates and takes no fault into account.
void PassThroughEffect::process(float** inputs, float** outputs, int32_t frames) {
    CopyChannels(inputs, outputs, frames, mEffect.numOutputs, true);
}

void PassThroughEffect::setParameter(int32_t index, float value) {
    // Other indexes, and values outside [0, 1], are dropped and leave the level as it was; NaN is
    // dropped too, since it fails both comparisons.
    if (index == 0 && value >= 0.0f && value <= 1.0f) {
        mLevel.store(value, std::memory_order_relaxed);
    }
}

float PassThroughEffect::getParameter(int32_t index) {
    return index == 0 ? mLevel.load(std::memory_order_relaxed) : 0.0f;
}

void PassThroughEffect::getParameterName(int32_t index, char* text) {
    Vst2::CopyHostText(text, index == 0 ? "Level" : "", Vst2::kParamTextBytes);
}

void PassThroughEffect::getParameterLabel(int32_t index, char* text) {
    Vst2::CopyHostText(text, index == 0 ? "%" : "", Vst2::kParamTextBytes);
}

void PassThroughEffect::getParameterDisplay(int32_t index, char* text) {
    if (index != 0) {
        return;
    }
    char buffer[32];
    // Shows the level as a rounded percent: 0.257 gives 25.7 + 0.5 = 26.2, truncated to "26".
    std::snprintf(buffer, sizeof buffer, "%d",
                  static_cast<int>(mLevel.load(std::memory_order_relaxed) * 100.0f + 0.5f));
    Vst2::CopyHostText(text, buffer, Vst2::kParamTextBytes);
}

void PassThroughEffect::setProgramName(const char* name) { mProgramName = name; }

void PassThroughEffect::getProgramName(char* name) { Vst2::CopyHostText(name, mProgramName, Vst2::kProgramNameBytes); }

// Only index 0 exists; category is not looked at.
bool PassThroughEffect::getProgramNameIndexed(int32_t category, int32_t index, char* text) {
    if (index != 0) {
        return false;
    }
    Vst2::CopyHostText(text, mProgramName, Vst2::kProgramNameBytes);
    return true;
}

// Any program other than 0 is ignored.
void PassThroughEffect::setProgram(int32_t program) {
    if (program == 0) {
        mCurProgram = program;
    }
}

// With level 0.5 (bits 3f000000) and the default name, the chunk is "kvl-passthrough
// 1\nlevel=3f000000\nname=Default\n". %08 gives exactly eight lowercase hex digits, which setChunk
// requires. isPreset makes no difference.
int32_t PassThroughEffect::getChunk(void** data, bool isPreset) {
    char level[16];
    std::snprintf(level, sizeof level, "%08" PRIx32, FloatBits(mLevel.load(std::memory_order_relaxed)));
    mChunk = std::string(kChunkHeader) + "level=" + level + "\nname=" + mProgramName + "\n";
    *data = mChunk.data();
    return static_cast<int32_t>(mChunk.size());
}

// Returns 0 and changes nothing unless every part checks out: the header, "level=", eight
// lowercase hex digits, "\nname=", a final newline, and a level in [0, 1]. Level and name are
// stored only after all checks pass.
int32_t PassThroughEffect::setChunk(void* data, int32_t size, bool isPreset) {
    if (mFault == Fault::RefuseChunk) {
        return 0;
    }
    if (mFault == Fault::AcceptAnyChunk) {
        return 1;
    }
    const std::string_view text(static_cast<const char*>(data), static_cast<std::size_t>(size));
    if (text.substr(0, kChunkHeader.size()) != kChunkHeader) {
        return 0;
    }
    std::string_view rest = text.substr(kChunkHeader.size());
    constexpr std::string_view kLevel = "level=";
    constexpr std::string_view kName = "\nname=";
    // This length check leaves at least "\nname=" worth of bytes after the digits, so rest is
    // never empty when rest.back() is read below.
    if (rest.substr(0, kLevel.size()) != kLevel || rest.size() < kLevel.size() + 8 + kName.size()) {
        return 0;
    }
    uint32_t bits = 0;
    for (char c : rest.substr(kLevel.size(), 8)) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return 0;
        }
        // The most significant digit comes first: "3f000000" builds 0x3f000000.
        bits = (bits << 4) | digit;
    }
    rest = rest.substr(kLevel.size() + 8);
    if (rest.substr(0, kName.size()) != kName || rest.back() != '\n') {
        return 0;
    }
    const float level = BitsToFloat(bits);
    // The negated form also refuses NaN bit patterns, which fail both comparisons.
    if (!(level >= 0.0f && level <= 1.0f)) {
        return 0;
    }
    std::string_view name = rest.substr(kName.size());
    // Only the final newline is stripped, so a name may itself contain newlines.
    name.remove_suffix(1);
    mLevel.store(level, std::memory_order_relaxed);
    mProgramName = std::string(name);
    return 1;
}

bool PassThroughEffect::getEffectName(char* name) {
    Vst2::CopyHostText(name, "KVL Pass Through", Vst2::kEffectNameBytes);
    return true;
}

bool PassThroughEffect::getVendorString(char* text) {
    Vst2::CopyHostText(text, "Halvane Audio Works", Vst2::kVendorStringBytes);
    return true;
}

bool PassThroughEffect::getProductString(char* text) {
    Vst2::CopyHostText(text, "KVL Pass Through", Vst2::kProductStringBytes);
    return true;
}

int32_t PassThroughEffect::canDo(const char* text) {
    int inputs = 0;
    int outputs = 0;
    char tail = 0;
    // Only text of the form "<n>in<m>out" with nothing after it matches: a trailing character is
    // read into tail, sscanf then returns 3, and the answer is 0. Matching 1in1out or 2in2out
    // answers 1, other pairs answer -1, and any other text answers 0.
    if (std::sscanf(text, "%din%dout%c", &inputs, &outputs, &tail) == 2) {
        return (inputs == outputs && (inputs == 1 || inputs == 2)) ? 1 : -1;
    }
    return 0;
}

}  // namespace KvlTest
