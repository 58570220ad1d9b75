#pragma once
// The alert's icon, drawn by our raster as desktop message boxes draw theirs, the same on
// every screen (no icon theme): a warning is a yellow triangle with a black exclamation mark,
// information a blue disc with a white "i", an error (stop) a red disc with a white cross.
// AlertIcon::None draws nothing.
// Same threading rules as the canvas.

#include <cstdint>

#include "platform/Alert.h"
#include "platform/raster/Canvas.h"

namespace Platform {

// The icon is a square of this many pixels.
constexpr std::int32_t kAlertIconSize = 32;

// Paints the icon into the kAlertIconSize square whose top-left corner is (left, top).
void PaintAlertIcon(Raster::Canvas& canvas, AlertIcon icon, std::int32_t left, std::int32_t top);

}  // namespace Platform
