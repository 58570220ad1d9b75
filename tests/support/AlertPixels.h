#pragma once
// Telling an alert window's pixels apart by what drew them: the icons' colours (a warning's
// yellow and black, information's blue, an error's red, the white marks) and the text's
// light grey. Loose colour classes, so that a retouched shade still counts.
#include <algorithm>
#include <initializer_list>

#include "platform/raster/RasterTypes.h"
#include "platform/raster/Surface.h"

enum class AlertInk { kOther, kYellow, kBlack, kBlue, kRed, kWhite, kText };

inline AlertInk AlertInkOf(Raster::Pixel p) {
    const int r = Raster::RedOf(p);
    const int g = Raster::GreenOf(p);
    const int b = Raster::BlueOf(p);
    const int low = std::min({r, g, b});
    const int high = std::max({r, g, b});
    if (low >= 0xF0) return AlertInk::kWhite;
    if (high < 0x30) return AlertInk::kBlack;
    if (r >= 0xC8 && g >= 0x96 && b < 0x64) return AlertInk::kYellow;
    if (r >= 0xB4 && g < 0x64 && b < 0x64) return AlertInk::kRed;
    if (b >= 0xB4 && r < 0x64) return AlertInk::kBlue;
    if (high - low <= 0x10 && low >= 0x60) return AlertInk::kText;  // light grey, not white
    return AlertInk::kOther;
}

// How many pixels of the box (cut to the picture) are of one of the inks.
inline int CountInk(const Raster::Surface& picture, const Raster::Box& box, std::initializer_list<AlertInk> inks) {
    const Raster::Box area = box.Intersect(picture.GetBounds());
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += std::find(inks.begin(), inks.end(), AlertInkOf(picture.GetPixel(x, y))) != inks.end() ? 1 : 0;
        }
    }
    return n;
}

// The smallest box that holds every pixel of one of the inks; empty when there is none.
inline Raster::Box InkBounds(const Raster::Surface& picture, std::initializer_list<AlertInk> inks) {
    Raster::Box bounds{picture.GetWidth(), picture.GetHeight(), 0, 0};
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (std::find(inks.begin(), inks.end(), AlertInkOf(picture.GetPixel(x, y))) == inks.end()) continue;
            bounds = Raster::Box{std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                                 std::max(bounds.bottom, y + 1)};
        }
    }
    return bounds.IsEmpty() ? Raster::Box{} : bounds;
}
