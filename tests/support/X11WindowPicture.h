#pragma once
// What an X window shows, read back from the server on the test's own Xlib connection, as
// an RGB surface; and how far it is from the surface the window was drawn from.
#include <X11/Xlib.h>

#include "platform/raster/Surface.h"
#include "support/X11WindowPixels.h"

// The window's picture at its present size; an empty surface when the server cannot give
// it (the window is gone or not viewable). A window of another client may go meanwhile: the
// errors of the reads are ignored (the test's handler is back in place when it returns).
inline Raster::Surface X11WindowPicture(Display* display, unsigned long window) {
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    X11WindowPixels pixels;
    const bool read = pixels.Read(display, window);
    XSync(display, False);
    XSetErrorHandler(previous);
    return read ? pixels.ToRgb() : Raster::Surface();
}

// The pixels in which two pictures differ; a size that differs counts every pixel of both.
inline int DifferingPixels(const Raster::Surface& a, const Raster::Surface& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return a.GetWidth() * a.GetHeight() + b.GetWidth() * b.GetHeight();
    }
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
    }
    return differing;
}
