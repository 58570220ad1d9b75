/*
 * Drawing helpers shared by the picture painters: colour mixing, gradients, button faces, wells,
 * arrows, text and lamps. They keep no state, and the drawing ones paint straight into the given
 * canvas, mostly through Mix and box fills.
 */
#include "framework/pictures/PictureStyle.h"

#include <algorithm>

#include "platform/text/RasterFont.h"

namespace Pictures {

Pixel Mix(Pixel a, Pixel b, int amount) {
    // Each channel moves amount/255 of the way from a to b, so 0 gives a and 255 gives b; red 0x40
    // toward 0xC0 at 64 gives 64 + 128*64/255 = 96.
    auto channel = [amount](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * amount / 255); };
    return Raster::MakePixel(channel(Raster::RedOf(a), Raster::RedOf(b)),
                             channel(Raster::GreenOf(a), Raster::GreenOf(b)),
                             channel(Raster::BlueOf(a), Raster::BlueOf(b)));
}

void FillGradient(Canvas& canvas, const Box& box, Pixel top, Pixel bottom) {
    const int h = box.Height();
    for (int y = box.top; y < box.bottom; ++y) {
        // Amounts run from 0 on the first row to 255 on the last, so an 18-row box gives row 9 the
        // amount 9*255/17 = 135; a single row stays top.
        const int amount = h > 1 ? (y - box.top) * 255 / (h - 1) : 0;
        canvas.FillBox(Box{box.left, y, box.right, y + 1}, Mix(top, bottom, amount));
    }
}

void Bevel(Canvas& canvas, const Box& box, Pixel light, Pixel dark) {
    canvas.FillBox(Box{box.left, box.top, box.right, box.top + 1}, light);
    canvas.FillBox(Box{box.left, box.top, box.left + 1, box.bottom}, light);
    // The dark edges are filled last, so the top-right and bottom-left corners come out dark.
    canvas.FillBox(Box{box.left, box.bottom - 1, box.right, box.bottom}, dark);
    canvas.FillBox(Box{box.right - 1, box.top, box.right, box.bottom}, dark);
}

void ButtonFace(Canvas& canvas, const Box& box, bool pressed) {
    const Box inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    if (pressed) {
        FillGradient(canvas, inner, Colour::kPressedTop, Colour::kPressedBottom);
        canvas.FillBox(Box{inner.left, inner.top, inner.right, inner.top + 1}, 0x1C1E21);
    } else {
        FillGradient(canvas, inner, Colour::kFaceTop, Colour::kFaceBottom);
        canvas.FillBox(Box{inner.left, inner.top, inner.right, inner.top + 1}, 0x6A7079);
    }
    // The frame goes on after the face, so the gradient and highlight sit one pixel in on every
    // side.
    canvas.FrameBox(box, Colour::kPanelEdge);
}

void Well(Canvas& canvas, const Box& box, Pixel fill, Pixel edge) {
    canvas.FillBox(box, fill);
    canvas.FrameBox(box, edge);
    // A darker line just inside the top edge makes the well look sunken.
    canvas.FillBox(Box{box.left + 1, box.top + 1, box.right - 1, box.top + 2}, Mix(fill, 0x000000, 90));
}

void Arrow(Canvas& canvas, const Box& box, bool pointsRight, Pixel colour) {
    // Height 7, width 4: rows shrink toward the tip.
    const int cy = box.top + (box.Height() - 1) / 2;
    const int cx = box.left + (box.Width() - 4) / 2;
    // Column i spans 2*(3-i)+1 rows, giving heights 7, 5, 3 and 1 toward the tip; an 11-high box
    // centres them on row top + 5.
    for (int i = 0; i < 4; ++i) {
        const int x = pointsRight ? cx + i : cx + 3 - i;
        const int half = 3 - i;
        canvas.FillBox(Box{x, cy - half, x + 1, cy + half + 1}, colour);
    }
}

void ArrowVertical(Canvas& canvas, int x, int y, int h, bool pointsUp, Pixel colour) {
    // Row i is 2*i+1 wide around x, so h 2 gives rows of 1, 3 and 5; the tip stays at y.
    for (int i = 0; i <= h; ++i) {
        const int row = pointsUp ? y + i : y - i;
        canvas.FillBox(Box{x - i, row, x + i + 1, row + 1}, colour);
    }
}

int TextAt(Canvas& canvas, int x, int baseline, std::string_view text, Pixel colour, int pixelSize) {
    Text::RasterFont font(pixelSize);
    return font.DrawText(canvas, x, baseline, text, colour);
}

void CentredText(Canvas& canvas, const Box& box, std::string_view text, Pixel colour, bool small) {
    Text::RasterFont font(small ? Text::kSmallFontPixels : Text::kNormalFontPixels);
    const int w = font.MeasureWidth(text);
    const int x = box.left + (box.Width() - w) / 2;
    const int baseline = box.top + (box.Height() + font.GetAscent() - font.GetDescent()) / 2;
    font.DrawText(canvas, x, baseline, text, colour);
}

void Lamp(Canvas& canvas, const Box& box, Pixel colour, bool lit) {
    const Pixel body = lit ? colour : Mix(colour, 0x000000, 170);
    canvas.FillEllipse(box, body, Colour::kWellEdge);
    if (lit) {
        // The highlight is a square of side Width/4 (at least 1), inset by that much: a 12-wide
        // lamp gets a 3 x 3 spot at (left+3, top+3).
        const int w = std::max(1, box.Width() / 4);
        canvas.FillBox(Box{box.left + w, box.top + w, box.left + 2 * w, box.top + 2 * w}, Mix(colour, 0xFFFFFF, 150));
    }
}

}  // namespace Pictures
