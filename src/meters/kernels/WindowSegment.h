#pragma once
// The meters measure over back-to-back windows that run on across host blocks. A
// block is taken in segments that end at window boundaries, so the loops over the
// samples carry no window test.

#include <algorithm>
#include <cstdint>

// How many of the left samples go into the window in progress, which already holds
// fill of its window samples: up to the window's end, and at least one.
inline int32_t WindowSegment(int32_t left, int32_t window, int32_t fill) {
    return std::min(left, std::max<int32_t>(window - fill, 1));
}
