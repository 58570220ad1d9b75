#pragma once
// Picture 1000, the skin of the spectrum analyser editor, painted by code.
// The panel's background is the area from (0, 3), 588 x 369 (the panel draws
// it with a content offset of (0, -3), so every child sits at its place in
// this picture); beside and below it lie the other looks of the controls:
//   view tabs selected              (0 / 139 / 278, 391) 139 x 18
//   curve switches on               (39 / 180 / 321, 563), off at y 478
//   third-octave average switch     (465, 499) off, (465, 512) on
//   weighting on / disabled         (307 + 16 i, 412) / (243 + 16 i, 412)
//   reset and revert buttons        (371, 412), pressed (386, 412)
//   zoom on, disabled               (429, 394), (406, 412)
//   frequency-axis button           (473, 430 + 15 k), k = 2 value + pressed
//   amplitude-scale button          (555, 447 + 15 k); both disabled (507, 475)
//   channel buttons on / disabled   (8, 458 + 14 i) / (8, 515 + 14 i)
//   bar-view buttons off / on       (542, 414) / (542, 398)
//   memory buttons on / disabled    (543 + 15 i, 540) / (543 + 15 i, 555)
//   memory indicators lit           (543 + 15 i, 572)
//   save buttons, pressed, disabled (481, 392), (481, 404), (495, 392)
//   save-slot selectors             empty (128 + 12 k, 413), occupied (55 + 12 k, 413)
//   display flags on / disabled     (404 / 450, 576), (409 / 453, 589) / (307 / 353, 576), (312 / 356, 589)
//   export pressed / disabled       (496, 562) / (496, 577)
//   freeze off, on, blink           (451, 376 + 16 k)
//   field labels                    (34, 498), (175, 499), (175, 521), (316, 498), (316, 438), (316, 455)
//   inactive rows                   (34, 539) 477 x 21, (9, 577) 280 x 21
//   colour legend background        (35, 432) 278 x 40
//   spectrogram colour maps panel   (598, 33) 62 x 276 (16 ramps per channel)
//   spectrum colour panel           (598, 317) 62 x 276, its picker field (604, 473)
//   picker's other look             (663, 473) 50 x 116
//   third-octave row label, mono    (663, 452) 26 x 10, (666, 372) 21 x 32
//   zoom handles and masks          (526 / 535, 449), (526 / 535, 460) 8 x 10
//   header strip                    (0, 602) 588 x 24
// Sampled pixels: (12, 294) mono channel cover, (522, 47) disabled swatch,
// (546, 328) mono colour-map cover.
//
// Threads: any; registration is idempotent and guarded by the registry.

#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/PictureRegistry.h"
#include "product/meta/EditionInfo.h"

namespace SpectrumAnalyzerPicture {

inline constexpr std::uint16_t kPictureId = EditionSkinOf(Edition::SpectrumAnalyzer).pictureId;
inline constexpr std::int32_t kWidth = 723;
inline constexpr std::int32_t kHeight = 630;
inline constexpr std::int32_t kHeaderSourceY = EditionSkinOf(Edition::SpectrumAnalyzer).headerStripY;

void Paint(Raster::Canvas& canvas);

void Register(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

}  // namespace SpectrumAnalyzerPicture
