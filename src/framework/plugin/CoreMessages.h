#pragma once
// The message classes and codes that PluginCore publishes (arguments always 0, 0).
// Subscribers read the new values from the core (GetSampleRate, GetBlockSize).

#include <cstdint>

#include "framework/core/FourCharCode.h"

namespace CoreMessages {

// 'cfg ': configuration changes, sent synchronously on the changing thread.
constexpr int32_t kConfigClass = FourCharCode("cfg ");
constexpr int32_t kSampleRateCode = FourCharCode("srte");  // the sample rate was set
constexpr int32_t kBlockSizeCode = FourCharCode("blok");   // the block size was set
// 'clip': the host asked to clear the clip indicators.
constexpr int32_t kClipClass = FourCharCode("clip");
constexpr int32_t kClearClipCode = FourCharCode("clcl");

}  // namespace CoreMessages
