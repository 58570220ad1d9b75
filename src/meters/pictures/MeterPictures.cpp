#include "meters/pictures/MeterPictures.h"

#include <cmath>

#include "framework/pictures/PictureStyle.h"

namespace Pictures {

namespace {

// The palette is given at 5 columns and 5 rows; everything between is
// interpolated, so those 25 colours are met exactly.
constexpr int kAnchorColumns[5] = {0, 29, 58, 87, 116};
constexpr int kAnchorRows[5] = {0, 10, 25, 40, 49};
constexpr Raster::Pixel kAnchors[5][5] = {
    {0xFF0000, 0xFF5C00, 0xFFFA00, 0x61FF00, 0x04FF00},  // row 0
    {0xDF0000, 0xDF5100, 0xDFDB00, 0x54DF00, 0x04DF00},  // row 10
    {0x900000, 0x903400, 0x908E00, 0x379000, 0x029100},  // row 25
    {0x360000, 0x361300, 0x373600, 0x153700, 0x003700},  // row 40
    {0x060000, 0x040200, 0x060600, 0x020400, 0x000600},  // row 49
};

// The segment of the anchor list that holds v, and the position within it.
void Locate(const int (&anchors)[5], int v, int& index, double& t) {
    index = 0;
    while (index < 3 && v > anchors[index + 1]) ++index;
    t = static_cast<double>(v - anchors[index]) / (anchors[index + 1] - anchors[index]);
}

double Channel(Raster::Pixel p, int shift) { return static_cast<double>((p >> shift) & 0xFF); }

constexpr Raster::Pixel kBalanceTrack = 0x16181B;
constexpr Raster::Pixel kBalanceCentreMark = 0x3A3E45;

void PaintBalanceSwatches(Canvas& canvas) {
    for (int i = 0; i < 6; ++i) {
        const int x = 4 * i;
        canvas.FillBox(Box{x, 3, x + 4, 8}, MeterColour::kBalanceLeft[i]);
        canvas.FillBox(Box{x, 10, x + 4, 15}, MeterColour::kBalanceCentre[i]);
        canvas.FillBox(Box{x, 17, x + 4, 22}, MeterColour::kBalanceRight[i]);
    }
    TextAt(canvas, 28, 9, "left", Colour::kText, 9);
    TextAt(canvas, 28, 16, "centre", Colour::kText, 9);
    TextAt(canvas, 28, 23, "right", Colour::kText, 9);
}

void PaintCorrelationPalette(Canvas& canvas) {
    for (int u = 0; u < 50; ++u) {
        for (int c = 0; c < 117; ++c) canvas.PlotPixel(c, 26 + u, CorrelationPaletteColour(c, u));
    }
}

// The balance strip's background at (3, 86), 189 x 6, with a mark at the centre
// and at the quarters, and its scale below.
void PaintBalanceBackground(Canvas& canvas) {
    canvas.FillBox(Box{3, 86, 192, 92}, kBalanceTrack);
    for (int x : {3 + 47, 3 + 141}) canvas.FillBox(Box{x, 86, x + 1, 92}, Mix(kBalanceTrack, kBalanceCentreMark, 128));
    canvas.FillBox(Box{3 + 94, 86, 3 + 95, 92}, kBalanceCentreMark);
    TextAt(canvas, 3, 101, "L", Colour::kText, 9);
    CentredText(canvas, Box{3 + 84, 93, 3 + 105, 103}, "C", Colour::kText, true);
    TextAt(canvas, 186, 101, "R", Colour::kText, 9);
}

// The correlation strip's background at (233, 87), 117 x 6, black, and its scale.
void PaintCorrelationBackground(Canvas& canvas) {
    canvas.FillBox(Box{233, 87, 350, 93}, Raster::kBlack);
    TextAt(canvas, 233, 102, "-1", Colour::kText, 9);
    CentredText(canvas, Box{233 + 48, 94, 233 + 69, 103}, "0", Colour::kText, true);
    TextAt(canvas, 339, 102, "+1", Colour::kText, 9);
}

constexpr Raster::Pixel kReadoutFill = 0x101214;

void Readout(Canvas& canvas, int x, int y) { canvas.FillBox(Box{x, y, x + 34, y + 11}, kReadoutFill); }

// (1, 3) to (115, 31): the four readout fields of the vertical layout with
// their labels between them (the mono layout copies only up to x 73).
void PaintVerticalReadouts(Canvas& canvas) {
    canvas.FillBox(Box{1, 3, 115, 31}, Colour::kPanel);
    for (int x : {2, 80}) {
        for (int y : {4, 19}) Readout(canvas, x, y);
    }
    CentredText(canvas, Box{37, 4, 73, 15}, "PEAK", Colour::kText, true);
    CentredText(canvas, Box{37, 19, 73, 30}, "RMS", Colour::kText, true);
}

// (0, 36) to (76, 87): the labels between the readout rows of the horizontal
// layout (the mono layout copies only down to y 67).
void PaintHorizontalLabels(Canvas& canvas) {
    canvas.FillBox(Box{0, 36, 76, 87}, Colour::kPanel);
    CentredText(canvas, Box{1, 37, 35, 48}, "PEAK", Colour::kText, true);
    CentredText(canvas, Box{41, 37, 75, 48}, "RMS", Colour::kText, true);
    CentredText(canvas, Box{1, 52, 75, 63}, "dB", Colour::kTextDisabled, true);
    CentredText(canvas, Box{1, 75, 35, 86}, "PEAK", Colour::kText, true);
    CentredText(canvas, Box{41, 75, 75, 86}, "RMS", Colour::kText, true);
}

void PaintContainerDecorations(Canvas& canvas) {
    // Lamp bezel (124, 2) to (160, 9): the lamp fills its inside.
    canvas.FillBox(Box{124, 2, 160, 9}, Raster::kBlack);
    canvas.FrameBox(Box{124, 2, 160, 9}, Colour::kFieldEdge);
    // Severity button backdrop of the vertical layout (121, 22) to (138, 32).
    Well(canvas, Box{121, 22, 138, 32}, Colour::kWell, Colour::kWellEdge);
    // Severity button backdrop of the horizontal layout (144, 13) to (160, 30).
    Well(canvas, Box{144, 13, 160, 30}, Colour::kWell, Colour::kWellEdge);
}

void PaintSkinSwatches(Canvas& canvas) {
    for (int i = 0; i < 5; ++i) {
        const int x = 200 + 10 * i;
        canvas.FillBox(Box{x - 3, 25, x + 4, 32}, MeterColour::kContainerSkin[i]);
    }
}

}  // namespace

Raster::Pixel CorrelationPaletteColour(int column, int row) {
    int ci = 0;
    int ri = 0;
    double ct = 0.0;
    double rt = 0.0;
    Locate(kAnchorColumns, column, ci, ct);
    Locate(kAnchorRows, row, ri, rt);
    std::uint8_t out[3];
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const double top = Channel(kAnchors[ri][ci], shift) * (1 - ct) + Channel(kAnchors[ri][ci + 1], shift) * ct;
        const double bottom =
            Channel(kAnchors[ri + 1][ci], shift) * (1 - ct) + Channel(kAnchors[ri + 1][ci + 1], shift) * ct;
        out[k] = static_cast<std::uint8_t>(std::lround(top * (1 - rt) + bottom * rt));
    }
    return Raster::MakePixel(out[0], out[1], out[2]);
}

void PaintBalanceCorrelationPicture(Canvas& canvas) {
    canvas.FillBox(Box{0, 0, kBalanceCorrelationPictureWidth, kBalanceCorrelationPictureHeight}, Colour::kPanel);
    PaintBalanceSwatches(canvas);
    PaintCorrelationPalette(canvas);
    PaintBalanceBackground(canvas);
    PaintCorrelationBackground(canvas);
}

void PaintMeterContainerPicture(Canvas& canvas) {
    canvas.FillBox(Box{0, 0, kMeterContainerPictureWidth, kMeterContainerPictureHeight}, Colour::kPanel);
    PaintVerticalReadouts(canvas);
    PaintHorizontalLabels(canvas);
    PaintContainerDecorations(canvas);
    PaintSkinSwatches(canvas);
}

void RegisterMeterPictures(Raster::PictureRegistry& registry) {
    registry.Register(kMeterContainerPictureId, kMeterContainerPictureWidth, kMeterContainerPictureHeight,
                      &PaintMeterContainerPicture);
    registry.Register(kBalanceCorrelationPictureId, kBalanceCorrelationPictureWidth, kBalanceCorrelationPictureHeight,
                      &PaintBalanceCorrelationPicture);
}

}  // namespace Pictures
