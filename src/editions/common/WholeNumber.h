#pragma once
// A float truncated toward zero to a whole number, kept within the int32
// range first (a plain conversion of a value outside it is undefined); NaN
// gives 0. Any thread.

#include <cstdint>
#include <limits>

#include "framework/text/TypedNumber.h"

inline int32_t TruncateToWhole(float value) {
    if (value != value) return 0;
    return ClampToInt(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
