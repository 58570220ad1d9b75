/*
 * Fills its area with a field colour and outlines the inset rectangle in an edge colour. Both
 * colours are read once, at construction, from fixed pixels of the control picture.
 */
#include "product/editor/KVLFillFrame.h"

#include "framework/gui/DrawContext.h"
#include "framework/pictures/CommonPictures.h"
#include "product/alarms/AlarmSkin.h"

KVLFillFrame::KVLFillFrame(Frame* parent, int x, int y, int width, int height, int32_t insetLeft, int32_t insetTop,
                           int32_t insetRight, int32_t insetBottom)
    : Frame(parent, x, y, width, height, 0, 0),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mFillColour(AlarmSkin::PixelColour(mControls.GetWorld(), 200, 65)),
      mEdgeColour(AlarmSkin::PixelColour(mControls.GetWorld(), 200, 75)),
      mInsetLeft(insetLeft),
      mInsetTop(insetTop),
      mInsetRight(insetRight),
      mInsetBottom(insetBottom) {}

void KVLFillFrame::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr) {
        return;
    }
    const Rect bounds = GetLocalBounds();
    context->SetForeColor(mFillColour);
    // With a damaged area, only that area is refilled, but the edge is always drawn from the full
    // bounds.
    context->FillRect(area != nullptr ? *area : bounds);
    context->SetForeColor(mEdgeColour);
    // Example: bounds {0, 0, 100, 40} with all insets 2 give an edge at {2, 2, 98, 38}.
    context->FrameRect(Rect{bounds.left + mInsetLeft, bounds.top + mInsetTop, bounds.right - mInsetRight,
                            bounds.bottom - mInsetBottom});
}
