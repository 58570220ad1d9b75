#pragma once
// Picture 5200, the skin of the stereo analyser editor, painted by code:
//   (0, 0) 399 x 369     the panel: balance and correlation sections with
//                        their scales and row captions, the phase scope's
//                        background at (9, 88) 200 x 200, the settings
//                        captions, the colour field of the picker at
//                        (285, 269) 76 x 9 (its hover image and the colours it
//                        picks), the mid, side and ratio sections
//   (380, 383), (380, 398), (380, 412)
//                        the mid, side and ratio bar colours (sampled)
//   (0, 409) 76 x 9      the picker's normal image (the field, dimmed)
//   (94 + 73 s, 421) 72 x 9
//                        the antiphase lamp, states s = 0 (quiet) to 3
//   (0, 497) 399 x 24    the header strip's background
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "product/meta/EditionInfo.h"

namespace StereoAnalyzerPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::StereoAnalyzer).pictureId;
inline constexpr std::int32_t kWidth = 399;
inline constexpr std::int32_t kHeight = 521;

inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::StereoAnalyzer).headerStripY;

// Sampled bar colours.
inline constexpr std::int32_t kBarColourX = 380;
inline constexpr std::int32_t kMidColourY = 383;
inline constexpr std::int32_t kSideColourY = 398;
inline constexpr std::int32_t kRatioColourY = 412;
inline constexpr Raster::Pixel kMidColour = 0x3FC2E8;
inline constexpr Raster::Pixel kSideColour = 0xF09A38;
inline constexpr Raster::Pixel kRatioColour = 0xB48CF0;

// The picker's images and the antiphase lamp strip.
inline constexpr std::int32_t kPickerNormalX = 0;
inline constexpr std::int32_t kPickerNormalY = 409;
inline constexpr std::int32_t kLampX = 94;
inline constexpr std::int32_t kLampY = 421;
inline constexpr std::int32_t kLampStep = 73;

// The colour at column x (0..75) and row y (0..8) of the picker's field: the
// hues across, from full colour at the top toward white at the bottom.
Raster::Pixel PickerFieldColour(int x, int y);

void Paint(Raster::Canvas& canvas);

// Registers picture 5200 (the plug-in file's registry by default); an id
// already registered is left as it is.
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace StereoAnalyzerPicture
