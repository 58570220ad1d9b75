/*
 * Allocates and fills the pixel store of a Surface, refusing sizes outside 0..kMaxDimension before
 * any memory is taken.
 */
#include "platform/raster/Surface.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Raster {

Surface::Surface() : mWidth(0), mHeight(0), mPixels() {}

Surface::Surface(std::int32_t width, std::int32_t height, Pixel fill) : mWidth(0), mHeight(0), mPixels() {
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension) {
        throw std::length_error("surface size out of range: " + std::to_string(width) + " x " + std::to_string(height));
    }
    // The pixel count is multiplied in size_t; a zero width or height gives no pixels.
    mPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    mWidth = width;
    mHeight = height;
}

void Surface::Fill(Pixel p) { std::fill(mPixels.begin(), mPixels.end(), p); }

}  // namespace Raster
