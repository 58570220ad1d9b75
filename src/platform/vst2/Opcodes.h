#pragma once
// Opcode numbers of the VST 2 dispatcher (host to plug-in) and of the host callback
// (plug-in to host). Only the ones this suite sends or answers are named; every other
// number reaching the dispatcher answers 0.

#include <cstdint>

namespace Vst2 {

enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effCanBeAutomated = 26,
    effGetProgramNameIndexed = 29,
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effGetVstVersion = 58,
    effStartProcess = 71,
    effStopProcess = 72,
};

enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterIOChanged = 13,
    audioMasterGetProductString = 33,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Text buffer sizes in bytes, terminating NUL included. Hosts customarily give at least
// these; we never write more.
inline constexpr int32_t kProgramNameBytes = 25;  // 24 characters + NUL
inline constexpr int32_t kParamTextBytes = 25;    // 24 characters + NUL
inline constexpr int32_t kEffectNameBytes = 32;
inline constexpr int32_t kVendorStringBytes = 64;
inline constexpr int32_t kProductStringBytes = 64;

}  // namespace Vst2
