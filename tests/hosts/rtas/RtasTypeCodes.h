#pragma once
// The four-character codes the RTAS tests name: the plug-in types a host asks for
// (main, mono and stereo, real time and AudioSuite) and the plug-in's own chunk.

#include <cstdint>

#include "framework/core/FourCharCode.h"

inline const int32_t kMnRT = FourCharCode("mnRT");
inline const int32_t kMsRT = FourCharCode("msRT");
inline const int32_t kStRT = FourCharCode("StRT");
inline const int32_t kMnAS = FourCharCode("mnAS");
inline const int32_t kStAS = FourCharCode("StAS");
inline const int32_t kRt71 = FourCharCode("rt71");
inline const int32_t kOwnChunk = FourCharCode("hwkv");
