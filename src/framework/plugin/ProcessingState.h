#pragma once
// The processing state that follows the host's master bypass.
//
//   0 processing, 1 bypassed, 3 first bypassed block, 4 first block after bypass.
// States 2 and 5 exist in the table but are never entered from 0.
// Before each block the state becomes NextProcessingState(state, mode).

#include <cstdint>

#include "ProcessMode.h"

constexpr int32_t kProcessingStateCount = 6;

// The next state, by state and mode: one table in the program rather than one built on the
// stack by each call (every host block passes here).
inline constexpr int32_t kNextProcessingState[2 * kProcessingStateCount] = {0, 3, 4, 1, 2, 2, 4, 1, 0, 3, 0, 4};

// Any mode other than kMeasure counts as bypassed.
// A state outside 0..5 is treated as 0 so that a corrupted value cannot index
// past the table.
constexpr int32_t NextProcessingState(int32_t state, ProcessMode mode) {
    if (state < 0 || state >= kProcessingStateCount) {
        state = 0;
    }
    return kNextProcessingState[2 * state + (mode != ProcessMode::kMeasure ? 1 : 0)];
}
