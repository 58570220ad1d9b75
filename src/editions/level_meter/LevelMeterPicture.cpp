/*
 * Paints the level meter edition's picture in one pass. The panel comes first, with its meter
 * well, framed sections, captions, the four weighting faces in their normal look and the colour
 * palette. In the band below the panel go the same faces in their on and disabled looks and a
 * muted copy of the palette, and then the header strip at kHeaderSourceY. Register files Paint
 * with the registry under kPictureId.
 */
#include "editions/level_meter/LevelMeterPicture.h"

#include <algorithm>
#include <cmath>

#include "editions/common/EditionPicture.h"
#include "editions/level_meter/VerticalMeterLayout.h"
#include "framework/pictures/PictureStyle.h"

namespace LevelMeterPicture {

namespace {

using namespace EditionPicture;
namespace L = VerticalMeterLayout;

constexpr Pixel kMeterWell = 0x141618;
constexpr int kCaptionSize = 9;
// Labels of weighting faces 0..3, in the order of L::kWeightingX and L::kWeightingWidth.
const char* const kWeightingNames[4] = {"-", "A", "B", "C"};

void LeftText(Canvas& c, int x, int baseline, const char* text, Pixel colour = kCaption) {
    TextAt(c, x, baseline, text, colour, kCaptionSize);
}

// A flat section (no highlight) with its title in the small face.
void PlainSection(Canvas& c, const Box& box, const char* title) {
    c.FillBox(box, kPanelLight);
    c.FrameBox(box, kPanelEdge);
    if (title != nullptr) TextAt(c, box.left + 5, box.top + 11, title, kText, kCaptionSize);
}

// A caption right-aligned before a field's left edge, on the field's baseline.
void FieldCaption(Canvas& c, int field, const char* text) {
    // Draws the caption at every layout entry with this field number: nothing if the field is
    // absent, and several copies if it is listed more than once.
    for (const L::Field& f : L::kFields) {
        if (f.field == field) RightText(c, f.x - 4, f.y + 9, text);
    }
}

void WeightingFace(int i, int look, Canvas& c, int x, int y) {
    const Box box{x, y, x + L::kWeightingWidth[i], y + L::kWeightingHeight};
    // Look 1 is the accent gradient with white text, and look 2 is the flat, disabled face with
    // dimmed text; 0 and any other value draw the normal face.
    if (look == 1) {
        FillGradient(c, box, Mix(kAccent, 0xFFFFFF, 40), Mix(kAccent, 0x000000, 60));
    } else {
        FillGradient(c, box, look == 2 ? kPanelLight : kFaceTop, look == 2 ? kPanelLight : kFaceBottom);
    }
    c.FrameBox(box, kPanelEdge);
    const Pixel text = look == 2 ? kTextDisabled : look == 1 ? 0xFFFFFF : kText;
    CentredText(c, box, kWeightingNames[i], text, true);
}

void Captions(Canvas& c) {
    // Section frames and most captions sit at fixed coordinates; only the FieldCaption ones follow
    // the field table, so moving a field there moves its caption but not the frame around it.
    PlainSection(c, Box{134, 4, 317, 70}, "METER");
    FieldCaption(c, 2, "TYPE");
    FieldCaption(c, 0, "MAIN BAR");
    FieldCaption(c, 1, "BARS");

    PlainSection(c, Box{134, 72, 317, 172}, "SCALE");
    FieldCaption(c, 9, "MAX LEVEL dB");
    FieldCaption(c, 8, "MIN LEVEL dB");
    FieldCaption(c, 3, "ZERO REF dB");
    LeftText(c, 178, 137, "CAUTION");
    LeftText(c, 249, 137, "WARNING");
    LeftText(c, 140, 150, "PEAK");
    LeftText(c, 140, 167, "RMS");

    PlainSection(c, Box{134, 174, 317, 262}, "PEAK");
    RightText(c, 174, 198, "SHOW", kText);
    RightText(c, 238, 190, "RISE s");
    RightText(c, 238, 205, "FALL dB/s");
    RightText(c, 174, 232, "HOLD", kText);
    RightText(c, 238, 225, "TIME s");
    RightText(c, 238, 239, "FALL");
    RightText(c, 258, 259, "PEAK-RMS PARITY");

    PlainSection(c, Box{134, 262, 317, 377}, "RMS");
    RightText(c, 238, 278, "WINDOW s");
    RightText(c, 174, 300, "SHOW", kText);
    RightText(c, 238, 293, "RISE s");
    RightText(c, 238, 308, "FALL dB/s");
    RightText(c, 238, 323, "20 kHz LOW-PASS");
    RightText(c, 238, 338, "WEIGHTING");
    RightText(c, 174, 365, "HOLD", kText);
    RightText(c, 238, 358, "TIME s");
    RightText(c, 238, 372, "FALL");

    // Each caption ends just before its swatch; the first column's names are
    // short like the others, so they stay inside the section's frame.
    PlainSection(c, kColoursSection, "COLOURS");
    RightText(c, 172, 407, "NORM");
    RightText(c, 172, 420, "CAUT");
    RightText(c, 221, 407, "WARN");
    RightText(c, 221, 420, "OVER");
    RightText(c, 294, 407, "SUB LEVEL");
    RightText(c, 294, 420, "SUB HOLD");

    // Untitled: PlainSection skips the title when it is null.
    PlainSection(c, Box{134, 453, 317, 541}, nullptr);
    LeftText(c, 140, 475, "HEADROOM dB", kText);
    LeftText(c, 140, 517, "FULL SCALE SAMPLES", kText);
    RightText(c, 313, 475, "THRESHOLD");
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, L::kWidth, L::kHeight}, kPanel);
    c.FrameBox(Box{0, 0, L::kWidth, L::kHeight}, kPanelEdge);
    // The meters' well; the container draws its parts over it.
    const Box well{L::kContainerX, L::kContainerY, L::kContainerX + L::kContainerWidth,
                   L::kContainerY + L::kContainerHeight};
    Well(c, well, kMeterWell, kWellEdge);
    Captions(c);
    for (int i = 0; i < 4; ++i) WeightingFace(i, 0, c, L::kWeightingX[i], L::kWeightingY);
    // Plotted pixel by pixel, so each pixel equals PaletteColour(x, y) for its offset inside the
    // picker.
    for (int x = 0; x < L::kPickerWidth; ++x) {
        for (int y = 0; y < L::kPickerHeight; ++y) c.PlotPixel(L::kPickerX + x, L::kPickerY + y, PaletteColour(x, y));
    }
}

void Strips(Canvas& c) {
    // Fills the band from the panel's bottom row down to the header's source row, where the
    // alternate looks below are drawn.
    c.FillBox(Box{0, L::kHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    for (int i = 0; i < 4; ++i) {
        const int x = L::kWeightingX[i];
        // Each copy keeps its button's x less that look's shift, on the shared image row.
        WeightingFace(i, 1, c, x - L::kWeightingOnShift, L::kWeightingImageY);
        WeightingFace(i, 2, c, x - L::kWeightingDisabledShift, L::kWeightingImageY);
    }
    for (int x = 0; x < L::kPickerWidth; ++x) {
        for (int y = 0; y < L::kPickerHeight; ++y) {
            // The picker's muted image: the same palette mixed with the panel colour at weight
            // 110.
            c.PlotPixel(L::kPickerNormalX + x, L::kPickerNormalY + y, Mix(PaletteColour(x, y), kPanel, 110));
        }
    }
}

}  // namespace

Pixel PaletteColour(int x, int y) {
    // Hue 0..360 across; the top rows lighten towards white, the bottom rows darken.
    const double hue = 360.0 * std::clamp(x, 0, L::kPickerWidth - 1) / L::kPickerWidth;
    const auto [r, g, b] = Hue(hue / 60.0);
    // Samples each row at its centre, so t stays strictly between 0 and 1.
    const double t = (std::clamp(y, 0, L::kPickerHeight - 1) + 0.5) / L::kPickerHeight;  // 0 top .. 1 bottom
    const auto shade = [t](double v) {
        // Above the middle a channel is pulled towards 1: v = 0.4 at t = 0.25 gives 0.4 + 0.6 ×
        // 0.5 = 0.7, stored as lround(178.5) = 179. From the middle down it equals 1.9 × v × (1 −
        // t), which is 0.95v at t = 0.5 and falls towards 0 on the last row.
        const double out = t < 0.5 ? v + (1.0 - v) * (1.0 - 2.0 * t) : v * (2.0 - 2.0 * t) * 0.9 + v * 0.1 * (1 - t);
        return static_cast<Pixel>(std::lround(std::clamp(out, 0.0, 1.0) * 255.0));
    };
    // Packs the three channels as 0xRRGGBB.
    return (shade(r) << 16) | (shade(g) << 8) | shade(b);
}

void Paint(Canvas& canvas) {
    // Strips starts at the panel's bottom row and HeaderStrip at kHeaderSourceY, so the order of
    // the three calls only decides what wins where they meet.
    Panel(canvas);
    Strips(canvas);
    HeaderStrip(canvas, kHeaderSourceY, kWidth, "LEVEL METER");
}

// Registers the whole picture at kWidth x kHeight, with Paint as the function that draws it.
void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace LevelMeterPicture
