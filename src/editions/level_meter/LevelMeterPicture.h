#pragma once
// Picture 5300, the skin of the vertical level meter editor, painted by code:
//   (0, 0) 321 x 548     the panel: the meter well (the meter container's
//                        background from (9, 6), 120 x 530), the captions of
//                        the settings, the alarm rows and the colour entries,
//                        the weighting buttons' off images at their places
//                        (242/257/273/289, 328) and the colour picker's hover
//                        palette at (138, 430), 174 x 14
//   (1/16/32/48, 580)    the weighting buttons' disabled images (13/14 x 12)
//   (65/80/96/112, 580)  their on images
//   (133, 576) 174 x 14  the colour picker's normal image (the palette, dimmed)
//   (0, 605) 321 x 24    the header strip's background
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "platform/raster/RasterTypes.h"
#include "product/meta/EditionInfo.h"

namespace LevelMeterPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::LevelMeter).pictureId;
inline constexpr std::int32_t kWidth = 321;
inline constexpr std::int32_t kHeight = 629;
inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::LevelMeter).headerStripY;

// The section of the colour entries: the swatches' captions stay inside its
// frame.
inline constexpr Raster::Box kColoursSection{134, 380, 317, 450};

// The colour of the picker's palette at column x (0..173) and row y (0..13):
// the hues across, white at the top through full colour to dark at the bottom.
Raster::Pixel PaletteColour(int x, int y);

void Paint(Raster::Canvas& canvas);

// Registers picture 5300 (the plug-in file's registry by default); an id
// already registered is left as it is.
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace LevelMeterPicture
