#pragma once
// Plain value types of the raster: pixels and integer boxes.
// Thread: any (values only).

#include <algorithm>
#include <cstdint>

namespace Raster {

// A pixel is 0x00RRGGBB; the top byte is always zero.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (Pixel{red} << 16) | (Pixel{green} << 8) | Pixel{blue};
}
constexpr std::uint8_t RedOf(Pixel p) { return static_cast<std::uint8_t>(p >> 16); }
constexpr std::uint8_t GreenOf(Pixel p) { return static_cast<std::uint8_t>(p >> 8); }
constexpr std::uint8_t BlueOf(Pixel p) { return static_cast<std::uint8_t>(p); }

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// A box of pixels: left and top included, right and bottom excluded.
struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    constexpr bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    // The common part; an empty box when they do not meet.
    constexpr Box Intersect(const Box& o) const {
        Box r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? Box{} : r;
    }
    friend constexpr bool operator==(const Box&, const Box&) = default;
};

}  // namespace Raster
