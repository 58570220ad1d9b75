/*
 * Painting helpers shared by the edition skins: small-face captions aligned at a point, raised
 * sections, the header strip, a phase scope's polar guides and the hue ramp. Each caption helper
 * measures its text with the same small raster font it paints with, so right and centre alignment
 * land exactly.
 */
#include "editions/common/EditionPicture.h"

#include <cmath>

#include "platform/text/RasterFont.h"

namespace EditionPicture {

int CaptionWidth(std::string_view text) {
    // A font is built for each measurement, so the width always matches the face TextAt uses for
    // kSmallFontPixels.
    Text::RasterFont font(Text::kSmallFontPixels);
    return font.MeasureWidth(text);
}

void RightText(Canvas& canvas, int right, int baseline, std::string_view text, Pixel colour) {
    // The text starts its measured width left of right, so its last pixel column ends at right.
    TextAt(canvas, right - CaptionWidth(text), baseline, text, colour, Text::kSmallFontPixels);
}

void CentreText(Canvas& canvas, int centre, int baseline, std::string_view text, Pixel colour) {
    // Integer halving puts an odd width one pixel right of exact centre; for example, a width of 7
    // starts 3 pixels left of centre.
    TextAt(canvas, centre - CaptionWidth(text) / 2, baseline, text, colour, Text::kSmallFontPixels);
}

void Section(Canvas& canvas, const Box& box, std::string_view title, int titleInset) {
    canvas.FillBox(box, kPanelLight);
    canvas.FrameBox(box, kPanelEdge);
    // A one-pixel highlight row just under the top edge, inset one pixel from each side so the
    // outline stays intact.
    canvas.FillBox(Box{box.left + 1, box.top + 1, box.right - 1, box.top + 2}, Mix(kPanelLight, 0xFFFFFF, 30));
    // The title's baseline is 13 pixels below the box's top.
    if (!title.empty()) TextAt(canvas, box.left + titleInset, box.top + 13, title, kText, Text::kNormalFontPixels);
}

void HeaderStrip(Canvas& canvas, int y, int width, std::string_view editionName) {
    // The strip is always 24 pixels tall; its last row is then overdrawn as the dark bottom line.
    const Box box{0, y, width, y + 24};
    FillGradient(canvas, box, kFaceTop, kFaceBottom);
    canvas.FillBox(Box{0, box.bottom - 1, width, box.bottom}, kPanelEdge);
    TextAt(canvas, 10, y + 16, "KAVREL", kAccent, Text::kNormalFontPixels);
    TextAt(canvas, 62, y + 16, editionName, kText, Text::kNormalFontPixels);
}

void PolarScopeGuides(Canvas& canvas, const Box& field, int centreBelow, int radius, const PolarGuideColours& colours) {
    const int cx = field.left + field.Width() / 2;
    const int cy = field.top + field.Height() / 2 + centreBelow;
    const int r = radius;
    // The innermost ring where a full-scale signal lands; for a radius of 100 it is 27.
    const int inner = static_cast<int>(std::lround(r * 0.27));
    const auto ring = [&](int rr, Pixel colour) {
        // The box's right and bottom are one past the last pixel, so the ellipse spans cx - rr to
        // cx + rr inclusive.
        canvas.FrameEllipse(Box{cx - rr, cy - rr, cx + rr + 1, cy + rr + 1}, colour);
    };
    canvas.SetClip(field);
    ring(r, colours.axis);
    ring(inner, colours.grid);
    // Three rings spaced evenly between inner and the rim in integer steps; for r = 100 and inner
    // = 27 they fall at 45, 63 and 81.
    for (int step = 1; step < 4; ++step) ring(inner + (r - inner) * step / 4, colours.grid);
    for (int degrees = 0; degrees <= 180; degrees += 45) {
        const double angle = degrees * 3.14159265358979 / 180.0;
        const int x = cx + static_cast<int>(std::lround(std::cos(angle) * r));
        // Screen y grows downward, so the sine is subtracted and the rays fan upward from the
        // centre.
        const int y = cy - static_cast<int>(std::lround(std::sin(angle) * r));
        // Only 0, 90 and 180 degrees take the axis colour; 45 and 135 take the grid colour.
        canvas.DrawLine(cx, cy, x, y, degrees % 90 == 0 ? colours.axis : colours.grid, Raster::LineEnd::Included);
    }
    // The clip is dropped before the frame and the letters, so those are not cut to the field.
    canvas.ResetClip();
    canvas.FrameBox(field, colours.axis);
    CentreText(canvas, cx, cy - r - 2, "M", colours.label);
    TextAt(canvas, cx - r + 1, cy - 3, "L", colours.label, Text::kSmallFontPixels);
    RightText(canvas, cx + r, cy - 3, "R", colours.label);
}

HueChannels Hue(double h) {
    const double f = h - std::floor(h);
    // The whole part picks one of six ramp segments and f is the position inside it; for example,
    // h = 1.5 gives {0.5, 1, 0}, and h = 6 wraps to case 0, pure red.
    switch (static_cast<int>(h) % 6) {
        case 0: return {1, f, 0};
        case 1: return {1 - f, 1, 0};
        case 2: return {0, 1, f};
        case 3: return {0, 1 - f, 1};
        case 4: return {f, 0, 1};
        default: return {1, 0, 1 - f};
    }
}

}  // namespace EditionPicture
