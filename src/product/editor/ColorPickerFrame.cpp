/*
 * Shows one of two picture regions the size of the frame, the hover one only while the pointer is
 * over an enabled frame. While the button is held, each mouse event picks the colour from the
 * hover region and draws a two-tone marker at the point. It then broadcasts on the picker's own
 * message class. Tracking starts on mouse-down with the mouse captured and ends after the pick
 * made on release.
 */
#include "product/editor/ColorPickerFrame.h"

#include <algorithm>

#include "framework/core/MessagingServer.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"

namespace HVWCanvas {

namespace {

constexpr ColorSpec kBlack{0, 0, 0};
constexpr ColorSpec kWhite{65535, 65535, 65535};

}  // namespace

ColorPickerFrame::ColorPickerFrame(Frame* parent, int x, int y, int width, int height, OGWorld* picture,
                                   int hoverSourceX, int hoverSourceY, int normalSourceX, int normalSourceY)
    : Frame(parent, x, y, width, height, 0, 0),
      mPickMsgClass(nullptr),
      mHover(false),
      mTracking(false),
      mPicture(picture),
      mHoverSource{hoverSourceX, hoverSourceY},
      mNormalSource{normalSourceX, normalSourceY},
      mPickPoint{0, 0},
      mPicked(kBlack) {
    // Each picker registers its own record under the same code, so subscribers attached to this
    // record hear only this picker.
    mPickMsgClass = GetUIRoot()->GetMessagingServer()->RegisterMsgClass(kPickMsgClass);
}

ColorPickerFrame::~ColorPickerFrame() {
    if (mPickMsgClass != nullptr) {
        try {
            // The record is unregistered through its own server, so the destructor does not reach
            // the UI root while the tree is torn down.
            mPickMsgClass->server->UnregisterMsgClass(mPickMsgClass);
        } catch (...) {
            // A subscriber's failure must not stop the tear-down.
        }
    }
}

void ColorPickerFrame::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr || mPicture == nullptr) return;
    // A disabled frame always shows the normal region, even while hovered.
    const Point source = mHover && IsEnabled() ? mHoverSource : mNormalSource;
    const Point size = GetSize();
    context->ResetColors();
    // Copies a region of the frame's size from the chosen source to the frame's origin.
    context->CopyBits(mPicture, Rect{source.x, source.y, source.x + size.x, source.y + size.y}, Point{0, 0}, true);
    if (!mTracking) return;
    const Point p = mPickPoint;
    context->SetForeColor(kBlack);
    // The marker is a black 5 x 5 outline around a white 3 x 3 one. For a pick at (10, 10), the
    // black outline is {8, 8, 13, 13} and the white one {9, 9, 12, 12}.
    context->FrameRect(Rect{p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    context->SetForeColor(kWhite);
    context->FrameRect(Rect{p.x - 1, p.y - 1, p.x + 2, p.y + 2});
}

void ColorPickerFrame::PickAt(Point local) {
    mPickPoint = local;
    const Rect& bounds = GetLocalBounds();
    const auto w = static_cast<int16_t>(bounds.right - bounds.left);
    const auto h = static_cast<int16_t>(bounds.bottom - bounds.top);
    // The pick is clamped to the hover region, so a pointer dragged outside reads the nearest edge
    // pixel. With the source at x 100 and width 50, local x -5 reads 100 and local x 70 reads 149.
    const int sx = std::clamp(mHoverSource.x + local.x, mHoverSource.x, mHoverSource.x + std::max(w - 1, 0));
    const int sy = std::clamp(mHoverSource.y + local.y, mHoverSource.y, mHoverSource.y + std::max(h - 1, 0));
    if (mPicture != nullptr) mPicture->GetPixelColor(Point{sx, sy}, &mPicked);
    Redraw();
    // The colour is stored before the broadcast, so subscribers calling GetColor inside the
    // message see the new pick.
    MessagingServer::Broadcast(mPickMsgClass, kPicked, 0, 0);
}

void ColorPickerFrame::HandleMouse(int code, Point local) {
    switch (code) {
        case kMouseDown:
            // Tracking is set before the first pick so that its redraw already shows the marker.
            mTracking = true;
            // Capturing keeps the move and release events coming while the pointer is outside the
            // frame.
            CaptureMouse();
            PickAt(local);
            return;
        case kMouseMove:
            if (mTracking) PickAt(local);
            return;
        case kMouseUp:
            if (!mTracking) return;
            ReleaseMouse();
            // The release pick still draws the marker; it stays until the
            // next redraw.
            PickAt(local);
            mTracking = false;
            return;
        case kMouseEnter:
            mHover = true;
            Redraw();
            return;
        case kMouseLeave:
            mHover = false;
            Redraw();
            return;
        default: return;
    }
}

}  // namespace HVWCanvas
