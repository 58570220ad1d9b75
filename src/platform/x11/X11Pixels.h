#pragma once
// Pixels between an RGB surface and a window of a true-colour visual with 32 bits per pixel
// (X11PixelFormat: the visual's channel masks, depth and the server's byte order), on one XCB
// connection. A picture goes to the server in bands that each fit the server's maximum
// request length (a request beyond it would end the connection).
//
// Threads: belongs to one connection and the thread that uses it.
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/raster/RasterTypes.h"
#include "platform/raster/Surface.h"
#include "platform/x11/X11PixelFormat.h"

namespace Platform {

class X11Pixels {
public:
    X11Pixels(xcb_connection_t* connection, const X11PixelFormat& format);

    // Sends the box of the surface to (destX, destY) of the drawable; adds the requests'
    // cookies for the caller to check.
    void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, const Raster::Surface& surface, const Raster::Box& box,
             std::int32_t destX, std::int32_t destY, std::vector<xcb_void_cookie_t>& cookies);
    // What the window shows, as a surface of width x height; false when the server cannot
    // give it.
    bool Get(xcb_window_t window, std::int32_t width, std::int32_t height, Raster::Surface& out);

private:
    xcb_connection_t* mConnection;
    X11PixelFormat mFormat;
    std::uint32_t mMaxRequestUnits;    // 4-byte units
    std::vector<std::uint32_t> mBand;  // reused between pictures
};

}  // namespace Platform
