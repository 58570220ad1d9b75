#pragma once
// An RGB image in memory: the stand-in for a bitmap.
// Owns its pixels. Not thread-safe: one thread draws at a time (the GUI thread).

#include <cstdint>
#include <vector>

#include "platform/raster/RasterTypes.h"

namespace Raster {

class Surface {
public:
    // The largest width or height: sizes travel as 16-bit signed values.
    static constexpr std::int32_t kMaxDimension = 32767;

    Surface();
    // Every pixel starts as fill. Throws std::length_error when a size is negative or
    // above kMaxDimension, std::bad_alloc when memory runs out.
    Surface(std::int32_t width, std::int32_t height, Pixel fill = kBlack);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    Box GetBounds() const { return Box{0, 0, mWidth, mHeight}; }

    // Unchecked access; (x, y) must lie inside the bounds.
    Pixel GetPixel(std::int32_t x, std::int32_t y) const { return mPixels[Index(x, y)]; }
    void SetPixel(std::int32_t x, std::int32_t y, Pixel p) { mPixels[Index(x, y)] = p; }
    Pixel* Row(std::int32_t y) { return mPixels.data() + Index(0, y); }
    const Pixel* Row(std::int32_t y) const { return mPixels.data() + Index(0, y); }

    void Fill(Pixel p);

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x);
    }

    std::int32_t mWidth;
    std::int32_t mHeight;
    std::vector<Pixel> mPixels;
};

}  // namespace Raster
