#pragma once
// A colour field copied from a picture (normally a region of the panel's
// skin: one image while the pointer is over it, another otherwise). While the
// mouse button is held on it, it reads the colour under the pointer from the
// hover image (clamped to the field when the pointer leaves it), marks the
// spot, and announces 'pPck' on its own message class 'clrP'; subscribers
// fetch the colour with GetColor.
//
// Every picker registers a class record of its own under 'clrP' at the
// instance's messaging server: owners subscribe to the record
// (GetPickMsgClass), so two pickers never hear each other.
//
// Threads: GUI thread only; 'pPck' runs its subscribers inside the mouse
// handling.
// Ownership: the picture is not owned (the panel keeps its skin for the
// lifetime of its frames); the class record is unregistered by the
// destructor (subscribers first hear the class-removed code).

#include <cstdint>

#include "framework/core/FourCharCode.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

class OGWorld;
struct MsgClassRecord;

namespace HVWCanvas {

class ColorPickerFrame : public Frame {
public:
    static constexpr int32_t kPickMsgClass = FourCharCode("clrP");
    static constexpr int32_t kPicked = FourCharCode("pPck");

    ColorPickerFrame(Frame* parent, int x, int y, int width, int height, OGWorld* picture, int hoverSourceX,
                     int hoverSourceY, int normalSourceX, int normalSourceY);
    ~ColorPickerFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    MsgClassRecord* GetPickMsgClass() const { return mPickMsgClass; }
    // Black until the first pick.
    void GetColor(ColorSpec& out) const { out = mPicked; }
    bool IsTracking() const { return mTracking; }
    bool IsHover() const { return mHover; }
    Point GetPickPoint() const { return mPickPoint; }

private:
    void PickAt(Point local);

    MsgClassRecord* mPickMsgClass;
    bool mHover;
    bool mTracking;
    OGWorld* mPicture;
    Point mHoverSource;
    Point mNormalSource;
    Point mPickPoint;
    ColorSpec mPicked;
};

}  // namespace HVWCanvas
