/*
 * Paints picture 5800 in code: the panel with its recessed meter well and its control strip with
 * captions, a filler band under the panel, and then the header strip with the edition's name.
 * Paint is the callback Register hands to the picture registry, together with the picture's size.
 */
#include "editions/horz_level_meter/HorzLevelMeterPicture.h"

#include "editions/common/EditionPicture.h"
#include "editions/horz_level_meter/HorzLevelMeterLayout.h"
#include "framework/pictures/PictureStyle.h"

namespace HorzMeterPicture {

namespace {

using namespace EditionPicture;
using namespace HorzMeterLayout;

// The meters sit in a recessed well; its inside is the container's own
// background, so nothing else is painted there.
void MeterWell(Canvas& c) {
    const Area& a = kMeterContainer;
    // The raised section runs from (3, 3) to four pixels below the container, which is y 133 for
    // the container's 9 + 120.
    Section(c, Box{3, 3, kPanelWidth - 2, a.y + a.height + 4});
    // The well's edge lies one pixel outside the container on every side.
    Well(c, Box{a.x - 1, a.y - 1, a.x + a.width + 1, a.y + a.height + 1}, kMeterField, kWellEdge);
    c.FillBox(Box{a.x, a.y, a.x + a.width, a.y + a.height}, kMeterField);
}

void ControlStrip(Canvas& c) {
    Section(c, kControlStrip);
    // Captions sit 9 pixels below the alarm rows' top and end 5 pixels left of each row's stereo
    // left display.
    const int baseline = kAlarmRowY + 9;
    RightText(c, kHeadroomRow.stereoLeftX - 5, baseline, "HEADROOM");
    RightText(c, kFullScaleRow.stereoLeftX - 5, baseline, "FULL SCALE SAMPLES");
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, kPanelWidth, kPanelHeight}, kPanel);
    MeterWell(c);
    ControlStrip(c);
}

}  // namespace

void Paint(Canvas& canvas) {
    Panel(canvas);
    // A filler band in the edge colour from the panel's bottom down to the header strip's top.
    canvas.FillBox(Box{0, kPanelHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    HeaderStrip(canvas, kHeaderSourceY, kWidth, "LEVEL METER (H)");
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace HorzMeterPicture
