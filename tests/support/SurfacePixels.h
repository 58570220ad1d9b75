#pragma once
// Pixel helpers for the tests that paint into a raster surface.

#include "platform/raster/Canvas.h"
#include "platform/raster/Surface.h"

// How many pixels of the surface have that colour.
inline int CountPixels(const Raster::Surface& surface, Raster::Pixel colour) {
    int n = 0;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        for (int x = 0; x < surface.GetWidth(); ++x) n += surface.GetPixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

// A white surface of w x h with the painter run over it.
inline Raster::Surface PaintOnWhite(void (*painter)(Raster::Canvas&), int w, int h) {
    Raster::Surface surface(w, h, Raster::kWhite);
    Raster::Canvas canvas(&surface);
    painter(canvas);
    return surface;
}
