/*
 * Flattens a surface into a packed 8-bit RGB buffer and writes it with libpng's simplified API,
 * dropping every channel except red, green and blue.
 */
#include "platform/png/PngWriter.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace Png {

bool WriteSurface(const Raster::Surface& surface, const std::string& path, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (surface.GetWidth() == 0 || surface.GetHeight() == 0) {
        return fail("an empty surface cannot be written as PNG");
    }
    // Three bytes per pixel, rows back to back with no padding, matching the stride of 0 passed to
    // the writer.
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(surface.GetWidth()) * surface.GetHeight() * 3);
    for (std::int32_t y = 0; y < surface.GetHeight(); ++y) {
        const Raster::Pixel* row = surface.Row(y);
        for (std::int32_t x = 0; x < surface.GetWidth(); ++x) {
            rgb.push_back(Raster::RedOf(row[x]));
            rgb.push_back(Raster::GreenOf(row[x]));
            rgb.push_back(Raster::BlueOf(row[x]));
        }
    }
    // The simplified interface reports errors by its result, so no long jump crosses our frames.
    png_image image;
    // The simplified API needs a zeroed png_image with only version set before the fields it reads
    // are filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.GetWidth());
    image.height = static_cast<png_uint_32>(surface.GetHeight());
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 makes libpng take the stride from width and format. The 0 after the path
    // means the data is already 8 bits per channel, and a null colour map suits a format without
    // one.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    // The message is taken before png_image_free releases the image.
    const std::string message = image.message;
    png_image_free(&image);
    if (ok == 0) return fail("cannot write PNG file " + path + ": " + message);
    return true;
}

}  // namespace Png
