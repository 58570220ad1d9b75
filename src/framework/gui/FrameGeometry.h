#pragma once
// Coordinate helpers of the frame tree. Positions are stored at 32 bits, but every
// conversion between coordinate spaces and every intersection works on the low 16 bits
// as signed values, so the tree lives within -32768..32767 in every space.
//
// A point is inside a rectangle only strictly: left < x < right and top < y < bottom, so
// all four edges lie outside. A rectangle is empty when left >= right or top >= bottom.
// Values only; any thread.

#include <algorithm>
#include <cstdint>

#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

namespace FrameGeometry {

// The low 16 bits of v as a signed value.
constexpr std::int32_t Low16(std::int64_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
}

constexpr bool RectIsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Larger left and top, smaller right and bottom (16-bit values); may be empty.
constexpr Rect RectIntersect(const Rect& a, const Rect& b) {
    return Rect{std::max(Low16(a.left), Low16(b.left)), std::max(Low16(a.top), Low16(b.top)),
                std::min(Low16(a.right), Low16(b.right)), std::min(Low16(a.bottom), Low16(b.bottom))};
}

constexpr bool PointInRect(std::int32_t x, std::int32_t y, const Rect& r) {
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

constexpr Rect OffsetRect(const Rect& r, std::int32_t dx, std::int32_t dy) {
    return Rect{Low16(std::int64_t{r.left} + dx), Low16(std::int64_t{r.top} + dy), Low16(std::int64_t{r.right} + dx),
                Low16(std::int64_t{r.bottom} + dy)};
}

}  // namespace FrameGeometry
