#include "platform/x11/X11Pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// A PutImage request's fixed part, in 4-byte units.
constexpr std::uint32_t kPutImageHeaderUnits = 6;
// The largest band sent in one request, in 4-byte units.
constexpr std::uint32_t kBandUnits = 32768;

}  // namespace

// Bands of at most 128 KiB: the server starts on one while the next is sent, where a
// picture in one request (BIG-REQUESTS allows far more) waits until all of it arrived,
// and took several times as long.
X11Pixels::X11Pixels(xcb_connection_t* connection, const X11PixelFormat& format)
    : mConnection(connection),
      mFormat(format),
      mMaxRequestUnits(std::min(xcb_get_maximum_request_length(connection), kBandUnits)),
      mBand() {}

void X11Pixels::Put(xcb_drawable_t drawable, xcb_gcontext_t gc, const Raster::Surface& surface, const Raster::Box& box,
                    std::int32_t destX, std::int32_t destY, std::vector<xcb_void_cookie_t>& cookies) {
    const Raster::Box area = box.Intersect(surface.GetBounds());
    if (area.IsEmpty()) return;
    const auto width = static_cast<std::uint32_t>(area.Width());
    const auto height = static_cast<std::uint32_t>(area.Height());
    if (mMaxRequestUnits <= kPutImageHeaderUnits + width) return;  // not even one row fits
    const std::uint32_t bandRows = std::min(height, (mMaxRequestUnits - kPutImageHeaderUnits) / width);
    // Whole rows of the surface are sent as they lie in memory when the visual takes them so.
    const bool direct = mFormat.IsPlain() && area.left == 0 && area.Width() == surface.GetWidth();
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
                if (mFormat.IsPlain()) {
                    std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
                } else {
                    mFormat.Encode(source, target, width);
                }
            }
            data = mBand.data();
        }
        cookies.push_back(xcb_put_image_checked(
            mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0,
            mFormat.Depth(), width * rows * 4, reinterpret_cast<const std::uint8_t*>(data)));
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
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        for (std::int32_t y = 0; y < height; ++y) {
            std::memcpy(row.data(), data + static_cast<std::size_t>(y) * row.size() * 4, row.size() * 4);
            mFormat.Decode(row.data(), surface.Row(y), row.size());
        }
        out = std::move(surface);
    }
    std::free(reply);
    return complete;
}

}  // namespace Platform
