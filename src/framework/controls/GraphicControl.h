#pragma once
// A frame that is also a control: a press presses it (0x20001), dragging in
// and out shows and hides the pressed look (0x20003 per move), the release
// (0x20002) may change its value through TrackPress. Presses made with a
// modifier are ignored unless that modifier is accepted; with "reset on
// shift-click" a Shift-press resets the value to its default.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree (deleted with its parent); its message
// class, registered under its id, lives as long as it does.
#include <cstdint>

#include "framework/controls/GenericControl.h"
#include "framework/gui/Frame.h"

class GraphicControl : public Frame, public GenericControl {
public:
    GraphicControl(Frame* parent, int x, int y, int w, int h, unsigned frameFlags, int32_t minimum, int32_t maximum,
                   int32_t defaultValue, int32_t id, CentralController* controller);

    void HandleMouse(int code, Point local) override;
    virtual void SetPressed(bool pressed, bool redraw);
    // code 0 press, 1 drag, 2 release; empty here.
    virtual void TrackPress(int32_t code, Point local, bool inside) {}

    // GenericControl::SetValue, then a redraw of the whole frame.
    void SetValue(int32_t value) override;
    // GenericControl::SetRange; a one-value range disables the frame.
    void SetRange(int32_t minimum, int32_t maximum) override;

    void SetTrackingFlag(bool resetOnShiftClick);
    void SetTrackingFlags(bool acceptControlShift, bool acceptControl, bool acceptAlt, bool acceptShift);

    // The control's own message class (the frame has another).
    MsgClassRecord* GetControlMsgClass() const { return GenericControl::GetMsgClass(); }
    bool IsPressed() const { return mPressed; }
    bool IsTracking() const { return mTracking; }

protected:
    bool mPressed;
    bool mTracking;
    bool mPressedInside;
    bool mResetOnShiftClick;
    bool mAcceptControlShift;
    bool mAcceptControl;
    bool mAcceptAlt;
    bool mAcceptShift;

private:
    bool IsInsideLocal(Point local) const;
};
