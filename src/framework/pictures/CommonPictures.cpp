#include "framework/pictures/CommonPictures.h"

namespace Pictures {

void RegisterCommonPictures(Raster::PictureRegistry& registry) {
    registry.Register(kControlPictureId, kControlPictureWidth, kControlPictureHeight, &PaintControlPicture);
    registry.Register(kAboutPictureId, kAboutPictureWidth, kAboutPictureHeight, &PaintAboutPicture);
    registry.Register(kNoticePanelId, kErrorPanelWidth, kErrorPanelHeight,
                      [](Raster::Canvas& canvas) { PaintErrorPanel(canvas, true); });
    registry.Register(kErrorPanelId, kErrorPanelWidth, kErrorPanelHeight,
                      [](Raster::Canvas& canvas) { PaintErrorPanel(canvas, false); });
}

}  // namespace Pictures
