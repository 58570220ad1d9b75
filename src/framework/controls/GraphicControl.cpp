/*
 * Turns mouse events on a frame into control messages and value changes. A press passes a modifier
 * filter and the enabled check, publishes kPressed, captures the mouse and starts tracking. Each
 * move toggles the pressed look as the pointer crosses the bounds and publishes kDragged. The
 * release ends tracking, hands the final position to TrackPress, frees the mouse and publishes
 * kReleased. Subclasses change the value in TrackPress.
 */
#include "framework/controls/GraphicControl.h"

#include "framework/core/MessagingServer.h"
#include "framework/gui/PluginUIRoot.h"

// The same id names both the frame and the control's message class.
GraphicControl::GraphicControl(Frame* parent, int x, int y, int w, int h, unsigned frameFlags, int32_t minimum,
                               int32_t maximum, int32_t defaultValue, int32_t id, CentralController* controller)
    : Frame(parent, x, y, w, h, frameFlags, id),
      GenericControl(parent->GetUIRoot()->GetServicesOfCore(), minimum, maximum, defaultValue, id, controller),
      mPressed(false),
      mTracking(false),
      mPressedInside(false),
      mResetOnShiftClick(false),
      mAcceptControlShift(false),
      mAcceptControl(false),
      mAcceptAlt(false),
      mAcceptShift(false) {
    Frame::SetEnabled(true);
}

// The redraw runs even when the base returns early on an unchanged value.
void GraphicControl::SetValue(int32_t value) {
    GenericControl::SetValue(value);
    Redraw();
}

void GraphicControl::SetRange(int32_t minimum, int32_t maximum) {
    GenericControl::SetRange(minimum, maximum);
    // A one-value range disables the frame; any wider range re-enables it.
    if (minimum == maximum) {
        SetEnabled(false);
    } else if (!IsEnabled()) {
        SetEnabled(true);
    }
}

void GraphicControl::SetPressed(bool pressed, bool redraw) {
    mPressed = pressed;
    if (redraw) Redraw();
}

void GraphicControl::SetTrackingFlag(bool resetOnShiftClick) {
    mResetOnShiftClick = resetOnShiftClick;
    // Shift-presses must be accepted, or the filter in HandleMouse would drop them before the
    // reset check.
    if (resetOnShiftClick && !mAcceptShift) mAcceptShift = true;
}

void GraphicControl::SetTrackingFlags(bool acceptControlShift, bool acceptControl, bool acceptAlt, bool acceptShift) {
    mAcceptControlShift = acceptControlShift;
    mAcceptControl = acceptControl;
    mAcceptAlt = acceptAlt;
    mAcceptShift = acceptShift;
}

bool GraphicControl::IsInsideLocal(Point local) const {
    const Rect& r = GetLocalBounds();
    // Strict comparisons: a point on the edge counts as outside.
    return r.left < local.x && local.x < r.right && r.top < local.y && local.y < r.bottom;
}

void GraphicControl::HandleMouse(int code, Point local) {
    PluginUIRoot* root = GetUIRoot();
    switch (code) {
        case kMouseDown: {
            const bool shift = root->IsShiftDown();
            // Only the first matching modifier decides. Example: a Ctrl+Shift press is ignored
            // when mAcceptControlShift is false, even if mAcceptControl is true.
            if (root->IsControlShiftDown()
                    ? !mAcceptControlShift
                    : (root->IsControlDown() ? !mAcceptControl
                                             : (root->IsAltDown() ? !mAcceptAlt : (shift && !mAcceptShift)))) {
                return;
            }
            // Checked before the enabled test.
            if (mResetOnShiftClick && shift) {
                ResetToDefault();
                return;
            }
            if (!IsEnabled()) return;
            GenericControl::Publish(ControlMsg::kPressed);
            if (!IsEnabled()) return;  // a listener disabled it
            SetPressed(true, true);
            CaptureMouse();
            TrackPress(0, local, true);
            mTracking = true;
            mPressedInside = true;
            return;
        }
        case kMouseMove: {
            if (!mTracking) return;
            const bool inside = IsInsideLocal(local);
            // The pressed look changes only when the pointer crosses the bounds; kDragged is sent
            // for every move, inside or not.
            if (inside != mPressedInside) {
                SetPressed(inside, true);
                mPressedInside = inside;
            }
            TrackPress(1, local, inside);
            GenericControl::Publish(ControlMsg::kDragged);
            return;
        }
        case kMouseUp: {
            if (mTracking) {
                try {
                    // No redraw here; the Redraw after the block covers it.
                    SetPressed(false, false);
                    const bool inside = IsInsideLocal(local);
                    TrackPress(2, local, inside);
                    ReleaseMouse();
                    GenericControl::Publish(ControlMsg::kReleased);
                } catch (...) {
                    // The release must not leave the mouse captured; the
                    // redraw below still happens.
                    ReleaseMouse();
                }
                mTracking = false;
            }
            Redraw();
            return;
        }
        default: return;
    }
}
