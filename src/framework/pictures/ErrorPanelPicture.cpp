// Pictures 8000 (notice) and 8001 (error): the error frame draws one of them
// over its whole 260 x 100 area and writes its text into the plain white
// area between x 15 and 244, y 22 and 82 (one line at baseline 50, or
// wrapped in that box).
#include "framework/pictures/CommonPictures.h"
#include "framework/pictures/PictureStyle.h"

namespace Pictures {

void PaintErrorPanel(Canvas& c, bool notice) {
    using namespace Colour;
    const Box all{0, 0, kErrorPanelWidth, kErrorPanelHeight};
    const Pixel accent = notice ? kSeverity[2] : kSeverity[3];
    c.FillBox(all, 0xFFFFFF);
    // Title band with a round badge.
    FillGradient(c, Box{0, 0, kErrorPanelWidth, 18}, Mix(accent, 0xFFFFFF, 40), Mix(accent, 0x000000, 40));
    Lamp(c, Box{4, 3, 16, 15}, 0xFFFFFF, true);
    CentredText(c, Box{4, 3, 16, 15}, "!", accent, false);
    // Quiet footer line and outline; the text area stays white.
    c.FillBox(Box{0, 88, kErrorPanelWidth, 100}, 0xEEF0F2);
    c.FillBox(Box{0, 88, kErrorPanelWidth, 89}, 0xC8CCD0);
    CentredText(c, Box{0, 88, kErrorPanelWidth, 100}, "Click to close", 0x7A8088, true);
    c.FrameBox(all, Mix(accent, 0x000000, 80));
}

}  // namespace Pictures
