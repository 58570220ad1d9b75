#pragma once
// Writes a surface as an 8-bit RGB PNG file, so people can look at what was drawn.
// Any thread, as long as no one draws into the surface meanwhile.

#include <string>

#include "platform/raster/Surface.h"

namespace Png {

// Returns false and puts the reason in error (when given) when the file cannot be
// written or the surface is empty.
bool WriteSurface(const Raster::Surface& surface, const std::string& path, std::string* error = nullptr);

}  // namespace Png
