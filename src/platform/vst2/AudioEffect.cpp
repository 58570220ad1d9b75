/*
 * Gives a VST 2 effect object its C-callable record. The constructor fills the record with entry
 * functions and a back pointer to the object. Each entry recovers the object through FromRecord,
 * calls the matching virtual method and swallows any exception. The virtual dispatcher checks
 * pointer arguments, clamps pointer-sized values to 32 bits and bounds host texts before calling
 * the overridable handlers. Close deletes the object only after the virtual dispatcher has
 * returned, and the destructor then blanks the record so that FromRecord rejects it.
 */
#include "platform/vst2/AudioEffect.h"

#include <climits>
#include <cstring>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/HostText.h"
#include "platform/vst2/Opcodes.h"

namespace Vst2 {
namespace {

intptr_t DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    AudioEffect* self = AudioEffect::FromRecord(effect);
    if (self == nullptr) {
        return 0;
    }
    intptr_t result = 0;
    try {
        result = self->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        result = 0;
    }
    // Deletion happens even when close() threw, and the host gets 1 either way.
    if (opcode == effClose) {
        // The host owns the effect; closing it ends its life.
        delete self;
        return 1;
    }
    return result;
}

void ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    AudioEffect* self = AudioEffect::FromRecord(effect);
    // Zero or negative frame counts and missing channel arrays are dropped here, so overrides can
    // rely on frames > 0 and non-null arrays; the outputs stay as they were.
    if (self == nullptr || inputs == nullptr || outputs == nullptr || frames <= 0) {
        return;
    }
    try {
        self->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    AudioEffect* self = AudioEffect::FromRecord(effect);
    if (self == nullptr || inputs == nullptr || outputs == nullptr || frames <= 0) {
        return;
    }
    try {
        self->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void SetParameterEntry(AEffect* effect, int32_t index, float value) {
    AudioEffect* self = AudioEffect::FromRecord(effect);
    if (self == nullptr) {
        return;
    }
    try {
        self->setParameter(index, value);
    } catch (...) {
    }
}

float GetParameterEntry(AEffect* effect, int32_t index) {
    AudioEffect* self = AudioEffect::FromRecord(effect);
    if (self == nullptr) {
        return 0.0f;
    }
    try {
        return self->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

// Copies a host text into a bounded, always terminated local buffer. No byte past the
// format's buffer of Bytes bytes is read, terminated or not: a host text may end at an
// unmapped page. At most Bytes - 1 characters are kept.
template <std::size_t Bytes>
struct BoundedText {
    // mText starts zeroed. ReadHostText looks at no more than Bytes bytes, and CopyHostText keeps
    // at most Bytes - 1 of them, for example 24 characters for a 25-byte program name, and always
    // adds the NUL.
    explicit BoundedText(const void* ptr) : mText{} {
        CopyHostText(mText, ReadHostText(static_cast<const char*>(ptr), Bytes), sizeof mText);
    }
    char mText[Bytes];
};

}  // namespace

AudioEffect::AudioEffect(HostCallback host, int32_t numPrograms, int32_t numParams)
    : mHost(host),
      mSampleRate(44100.0f),
      mBlockSize(1024),
      mNumPrograms(numPrograms),
      mNumParams(numParams),
      mCurProgram(0),
      mEditor(nullptr),
      mEffect{} {
    mEffect.magic = kEffectMagic;
    mEffect.dispatcher = &DispatchEntry;
    mEffect.process = &ProcessEntry;
    mEffect.setParameter = &SetParameterEntry;
    mEffect.getParameter = &GetParameterEntry;
    mEffect.numPrograms = numPrograms;
    mEffect.numParams = numParams;
    mEffect.numInputs = 0;
    mEffect.numOutputs = 0;
    mEffect.flags = 0;
    mEffect.resvd1 = 0;
    mEffect.resvd2 = 0;
    mEffect.initialDelay = 0;
    mEffect.realQualities = 0;
    mEffect.offQualities = 0;
    mEffect.ioRatio = 1.0f;
    // This back pointer is what FromRecord checks and casts, and what DispatchEntry deletes
    // through.
    mEffect.object = this;
    mEffect.user = nullptr;
    mEffect.uniqueID = 0;
    mEffect.version = 1;
    mEffect.processReplacing = &ProcessReplacingEntry;
    mEffect.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() {
    // A stale record must not be mistaken for a live one.
    mEffect.magic = 0;
    mEffect.object = nullptr;
}

AudioEffect* AudioEffect::FromRecord(AEffect* effect) noexcept {
    // All four checks must pass: the magic, a non-null object, and our own DispatchEntry in the
    // dispatcher slot. So a record with the same magic but built by other code is never cast to
    // AudioEffect.
    if (effect == nullptr || effect->magic != kEffectMagic || effect->object == nullptr ||
        effect->dispatcher != &DispatchEntry) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::setNumPrograms(int32_t count) noexcept {
    mNumPrograms = count;
    mEffect.numPrograms = count;
}

void AudioEffect::setNumParams(int32_t count) noexcept {
    mNumParams = count;
    mEffect.numParams = count;
}

void AudioEffect::setFlag(int32_t flag, bool on) noexcept {
    if (on) {
        // flag may hold several bits; all of them are set or cleared together.
        mEffect.flags |= flag;
    } else {
        mEffect.flags &= ~flag;
    }
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) noexcept {
    if (mHost == nullptr) {
        return 0;
    }
    return mHost(&mEffect, opcode, index, value, ptr, opt);
}

int32_t AudioEffect::getMasterVersion() noexcept {
    // The host's answer is pointer-sized, so it is clamped to 32 bits; with no host callback it is
    // 0.
    const intptr_t version = callHost(audioMasterVersion);
    return ClampToInt32(version);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose: close(); return 1;
        // value carries the program number. A huge value is clamped rather than wrapped, so
        // 5,000,000,000 becomes INT32_MAX instead of an unrelated program.
        case effSetProgram: setProgram(ClampToInt32(value)); return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName:
            if (ptr == nullptr) {
                return 0;
            }
            setProgramName(BoundedText<kProgramNameBytes>(ptr).mText);
            return 0;
        case effGetProgramName:
            if (ptr == nullptr) {
                return 0;
            }
            getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            if (ptr == nullptr) {
                return 0;
            }
            getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr == nullptr) {
                return 0;
            }
            getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            if (ptr == nullptr) {
                return 0;
            }
            getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(ClampToInt32(value)); return 0;
        case effMainsChanged:
            // Any non-zero value counts as switched on.
            if (value != 0) {
                resume();
            } else {
                suspend();
            }
            return 0;
        case effGetChunk: {
            if (ptr == nullptr) {
                return 0;
            }
            // *data is cleared before the call so that a getChunk that sets nothing leaves no
            // stale pointer for the host. A non-positive size or null data both answer 0 with
            // *data null.
            void** data = static_cast<void**>(ptr);
            *data = nullptr;
            const int32_t size = getChunk(data, index != 0);
            if (size <= 0 || *data == nullptr) {
                *data = nullptr;
                return 0;
            }
            return size;
        }
        case effSetChunk:
            // value is the chunk's byte count and must fit in int32. A null pointer is accepted
            // only with size 0, so setChunk always sees data valid for size bytes.
            if (value < 0 || value > INT32_MAX || (ptr == nullptr && value != 0)) {
                return 0;
            }
            return setChunk(ptr, static_cast<int32_t>(value), index != 0);
        case effEditGetRect: {
            if (ptr == nullptr || mEditor == nullptr) {
                return 0;
            }
            // *rect is cleared first, so the host never reads a stale rectangle pointer when
            // getRect answers 0.
            ERect** rect = static_cast<ERect**>(ptr);
            *rect = nullptr;
            return mEditor->getRect(rect);
        }
        // ptr is the host's parent window and is passed on as is; without an editor the answer is
        // 0.
        case effEditOpen: return mEditor != nullptr ? mEditor->open(ptr) : 0;
        case effEditClose:
            if (mEditor != nullptr) {
                mEditor->close();
            }
            return 0;
        case effEditIdle:
            if (mEditor != nullptr) {
                mEditor->idle();
            }
            return 0;
        default: return 0;
    }
}

int32_t ClampToInt32(intptr_t value) noexcept {
    // For example, 5,000,000,000 gives INT32_MAX and -5,000,000,000 gives INT32_MIN; values in
    // range pass unchanged.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

}  // namespace Vst2
