#pragma once
// Picture 5420, the skin of the multimeter editor, painted by code:
//   (0, 0) 419 x 490     the panel: the level, spectrum and clip statistics
//                        sections on the left, the level meters' column on
//                        the right (the meter container shows it from
//                        (289, 25), 120 x 324), and below y 359 the stereo
//                        analyser section with the phase scope's background
//                        at (289, 360) 120 x 120; the outline's colour is
//                        pixel (0, 0), which the one-channel panel (cut at
//                        y 360) draws as its bottom line
//   (0, 501) 419 x 24    the header strip's background
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "product/meta/EditionInfo.h"

namespace MultimeterPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::Multimeter).pictureId;
inline constexpr std::int32_t kWidth = 419;
inline constexpr std::int32_t kHeight = 525;

inline constexpr std::int32_t kPanelHeight = 490;
inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::Multimeter).headerStripY;
// The outline, also pixel (0, 0).
inline constexpr Raster::Pixel kOutline = 0x131517;

// The phase scope's polar guides, in the scope's coordinates: a scope 120
// high centres its polar bars and lines 9 below its middle, radius 59; the
// rim and the axes are painted in kScopeAxis.
inline constexpr std::int32_t kScopeCentreX = 60;
inline constexpr std::int32_t kScopeCentreY = 69;
inline constexpr std::int32_t kScopeRadius = 59;
inline constexpr Raster::Pixel kScopeAxis = 0x2F4A33;
// The baseline of the balance bar's caption, a row above the bar's "L".
inline constexpr std::int32_t kBalanceCaptionBaseline = 385;

void Paint(Raster::Canvas& canvas);

// Registers picture 5420 (the plug-in file's registry by default); an id
// already registered is left as it is.
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace MultimeterPicture
