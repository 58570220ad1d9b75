/*
 * Paints the horizontal meter skin with local helpers: a fill for the panel, a raised section
 * holding the meter well, the control strip with the two row captions, a filler band, and a header
 * strip with the maker's and the edition's names. Register hands Paint to the registry only when
 * the picture's id is not yet registered.
 */
#include "editions/horz_level_meter/HorzMeterPicture.h"

#include "editions/horz_level_meter/HorzMeterLayout.h"
#include "framework/pictures/PictureStyle.h"
#include "platform/text/RasterFont.h"

namespace HorzMeterPicture {

namespace {

using namespace Pictures;
using namespace Pictures::Colour;
using namespace HorzMeterLayout;
using Raster::Box;
using Raster::Canvas;
using Raster::Pixel;

constexpr Pixel kCaption = 0xB9C0C8;

void RightText(Canvas& c, int right, int baseline, const char* text) {
    // Measured and painted in the same 9-pixel face, so the caption ends exactly at right.
    Text::RasterFont font(9);
    TextAt(c, right - font.MeasureWidth(text), baseline, text, kCaption, 9);
}

void Section(Canvas& c, const Box& box) {
    c.FillBox(box, kPanelLight);
    c.FrameBox(box, kPanelEdge);
    // A one-pixel highlight row, inset by one pixel, under the section's top edge.
    c.FillBox(Box{box.left + 1, box.top + 1, box.right - 1, box.top + 2}, Mix(kPanelLight, 0xFFFFFF, 30));
}

// The meters sit in a recessed well; its inside is the container's own
// background, so nothing else is painted there.
void MeterWell(Canvas& c) {
    const Area& a = kMeterContainer;
    // The section ends four pixels below the container; the well's edge sits one pixel outside it,
    // and its inside takes the meters' background.
    Section(c, Box{3, 3, kPanelWidth - 2, a.y + a.height + 4});
    Well(c, Box{a.x - 1, a.y - 1, a.x + a.width + 1, a.y + a.height + 1}, kMeterField, kWellEdge);
    c.FillBox(Box{a.x, a.y, a.x + a.width, a.y + a.height}, kMeterField);
}

void ControlStrip(Canvas& c) {
    Section(c, kControlStrip);
    // Both captions share one baseline, 9 pixels below the alarm rows' top.
    const int baseline = kAlarmRowY + 9;
    RightText(c, kHeadroomRow.stereoLeftX - 5, baseline, "HEADROOM");
    RightText(c, kFullScaleRow.stereoLeftX - 5, baseline, "FULL SCALE SAMPLES");
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, kPanelWidth, kPanelHeight}, kPanel);
    MeterWell(c);
    ControlStrip(c);
}

void Header(Canvas& c) {
    // The header band is 24 pixels tall from kHeaderSourceY; its last row becomes the dark bottom
    // line.
    const Box box{0, kHeaderSourceY, kWidth, kHeaderSourceY + 24};
    FillGradient(c, box, kFaceTop, kFaceBottom);
    c.FillBox(Box{0, box.bottom - 1, kWidth, box.bottom}, kPanelEdge);
    TextAt(c, 10, kHeaderSourceY + 16, "KAVREL", kAccent, 11);
    TextAt(c, 62, kHeaderSourceY + 16, "LEVEL METER (H)", kText, 11);
}

}  // namespace

void Paint(Canvas& canvas) {
    Panel(canvas);
    canvas.FillBox(Box{0, kPanelHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    Header(canvas);
}

void Register(Raster::PictureRegistry& registry) {
    // An id that is already registered keeps its existing painter and size.
    if (!registry.IsRegistered(kPictureId)) registry.Register(kPictureId, kWidth, kHeight, &Paint);
}

}  // namespace HorzMeterPicture
