#pragma once
// Picture 5800, the skin of the horizontal level meter editor, painted by
// code:
//   (0, 0) 701 x 163     the panel: the meter well whose inside,
//                        (9, 9) 688 x 120, is the meter container's
//                        background, and the strip of the alarm rows and
//                        the meter-type field with their captions
//   (0, 163) 701 x 7     filler
//   (0, 170) 701 x 24    the header strip's background
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "product/meta/EditionInfo.h"

namespace HorzMeterPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::HorzLevelMeter).pictureId;
inline constexpr std::int32_t kWidth = 701;
inline constexpr std::int32_t kHeight = 194;

inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::HorzLevelMeter).headerStripY;

// The meters' background inside the well and the strip of the alarm rows.
inline constexpr Raster::Pixel kMeterField = 0x1D2024;
inline constexpr Raster::Box kControlStrip{4, 135, 697, 158};

void Paint(Raster::Canvas& canvas);

// Registers picture 5800 (the plug-in file's registry by default); an id
// already registered is left as it is.
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace HorzMeterPicture
