#include "framework/gui/DoubleClickDetector.h"

#include <cstdlib>

bool DoubleClickDetector::Press(std::uint32_t now, std::int32_t x, std::int32_t y) {
    const auto elapsed = static_cast<std::int32_t>(now - mLastTick);
    // Widened: window coordinates far apart must not overflow the distance.
    mDoubleClick = elapsed < static_cast<std::int32_t>(kTicks) && std::llabs(std::int64_t{x} - mLastX) < kDistance &&
                   std::llabs(std::int64_t{y} - mLastY) < kDistance;
    mLastTick = now;
    mLastX = x;
    mLastY = y;
    return mDoubleClick;
}
