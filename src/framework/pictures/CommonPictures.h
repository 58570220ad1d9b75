#pragma once
// The pictures every edition shares, painted by code and registered in the
// picture registry under their resource ids:
//   2000 the common control picture (arrows, fields, severity cells, check
//        boxes, slider parts, switches, import and file buttons, master alarm
//        strip and lamps, logos, and the pixels frames sample colours from)
//   2200 the about picture (285 x 205)
//   8000, 8001 the error panels (260 x 100; a plain white area holds the text
//        between x 15 and 244, y 22 and 82)
//
// Threads: any; registration is idempotent and guarded by the registry.
#include <cstdint>

#include "platform/raster/PictureRegistry.h"

namespace Pictures {

inline constexpr std::uint16_t kControlPictureId = 2000;
inline constexpr std::uint16_t kAboutPictureId = 2200;
inline constexpr std::uint16_t kNoticePanelId = 8000;
inline constexpr std::uint16_t kErrorPanelId = 8001;

inline constexpr std::int32_t kControlPictureWidth = 720;
inline constexpr std::int32_t kControlPictureHeight = 490;
inline constexpr std::int32_t kAboutPictureWidth = 285;
inline constexpr std::int32_t kAboutPictureHeight = 205;
inline constexpr std::int32_t kErrorPanelWidth = 260;
inline constexpr std::int32_t kErrorPanelHeight = 100;

// The product logo of picture 2000 (113 x 24 at (285, 358)) keeps at least
// this many columns plain at each side, so no editor's strip cuts its text.
inline constexpr std::int32_t kProductLogoMargin = 4;

// Registers the four pictures with the registry (the plug-in file's one by
// default). Ids already registered are left as they are.
void RegisterCommonPictures(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

// Registers picture 2000 alone (for tests that bring their own panels).
void RegisterControlPicture(Raster::PictureRegistry& registry = Raster::PictureRegistry::Instance());

// The painters, for snapshots and tests.
void PaintControlPicture(Raster::Canvas& canvas);
void PaintAboutPicture(Raster::Canvas& canvas);
void PaintErrorPanel(Raster::Canvas& canvas, bool notice);

}  // namespace Pictures
