/*
 * Puts the VST 2.x opcodes in front of AudioEffect's dispatcher. The switch handles the extension
 * opcodes, checks their pointer arguments and bounds the capability text, then hands every other
 * opcode to the base dispatcher. The host requests wrap callHost, so each answers 0 or false when
 * there is no host callback.
 */
#include "platform/vst2/AudioEffectX.h"

#include "platform/vst2/HostText.h"
#include "platform/vst2/Opcodes.h"

namespace Vst2 {
namespace {

// This is the longest capability text looked at. The local buffer has one byte more, so a
// 256-character text is kept whole with its NUL.
constexpr std::size_t kCanDoTextLimit = 256;

}  // namespace

AudioEffectX::AudioEffectX(HostCallback host, int32_t numPrograms, int32_t numParams)
    : AudioEffect(host, numPrograms, numParams) {}

AudioEffectX::~AudioEffectX() = default;

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
        case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
        case effGetProgramNameIndexed:
            if (ptr == nullptr) {
                return 0;
            }
            // The host passes the category in value and the program number in index.
            return getProgramNameIndexed(ClampToInt32(value), index, static_cast<char*>(ptr)) ? 1 : 0;
        case effGetPlugCategory: return getPlugCategory();
        case effGetEffectName:
            if (ptr == nullptr) {
                return 0;
            }
            return getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorString:
            if (ptr == nullptr) {
                return 0;
            }
            return getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetProductString:
            if (ptr == nullptr) {
                return 0;
            }
            return getProductString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorVersion: return getVendorVersion();
        case effCanDo: {
            if (ptr == nullptr) {
                return 0;
            }
            char text[kCanDoTextLimit + 1];
            CopyHostText(text, ReadHostText(static_cast<const char*>(ptr), kCanDoTextLimit), sizeof text);
            return canDo(text);
        }
        case effGetVstVersion: return getVstVersion();
        case effStartProcess: return startProcess();
        case effStopProcess: return stopProcess();
        // Every opcode not listed here, including all the base ones, goes through AudioEffect's
        // routing.
        default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::getHostProductString(char* text) noexcept {
    if (text == nullptr) {
        return false;
    }
    // The host writes into a buffer larger than it customarily needs; we keep what fits.
    char answer[kProductStringBytes * 4] = {};
    const bool given = callHost(audioMasterGetProductString, 0, 0, answer) != 0;
    answer[sizeof answer - 1] = '\0';
    CopyHostText(text, given ? ReadHostText(answer, sizeof answer) : std::string_view{}, kProductStringBytes);
    return given;
}

// The value argument selects the direction: 0 asks about an input pin, 1 about an output pin.
bool AudioEffectX::isInputConnected(int32_t pin) noexcept { return callHost(audioMasterPinConnected, pin, 0) == 0; }

bool AudioEffectX::isOutputConnected(int32_t pin) noexcept { return callHost(audioMasterPinConnected, pin, 1) == 0; }

bool AudioEffectX::ioChanged() noexcept { return callHost(audioMasterIOChanged) != 0; }

void AudioEffectX::masterIdle() noexcept { callHost(audioMasterIdle); }

}  // namespace Vst2
