/*
 * Shows the spectrogram colour-map chooser over a skin image and turns presses and drags in a
 * channel column into colour-map indices stored in the configuration. A press picks the column
 * with AreaAt, captures the mouse and fixes single-channel mode for the whole drag. Each press,
 * move and release then runs MoveStep, which maps y to a row and writes it. Draw places the white
 * markers from the stored indices, and the configuration's colour-map message triggers the redraw
 * after each write.
 */
#include "editions/spectrum_analyzer/KVLSpectrogramColorFrame.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"

namespace {

constexpr HVWCanvas::ColorSpec kWhite{65535, 65535, 65535};
// Pixel pitch of the colour rows: ColorIndexAt divides by it and GetMarkerRects multiplies by it,
// so the hit rows and the markers stay aligned.
constexpr int32_t kRowHeight = 7;

}  // namespace

KVLSpectrogramColorFrame::KVLSpectrogramColorFrame(Kavrel* core, KVLSpecConfig* config, Frame* parent, int x, int y,
                                                   int width, int height, OGWorld* skin)
    : PixMapDrawFrame(parent, x, y, width, height, 598, 33, skin, 0, 0),
      MessageSubscriber<KVLSpectrogramColorFrame>(static_cast<PluginServices*>(core)),
      mConfig(config),
      mCore(core),
      mSkin(skin),
      mAreas{Rect{6, 6, 56, 118}, Rect{6, 136, 56, 248}},
      mTrackedArea(-1),
      mSingleChannel(false) {
    Subscribe(config->GetMsgClass(SpecConfigMsg::kClass), 0, &KVLSpectrogramColorFrame::OnConfigMessage);
}

bool KVLSpectrogramColorFrame::IsMono() const { return mCore != nullptr && mCore->IsMonoConfiguration(); }

void KVLSpectrogramColorFrame::OnConfigMessage(int32_t code) {
    if (code == SpecConfigMsg::kColorMap) Redraw();
}

int32_t KVLSpectrogramColorFrame::AreaAt(int32_t x, int32_t y) const {
    // Strict comparisons below mean a point on a column's border lies outside it. In mono only
    // area 0 is tested, so the hidden second column cannot be pressed.
    const size_t used = IsMono() ? 1 : mAreas.size();
    for (size_t i = 0; i < used; ++i) {
        const Rect& r = mAreas[i];
        if (r.left < x && x < r.right && r.top < y && y < r.bottom) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t KVLSpectrogramColorFrame::ColorIndexAt(int32_t area, int32_t, int32_t y) const {
    const Rect& r = mAreas[static_cast<size_t>(area == 1 ? 1 : 0)];
    // Example: area 0 has top 6, so y = 29 gives (29 - 6) / 7 = 3. Dragging down to y = 200 gives
    // 27, which is clamped to row 15; above the column the result clamps to 0.
    return std::clamp((y - r.top) / kRowHeight, 0, 15);
}

void KVLSpectrogramColorFrame::GetMarkerRects(int32_t area, Rect& left, Rect& right) const {
    const Rect& r = mAreas[static_cast<size_t>(area == 1 ? 1 : 0)];
    // The marker row follows the channel's stored index. Each marker is 2 columns wide and 6 rows
    // tall, just outside the column; for area 0 the left one spans x 3 to 5.
    const int32_t y = r.top + kRowHeight * mConfig->GetSpectrogramChannelColor(area);
    left = Rect{r.left - 3, y, r.left - 1, y + 6};
    right = Rect{r.right + 1, y, r.right + 3, y + 6};
}

void KVLSpectrogramColorFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    if (context == nullptr) return;
    Rect left, right;
    context->SetForeColor(kWhite);
    GetMarkerRects(0, left, right);
    context->FrameRect(left);
    context->FrameRect(right);
    // In mono the second column is painted over with a colour sampled from the skin (black without
    // a skin), and its markers are never drawn.
    if (IsMono()) {
        HVWCanvas::ColorSpec cover{0, 0, 0};
        if (mSkin != nullptr) mSkin->GetPixelColor(Point{546, 328}, &cover);
        context->SetForeColor(cover);
        context->FillRect(Rect{5, 120, 59, 267});
        return;
    }
    GetMarkerRects(1, left, right);
    context->FrameRect(left);
    context->FrameRect(right);
}

void KVLSpectrogramColorFrame::MoveStep(int32_t x, int32_t y) {
    if (mTrackedArea < 0) return;
    const int32_t index = ColorIndexAt(mTrackedArea, x, y);
    mConfig->SetSpectrogramChannelColor(mTrackedArea, index, true);
    // Without single-channel mode the other channel (1 - area) gets the same index, so both maps
    // move together.
    if (!mSingleChannel) mConfig->SetSpectrogramChannelColor(1 - mTrackedArea, index, true);
}

void KVLSpectrogramColorFrame::HandleMouse(int code, Point local) {
    switch (code) {
        case kMouseDown: {
            const int32_t a = AreaAt(local.x, local.y);
            if (a < 0) return;
            CaptureMouse();
            mTrackedArea = a;
            // Shift is read only at the press; changing it mid-drag does not change which channels
            // follow.
            mSingleChannel = IsMono() || (GetUIRoot() != nullptr && GetUIRoot()->IsShiftDown());
            MoveStep(local.x, local.y);
            return;
        }
        case kMouseMove: MoveStep(local.x, local.y); return;
        case kMouseUp:
            if (mTrackedArea < 0) return;
            // Capture is released and tracking cleared even when the final write throws, and only
            // then does the exception go on.
            try {
                MoveStep(local.x, local.y);
            } catch (...) {
                ReleaseMouse();
                mTrackedArea = -1;
                throw;
            }
            ReleaseMouse();
            mTrackedArea = -1;
            return;
        default: return;
    }
}
