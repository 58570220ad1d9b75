#pragma once
// DoubleClickDetector: decides at each mouse press whether it completes a double click and
// remembers where and when it happened.
//
// A press counts as a double click when it comes fewer than kTicks ticks after the previous
// press and fewer than kDistance pixels from it on both axes (signed comparisons, so a tick
// count that went backwards counts as close in time). Before the first press the previous
// one is taken as tick 0 at (0, 0). GUI thread only.

#include <cstdint>

#include "framework/gui/Point.h"

class DoubleClickDetector {
public:
    static constexpr std::uint32_t kTicks = 15;
    static constexpr std::int32_t kDistance = 5;

    // Records the press at now (ticks) and (x, y); true when it is a double click.
    bool Press(std::uint32_t now, std::int32_t x, std::int32_t y);
    // The answer of the last press; false before any.
    bool IsDoubleClick() const { return mDoubleClick; }
    Point LastPress() const { return Point{mLastX, mLastY}; }

private:
    std::uint32_t mLastTick = 0;
    std::int32_t mLastX = 0;
    std::int32_t mLastY = 0;
    bool mDoubleClick = false;
};
