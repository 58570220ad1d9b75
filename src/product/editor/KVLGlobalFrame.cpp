/*
 * Builds the fixed-height bottom strip with two logo buttons drawn from the control picture.
 * Either button, when pressed, asks the UI root to show the about box. Drawing fills the strip
 * with the panel colour and outlines it, hiding the top line unless asked for.
 */
#include "product/editor/KVLGlobalFrame.h"

#include "framework/controls/PixMapButton.h"
#include "framework/gui/DrawContext.h"
#include "framework/pictures/CommonPictures.h"
#include "product/alarms/AlarmSkin.h"
#include "product/core/Kavrel.h"

KVLGlobalFrame::KVLGlobalFrame(Kavrel* core, Frame* parent, int x, int y, int width, bool drawTopEdge)
    : Frame(parent, x, y, width, GetFrameHeight(), 0, 0),
      ControlContainer(static_cast<PluginServices*>(core), this),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mCore(core),
      mDrawTopEdge(drawTopEdge),
      mFillColour(AlarmSkin::PixelColour(mControls.GetWorld(), 6, 325)),
      mEdgeColour(AlarmSkin::PixelColour(mControls.GetWorld(), 0, 322)),
      mMakerLogo(nullptr),
      mProductLogo(nullptr) {
    OGWorld* controls = mControls.GetWorld();
    mMakerLogo =
        new ActionButton(this, Point{6, 6}, Point{115, 27}, Point{0, 0}, Point{5, 356}, controls, 0, 0, nullptr);
    // The control ids 0 and 1 are the ones OnControlValueChanged treats as logo presses.
    AddControl(mMakerLogo, 0, false);
    // The product logo is right-aligned. With width 300 it starts at x 186 and, being 113 wide,
    // ends at the last column, 298.
    mProductLogo = new ActionButton(this, Point{width - 114, 7}, Point{113, 24}, Point{0, 0}, Point{285, 358}, controls,
                                    0, 0, nullptr);
    AddControl(mProductLogo, 1, false);
}

// The controls are removed from the container before the frame and its children are destroyed.
KVLGlobalFrame::~KVLGlobalFrame() { RemoveAllControls(); }

void KVLGlobalFrame::OnControlValueChanged(int32_t id, int32_t, GenericControl*) {
    if (id == 0 || id == 1) {
        GetUIRoot()->ShowAboutFrame();
    }
}

void KVLGlobalFrame::Draw(DrawContext* context, const Rect*) {
    if (context == nullptr) {
        return;
    }
    Rect bounds = GetLocalBounds();
    context->SetForeColor(mFillColour);
    context->FillRect(bounds);
    if (!mDrawTopEdge) {
        // The top line falls outside: only the left, right and bottom lines show.
        bounds.top -= 1;
    }
    context->SetForeColor(mEdgeColour);
    context->FrameRect(bounds);
}
