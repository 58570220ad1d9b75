#include "platform/x11/X11Pixels.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// A PutImage request's fixed part, in 4-byte units.
constexpr std::uint32_t kPutImageHeaderUnits = 6;
// The largest band sent in one request, in 4-byte units.
constexpr std::uint32_t kBandUnits = 32768;

std::uint32_t Swapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

}  // namespace

std::unique_ptr<X11Pixels> X11Pixels::For(xcb_connection_t* connection, const xcb_screen_t& screen) {
    if (screen.root_depth < 24) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    bool thirtyTwoBits = false;
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == screen.root_depth) thirtyTwoBits = formats.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBits) return nullptr;
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const bool swap = serverLittleEndian != (std::endian::native == std::endian::little);
    // Bands of at most 128 KiB: the server starts on one while the next is sent, where a
    // picture in one request (BIG-REQUESTS allows far more) waits until all of it arrived,
    // and took several times as long.
    const std::uint32_t maxUnits = std::min(xcb_get_maximum_request_length(connection), kBandUnits);
    return std::unique_ptr<X11Pixels>(new X11Pixels(connection, screen.root_depth, swap, maxUnits));
}

void X11Pixels::Put(xcb_drawable_t drawable, xcb_gcontext_t gc, const Raster::Surface& surface, const Raster::Box& box,
                    std::int32_t destX, std::int32_t destY, std::vector<xcb_void_cookie_t>& cookies) {
    const Raster::Box area = box.Intersect(surface.GetBounds());
    if (area.IsEmpty()) return;
    const auto width = static_cast<std::uint32_t>(area.Width());
    const auto height = static_cast<std::uint32_t>(area.Height());
    if (mMaxRequestUnits <= kPutImageHeaderUnits + width) return;  // not even one row fits
    const std::uint32_t bandRows = std::min(height, (mMaxRequestUnits - kPutImageHeaderUnits) / width);
    // Whole rows of the surface are sent as they lie in memory.
    const bool direct = !mSwapBytes && area.left == 0 && area.Width() == surface.GetWidth();
    const std::int32_t x = destX + (area.left - box.left);
    const std::int32_t y = destY + (area.top - box.top);
    for (std::uint32_t row = 0; row < height; row += bandRows) {
        const std::uint32_t rows = std::min(bandRows, height - row);
        const Raster::Pixel* data = surface.Row(area.top + static_cast<std::int32_t>(row));
        if (!direct) {
            mBand.resize(static_cast<std::size_t>(width) * rows);
            for (std::uint32_t r = 0; r < rows; ++r) {
                const Raster::Pixel* source = surface.Row(area.top + static_cast<std::int32_t>(row + r)) + area.left;
                std::uint32_t* target = mBand.data() + static_cast<std::size_t>(r) * width;
                std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
                if (mSwapBytes) std::transform(target, target + width, target, Swapped);
            }
            data = mBand.data();
        }
        cookies.push_back(xcb_put_image_checked(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
                                                static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                                                static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0,
                                                mDepth, width * rows * 4, reinterpret_cast<const std::uint8_t*>(data)));
    }
}

bool X11Pixels::Get(xcb_window_t window, std::int32_t width, std::int32_t height, Raster::Surface& out) {
    if (width <= 0 || height <= 0) return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(mConnection,
                            xcb_get_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
                            &error);
    std::free(error);
    if (reply == nullptr) return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool complete = static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= pixels * 4;
    if (complete) {
        const std::uint8_t* data = xcb_get_image_data(reply);
        Raster::Surface surface(width, height, Raster::kBlack);
        for (std::int32_t y = 0; y < height; ++y) {
            Raster::Pixel* row = surface.Row(y);
            std::memcpy(row, data + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                        static_cast<std::size_t>(width) * 4);
            for (std::int32_t x = 0; x < width; ++x) {
                row[x] = (mSwapBytes ? Swapped(row[x]) : row[x]) & 0xFFFFFFu;
            }
        }
        out = std::move(surface);
    }
    std::free(reply);
    return complete;
}

}  // namespace Platform
