#pragma once
// A colour of the editors: three 16-bit components. Drawing uses the low byte of each;
// constants are written with equal high and low bytes (0x4444, 0xFFFF).

#include <cstdint>

namespace HVWCanvas {

struct ColorSpec {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

}  // namespace HVWCanvas
