#pragma once
// Pixels between an RGB surface and a window of a 24-bit true-colour screen, on one XCB
// connection. A picture goes to the server in bands that each fit the server's maximum
// request length (a request beyond it would end the connection), in the server's byte
// order.
//
// Threads: belongs to one connection and the thread that uses it.
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/RasterTypes.h"
#include "platform/raster/Surface.h"

namespace Platform {

class X11Pixels {
public:
    // Null when the screen is not 24-bit colour with 32 bits per pixel.
    static std::unique_ptr<X11Pixels> For(xcb_connection_t* connection, const xcb_screen_t& screen);

    // Sends the box of the surface to (destX, destY) of the drawable; adds the requests'
    // cookies for the caller to check.
    void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, const Raster::Surface& surface, const Raster::Box& box,
             std::int32_t destX, std::int32_t destY, std::vector<xcb_void_cookie_t>& cookies);
    // What the window shows, as a surface of width x height; false when the server cannot
    // give it.
    bool Get(xcb_window_t window, std::int32_t width, std::int32_t height, Raster::Surface& out);

private:
    X11Pixels(xcb_connection_t* connection, std::uint8_t depth, bool swapBytes, std::uint32_t maxRequestUnits)
        : mConnection(connection), mDepth(depth), mSwapBytes(swapBytes), mMaxRequestUnits(maxRequestUnits) {}

    xcb_connection_t* mConnection;
    std::uint8_t mDepth;
    bool mSwapBytes;                   // the server's image byte order is not ours
    std::uint32_t mMaxRequestUnits;    // 4-byte units
    std::vector<std::uint32_t> mBand;  // reused between pictures
};

}  // namespace Platform
