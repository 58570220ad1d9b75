#pragma once
// Picture 5400, the skin of the clip statistics editor, painted by code:
//   (0, 0) 401 x 318     the panel: three sections (clips, overs, hidden
//                        clips) with their captions, the counter scale and
//                        column headings, and the empty counter track
//                        (every counter bar shows the track at (117, 36))
//   (8 + 96 i, 327) 92 x 9, (8 + 96 i, 339) 92 x 4
//                        the counter bar strips, colour i = 0 white, 1 blue,
//                        2 yellow, 3 red (full and half height)
//   (8 + 96 i, 346) 92 x 9, (8 + 96 i, 358) 92 x 4
//                        the darker threshold-mark strips in the same colours
//   (0, 368) 401 x 24    the header strip's background
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "product/meta/EditionInfo.h"

namespace ClipStatsPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::ClipStatistics).pictureId;
inline constexpr std::int32_t kWidth = 401;
inline constexpr std::int32_t kHeight = 392;

inline constexpr std::int32_t kPanelWidth = 401;
inline constexpr std::int32_t kPanelHeight = 318;
inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::ClipStatistics).headerStripY;

// Counter bar strips: strip x = kStripX + kStripStep x colour index.
inline constexpr std::int32_t kStripX = 8;
inline constexpr std::int32_t kStripStep = 96;
inline constexpr std::int32_t kStripLength = 92;
inline constexpr std::int32_t kBarY = 327;
inline constexpr std::int32_t kHalfBarY = 339;
inline constexpr std::int32_t kMarkY = 346;
inline constexpr std::int32_t kHalfMarkY = 358;
inline constexpr std::int32_t kTrackX = 117;
inline constexpr std::int32_t kTrackY = 36;

// The colour of strip i (0 white, 1 blue, 2 yellow, 3 red) and of its mark.
Raster::Pixel StripColour(int colourIndex);
Raster::Pixel MarkColour(int colourIndex);

void Paint(Raster::Canvas& canvas);

// Registers picture 5400 (the plug-in file's registry by default); an id
// already registered is left as it is.
void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace ClipStatsPicture
