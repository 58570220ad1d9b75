#pragma once
// How the host asks a block to be handled.

#include <cstdint>

enum class ProcessMode : int32_t {
    kMeasure = 0,      // the usual block: measured, output as the product makes it
    kBypass = 1,       // the host's master bypass is engaged
    kCopyThrough = 2,  // input copied to output, nothing measured, state unchanged
};

// The mode for a host's master bypass switch.
constexpr ProcessMode ProcessModeForBypass(bool bypassed) {
    return bypassed ? ProcessMode::kBypass : ProcessMode::kMeasure;
}
