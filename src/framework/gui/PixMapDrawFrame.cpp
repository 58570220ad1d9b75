/*
 * Draws a window onto a shared pixmap: the requested area is clipped to the frame, shifted by the
 * source offset, and copied from the pixmap to the same local spot.
 */
#include "framework/gui/PixMapDrawFrame.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"
#include "framework/gui/FrameGeometry.h"
#include "framework/gui/OGWorld.h"

PixMapDrawFrame::PixMapDrawFrame(Frame* parent, int x, int y, int width, int height, int sourceX, int sourceY,
                                 OGWorld* pixmap, unsigned flags, int id)
    : Frame(parent, x, y, width, height, flags, id), mPixMap(pixmap), mSourceX(sourceX), mSourceY(sourceY) {}

void PixMapDrawFrame::SetPixMap(OGWorld* pixmap, int sourceX, int sourceY, bool redraw) {
    mPixMap = pixmap;
    mSourceX = sourceX;
    mSourceY = sourceY;
    if (redraw) Redraw();
}

void PixMapDrawFrame::Draw(DrawContext* context, const Rect* area) {
    if (mPixMap == nullptr || context == nullptr) return;
    const Rect whole = GetLocalBounds();
    const Rect wanted = area != nullptr ? *area : whole;
    // For example, a 50x20 frame with source (100,40) asked for (-5,10,60,30) clips to
    // (0,10,50,20) and copies source (100,50,150,60) to (0,10).
    const Rect clipped{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, whole.right),
                       std::min(wanted.bottom, whole.bottom)};
    if (FrameGeometry::RectIsEmpty(clipped)) return;
    const Rect source = FrameGeometry::OffsetRect(clipped, mSourceX, mSourceY);
    context->ResetColors();
    context->CopyBits(mPixMap, source, Point{clipped.left, clipped.top}, true);
}
