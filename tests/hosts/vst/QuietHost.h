#pragma once
// A host callback that tells its VST version and answers nothing else.

#include <cstdint>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/Opcodes.h"

inline intptr_t QuietHost(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}
