#pragma once
// A float truncated toward zero to a whole number, kept within the int32
// range first (a plain conversion of a value outside it is undefined); NaN
// gives 0. Any thread.

#include <cstdint>
#include <limits>

inline int32_t TruncateToWhole(float value) {
    if (value != value) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
