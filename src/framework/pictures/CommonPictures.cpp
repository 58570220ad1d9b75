/*
 * Registers the shared pictures with a picture registry under their ids and sizes; each entry
 * pairs an id and a size with the painter that draws it.
 */
#include "framework/pictures/CommonPictures.h"

namespace Pictures {

void RegisterControlPicture(Raster::PictureRegistry& registry) {
    registry.Register(kControlPictureId, kControlPictureWidth, kControlPictureHeight, &PaintControlPicture);
}

void RegisterCommonPictures(Raster::PictureRegistry& registry) {
    RegisterControlPicture(registry);
    registry.Register(kAboutPictureId, kAboutPictureWidth, kAboutPictureHeight, &PaintAboutPicture);
    // The notice and error panels share one painter, and each lambda fixes its notice flag.
    registry.Register(kNoticePanelId, kErrorPanelWidth, kErrorPanelHeight,
                      [](Raster::Canvas& canvas) { PaintErrorPanel(canvas, true); });
    registry.Register(kErrorPanelId, kErrorPanelWidth, kErrorPanelHeight,
                      [](Raster::Canvas& canvas) { PaintErrorPanel(canvas, false); });
}

}  // namespace Pictures
