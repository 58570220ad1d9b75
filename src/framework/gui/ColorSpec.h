#pragma once
// A colour as the drawing code and the settings archives see it: three unsigned
// 16-bit components. Only the low byte of each reaches the screen; constants are
// written with equal high and low bytes (0x4444, 0xFFFF) so either byte reads
// the same, while colours sampled from pictures have components 0 to 255.
// Plain value type, safe to copy between threads as a whole.

#include <cstdint>

namespace HVWCanvas {

struct ColorSpec {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    friend bool operator==(const ColorSpec&, const ColorSpec&) = default;
};

}  // namespace HVWCanvas
