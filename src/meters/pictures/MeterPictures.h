#pragma once
// The pictures of the level, balance and correlation meters, painted by code
// and registered in the picture registry under their resource ids:
//   5912 the meter container's skin (250 x 90): hold readout fields, label
//        graphics, lamp bezels, severity button backdrops and five colour
//        swatches the container samples (outline, readout, readout
//        highlight, scale label, scale tick)
//   5913 the balance and correlation skin (400 x 103): the balance colour
//        lists (left, centre, right, 6 shades each), the 117 x 50
//        correlation palette and the two meters' backgrounds
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/PictureRegistry.h"

namespace Pictures {

inline constexpr std::uint16_t kMeterContainerPictureId = 5912;
inline constexpr std::uint16_t kBalanceCorrelationPictureId = 5913;

inline constexpr std::int32_t kMeterContainerPictureWidth = 250;
inline constexpr std::int32_t kMeterContainerPictureHeight = 90;
inline constexpr std::int32_t kBalanceCorrelationPictureWidth = 400;
inline constexpr std::int32_t kBalanceCorrelationPictureHeight = 103;

// The colours the meters read from 5913 (0xRRGGBB).
namespace MeterColour {
// Balance shades, index 0 for the current values, 1 to 5 for the trails.
inline constexpr Raster::Pixel kBalanceLeft[6] = {0x008FFF, 0x0086EE, 0x0078D5, 0x0067B8, 0x005495, 0x004981};
inline constexpr Raster::Pixel kBalanceRight[6] = {0xD91515, 0xCB1313, 0xB61212, 0x9C0F0F, 0x7F0D0C, 0x6F0A0A};
inline constexpr Raster::Pixel kBalanceCentre[6] = {0xFFFFFF, 0xEEEEEE, 0xD5D5D5, 0xB7B8B7, 0x959696, 0x818081};
// Skin colours of 5912: outline, readout, readout highlight, scale label, scale tick.
inline constexpr Raster::Pixel kContainerSkin[5] = {0x444444, 0xE6E6E6, 0xFFB000, 0xD9D9D9, 0xFFFFFF};
}  // namespace MeterColour

// The correlation palette's colour of column c (0..116) and row u (0..49):
// red through yellow to green across, full brightness to almost black down.
Raster::Pixel CorrelationPaletteColour(int column, int row);

// Registers both pictures (the plug-in file's registry by default). Ids
// already registered are left as they are.
void RegisterMeterPictures(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

// The painters, for snapshots and tests.
void PaintMeterContainerPicture(Raster::Canvas& canvas);
void PaintBalanceCorrelationPicture(Raster::Canvas& canvas);

}  // namespace Pictures
