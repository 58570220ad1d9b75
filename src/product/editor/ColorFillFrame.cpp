/*
 * Draws the swatch. It fills the requested area with its colour (black while disabled). Only when
 * it is both selected and enabled does it then trace a marquee of 4-pixel dashes round its edges,
 * with black and white alternating and each pair of opposite edges in contrasting colours.
 */
#include "product/editor/ColorFillFrame.h"

#include "framework/gui/DrawContext.h"

namespace HVWCanvas {

namespace {

constexpr ColorSpec kBlack{0, 0, 0};
constexpr ColorSpec kWhite{65535, 65535, 65535};
constexpr int kDash = 4;

void Dash(DrawContext* context, const ColorSpec& colour, Point from, Point to) {
    context->SetForeColor(colour);
    context->MoveTo(from);
    context->LineTo(to);
}

}  // namespace

ColorFillFrame::ColorFillFrame(Frame* parent, int x, int y, int width, int height, unsigned frameFlags)
    : Frame(parent, x, y, width, height, frameFlags, 0), mColour{65535, 0, 0}, mSelected(false) {}

void ColorFillFrame::SetColor(const ColorSpec& colour, bool redraw) {
    mColour = colour;
    if (redraw) Redraw();
}

void ColorFillFrame::SetSelected(bool selected) {
    mSelected = selected;
    Redraw();
}

void ColorFillFrame::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr) return;
    context->SetForeColor(IsEnabled() ? mColour : kBlack);
    // Only the damaged area is filled when one is given; without one, the whole local bounds are
    // filled.
    context->FillRect(area != nullptr ? *area : GetLocalBounds());
    if (!mSelected || !IsEnabled()) return;
    const int w = GetSize().x;
    const int h = GetSize().y;
    // One alternation runs across both passes, so facing edges always show
    // opposite colours and the dashes continue round the corner.
    bool black = true;
    // Dashes start every 4 pixels, so the last one may run past the edge. With w = 10, dashes
    // start at 0, 4 and 8, and the flag flips three times. The left edge therefore begins white
    // and the right edge black.
    for (int x = 0; x < w; x += kDash) {
        Dash(context, black ? kBlack : kWhite, Point{x, 0}, Point{x + kDash, 0});
        Dash(context, black ? kWhite : kBlack, Point{x, h - 1}, Point{x + kDash, h - 1});
        black = !black;
    }
    // The vertical pass does not reset the flag, so its first colours depend on how many
    // horizontal dashes were drawn.
    for (int y = 0; y < h; y += kDash) {
        Dash(context, black ? kBlack : kWhite, Point{0, y}, Point{0, y + kDash});
        Dash(context, black ? kWhite : kBlack, Point{w - 1, y}, Point{w - 1, y + kDash});
        black = !black;
    }
}

}  // namespace HVWCanvas
