/*
 * Paints each alert picture from filled triangles, boxes, ellipses and lines drawn on a fixed
 * 32-pixel grid and shifted by the icon's top-left corner. PaintAlertIcon picks the painter by
 * icon kind. Each painter draws an edge shape, then a smaller fill or its symbol on top, so the
 * later calls cover the earlier ones.
 */
#include "platform/x11/AlertIconPainter.h"

namespace Platform {

namespace {

// The coordinates below are hard-coded, so changing kAlertIconSize fails the build until the
// pictures are redrawn.
static_assert(kAlertIconSize == 32, "the pictures below are drawn on a 32-pixel grid");

constexpr Raster::Pixel kWarningYellow = 0xF6C21C;
constexpr Raster::Pixel kWarningEdge = 0x9C7A00;
constexpr Raster::Pixel kInformationBlue = 0x2F6FD6;
constexpr Raster::Pixel kInformationEdge = 0x1F4F9F;
constexpr Raster::Pixel kStopRed = 0xD7322B;
constexpr Raster::Pixel kStopEdge = 0x9A1E18;

Raster::Box Offset(const Raster::Box& box, std::int32_t x, std::int32_t y) {
    // Boxes are half-open: the triangle fills one row with top and top + 1.
    return Raster::Box{box.left + x, box.top + y, box.right + x, box.bottom + y};
}

// A triangle standing on the bottom edge of box with its apex at the top centre, filled
// row by row.
void FillTriangle(Raster::Canvas& canvas, const Raster::Box& box, Raster::Pixel colour) {
    const std::int32_t rows = box.Height();
    for (std::int32_t row = 0; row < rows; ++row) {
        // From two pixels at the apex to the box's width at the base.
        const std::int32_t width = 2 + row * (box.Width() - 2) / (rows > 1 ? rows - 1 : 1);
        // An odd width rounds down here, for example 17 in 32 starts at 7.
        const std::int32_t left = box.left + (box.Width() - width) / 2;
        canvas.FillBox(Raster::Box{left, box.top + row, left + width, box.top + row + 1}, colour);
    }
}

void PaintWarning(Raster::Canvas& canvas, std::int32_t x, std::int32_t y) {
    FillTriangle(canvas, Offset(Raster::Box{0, 0, 32, 31}, x, y), kWarningEdge);
    // Inset by 2 at the sides and 3 at the top, so the edge colour stays visible as a border.
    FillTriangle(canvas, Offset(Raster::Box{2, 3, 30, 30}, x, y), kWarningYellow);
    // The bar and the dot span x 14 to 17, both centred on x 16.
    canvas.FillBox(Offset(Raster::Box{14, 10, 18, 22}, x, y), Raster::kBlack);
    canvas.FillBox(Offset(Raster::Box{14, 24, 18, 27}, x, y), Raster::kBlack);
}

void PaintInformation(Raster::Canvas& canvas, std::int32_t x, std::int32_t y) {
    canvas.FillEllipse(Offset(Raster::Box{0, 0, 32, 32}, x, y), kInformationBlue, kInformationEdge);
    // Both colours are white, so the dot is one solid white disc.
    canvas.FillEllipse(Offset(Raster::Box{13, 6, 19, 12}, x, y), Raster::kWhite, Raster::kWhite);
    canvas.FillBox(Offset(Raster::Box{12, 14, 18, 16}, x, y), Raster::kWhite);  // the stem's serif
    canvas.FillBox(Offset(Raster::Box{14, 14, 18, 24}, x, y), Raster::kWhite);
    canvas.FillBox(Offset(Raster::Box{12, 24, 20, 26}, x, y), Raster::kWhite);  // the foot
}

void PaintStop(Raster::Canvas& canvas, std::int32_t x, std::int32_t y) {
    canvas.FillEllipse(Offset(Raster::Box{0, 0, 32, 32}, x, y), kStopRed, kStopEdge);
    // Two strokes three pixels wide.
    for (std::int32_t d = -1; d <= 1; ++d) {
        canvas.DrawLine(x + 10 + d, y + 10, x + 21 + d, y + 21, Raster::kWhite, Raster::LineEnd::Included);
        canvas.DrawLine(x + 21 + d, y + 10, x + 10 + d, y + 21, Raster::kWhite, Raster::LineEnd::Included);
    }
}

}  // namespace

void PaintAlertIcon(Raster::Canvas& canvas, AlertIcon icon, std::int32_t left, std::int32_t top) {
    switch (icon) {
        case AlertIcon::Exclamation: PaintWarning(canvas, left, top); break;
        case AlertIcon::Information: PaintInformation(canvas, left, top); break;
        case AlertIcon::Stop: PaintStop(canvas, left, top); break;
        // Leaves the canvas untouched.
        case AlertIcon::None: break;
    }
}

}  // namespace Platform
