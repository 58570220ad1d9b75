#pragma once
// A position in pixels: two 32-bit signed integers.

#include <cstdint>

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};
