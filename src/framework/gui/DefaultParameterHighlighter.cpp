/*
 * Draws a frame's corner marks in one of the host's highlight colours. Each mark is a two-segment
 * path that runs along one edge, turns at the corner and runs down the other. The corner set
 * decides which of the four paths are drawn.
 */
#include "framework/gui/DefaultParameterHighlighter.h"

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/FrameGeometry.h"

using FrameGeometry::Low16;

HVWCanvas::ColorSpec DefaultParameterHighlighter::ColourOf(std::int32_t colourIndex) {
    switch (colourIndex) {
        case 0: return HVWCanvas::ColorSpec{65535, 0, 0};
        case 1: return HVWCanvas::ColorSpec{18247, 35209, 65278};
        case 2: return HVWCanvas::ColorSpec{0, 65535, 0};
        case 3: return HVWCanvas::ColorSpec{65535, 65535, 0};
        default: return HVWCanvas::ColorSpec{0, 0, 0};
    }
}

// Reports the same colour that Draw uses, so callers asking for the overlay's colour match what is
// on screen.
void DefaultParameterHighlighter::GetColor(HVWCanvas::ColorSpec& out) { out = ColourOf(mColourIndex); }

void DefaultParameterHighlighter::Draw(Frame* frame, DrawContext* context, const Rect*) {
    if (context == nullptr || frame == nullptr) return;
    context->SetForeColor(ColourOf(mColourIndex));
    const Rect& bounds = frame->GetLocalBounds();
    // The right and bottom edges are excluded from rectangles, so r and b are the last painted
    // column and row; the subtraction is done in 64 bits. For example, right 100 gives r 99, and
    // the top-right mark runs (96,0), (99,0), (99,3).
    const std::int32_t r = Low16(std::int64_t{bounds.right} - 1);
    const std::int32_t b = Low16(std::int64_t{bounds.bottom} - 1);
    const auto path = [context](Point a, Point corner, Point c) {
        context->MoveTo(a);
        context->LineTo(corner);
        context->LineTo(c);
    };
    const std::int32_t s = mCornerSet;
    // Each test lists the sets that contain this corner. Top left is in 0 (all), 2 (itself), 6
    // (left side) and 8 (top). Set 1 and any unlisted value match no test and draw nothing.
    if (s == 0 || s == 2 || s == 6 || s == 8) path({3, 0}, {0, 0}, {0, 3});
    if (s == 0 || s == 3 || s == 7 || s == 8) path({Low16(r - 3), 0}, {r, 0}, {r, 3});
    if (s == 0 || s == 4 || s == 6 || s == 9) path({0, Low16(b - 3)}, {0, b}, {3, b});
    if (s == 0 || s == 5 || s == 7 || s == 9) path({Low16(r - 3), b}, {r, b}, {r, Low16(b - 3)});
}
