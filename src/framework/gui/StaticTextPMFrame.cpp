/*
 * Draws a text frame over a rectangle copied from a background world that it does not own.
 */
#include "framework/gui/StaticTextPMFrame.h"

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"

// The offscreen flag is forced on whatever flags the caller passes.
StaticTextPMFrame::StaticTextPMFrame(Frame* parent, int x, int y, int width, int height, int sourceX, int sourceY,
                                     OGWorld* background, unsigned flags, int id)
    : TextFrame(parent, x, y, width, height, flags | Frame::kOffscreen, id),
      mBackground(background),
      mSourceX(sourceX),
      mSourceY(sourceY) {}

void StaticTextPMFrame::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr) return;
    if (mBackground != nullptr) {
        context->ResetColors();
        // The source is the frame's size placed at the source point: source (10, 5) with size
        // 40x20 copies (10, 5, 50, 25) to local (0, 0).
        const Rect source{mSourceX, mSourceY, mSourceX + GetSize().x, mSourceY + GetSize().y};
        context->CopyBits(mBackground, source, Point{0, 0}, true);
    }
    // Text is drawn after the copy so it lies on top; without a background only the text is drawn.
    TextFrame::Draw(context, area);
}
