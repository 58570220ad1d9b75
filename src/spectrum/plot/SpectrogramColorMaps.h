#pragma once
// Picture 5901: the 16 colour maps of the spectrogram, painted by code. Map m
// (0..15) is column 2m (column 2m + 1 repeats it and is not read); row i is the
// colour of index i, from loud (row 0) to quiet (row 199). Between the sample
// rows below each map runs in straight lines through RGB.
//
// Threads: any; registration is idempotent and guarded by the registry.
#include <array>
#include <cstdint>

#include "platform/raster/PictureRegistry.h"

namespace SpectrogramColorMaps {

inline constexpr std::uint16_t kPictureId = 5901;
inline constexpr std::int32_t kWidth = 32;
inline constexpr std::int32_t kHeight = 200;
inline constexpr std::int32_t kMapCount = 16;
inline constexpr std::array<std::int32_t, 5> kSampleRows = {0, 50, 100, 150, 199};

struct Rgb {
    std::uint8_t r, g, b;
};

// The colour of each map at the sample rows.
const std::array<std::array<Rgb, 5>, kMapCount>& SampleColors();

void Paint(Raster::Canvas& canvas);
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace SpectrogramColorMaps
