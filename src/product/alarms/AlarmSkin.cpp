/*
 * Reads one pixel's colour from a picture, starting from white so that a null picture yields
 * white.
 */
#include "product/alarms/AlarmSkin.h"

#include "framework/gui/OGWorld.h"

namespace AlarmSkin {

HVWCanvas::ColorSpec PixelColour(OGWorld* picture, int32_t x, int32_t y) {
    HVWCanvas::ColorSpec colour{0xFF, 0xFF, 0xFF};
    if (picture != nullptr) {
        picture->GetPixelColor(Point{x, y}, &colour);
    }
    return colour;
}

}  // namespace AlarmSkin
