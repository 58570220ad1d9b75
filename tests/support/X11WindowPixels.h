#pragma once
// What a window shows, read back with plain Xlib as another client sees it: the server's
// pixel values of the window's visual, and those values as RGB (the top 8 bits of each
// channel mask). Used by the tests that run under Xvfb to check what our windows draw
// independently of how they draw it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/raster/Surface.h"

struct X11WindowPixels {
    int width = 0;
    int height = 0;
    int depth = 0;
    unsigned long masks[3] = {0, 0, 0};  // red, green, blue
    std::vector<unsigned long> values;   // row by row

    // False when the window cannot be read (not viewable, gone).
    bool Read(Display* display, Window window) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
            return false;
        }
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        width = attributes.width;
        height = attributes.height;
        depth = attributes.depth;
        masks[0] = attributes.visual->red_mask;
        masks[1] = attributes.visual->green_mask;
        masks[2] = attributes.visual->blue_mask;
        values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) values[static_cast<std::size_t>(y) * width + x] = XGetPixel(image, x, y);
        }
        XDestroyImage(image);
        return true;
    }
    unsigned long At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }

    Raster::Surface ToRgb() const {
        Raster::Surface surface(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Raster::Pixel rgb = 0;
                for (const unsigned long mask : masks) {
                    const auto bits = static_cast<std::uint32_t>(mask);
                    const std::uint32_t channel =
                        (static_cast<std::uint32_t>(At(x, y)) & bits) >> std::countr_zero(bits);
                    rgb = (rgb << 8) | (channel >> (std::popcount(bits) - 8));
                }
                surface.SetPixel(x, y, rgb);
            }
        }
        return surface;
    }
};
