#pragma once
// A slider drawn from a picture: a frame-sized background image and a knob
// image that moves along a track. The integer value maps linearly onto the
// knob's position; the slider is horizontal when wider than high (minimum at
// the left) and vertical otherwise (minimum at the bottom). A press outside
// the knob makes the value jump to the pointer; a press on the knob grabs it
// where it was hit, so dragging keeps the pointer-to-knob distance.
//
// Threads: GUI thread only.
// Ownership: the picture is not owned (the creator holds it through a
// PixMapRef); the slider is a frame of the tree.

#include <cstdint>

#include "framework/controls/GraphicControl.h"
#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

class OGWorld;

class PixMapSlider : public GraphicControl {
public:
    // track null: the whole frame (0, 0, width, height).
    PixMapSlider(Frame* parent, int x, int y, int width, int height, int backgroundX, int backgroundY, OGWorld* picture,
                 int knobX, int knobY, int knobWidth, int knobHeight, const Rect* track, unsigned frameFlags,
                 int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t id, CentralController* controller);

    void Draw(DrawContext* context, const Rect* area) override;
    void TrackPress(int32_t code, Point local, bool inside) override;

    virtual void DrawBackground(DrawContext* context);
    virtual void DrawKnob(DrawContext* context);
    // Knob position (left or top edge, as PointToPosition gives it) -> value.
    virtual int32_t PositionToValue(int32_t position) const;
    // Value -> the knob's right edge (horizontal) or top edge (vertical).
    virtual int32_t ValueToPosition(int32_t value) const;
    // Maps a value before it is shown; identity here.
    virtual int32_t MapValue(int32_t value) const { return value; }
    // The knob edge position that centres the knob on the point.
    virtual int32_t PointToPosition(Point local) const;

    // The knob's rectangle for the current value, frame-local.
    Rect KnobRect() const;
    bool IsVertical() const { return mVertical; }
    int32_t GetGrabOffset() const { return mGrabOffset; }
    // (-1, -1): no image of its own; the normal knob is drawn when disabled.
    void SetDisabledKnobSource(Point source) { mDisabledKnobSource = source; }

private:
    OGWorld* mPicture;
    Point mBackgroundSource;
    Point mKnobSource;
    Point mDisabledKnobSource;
    int32_t mKnobWidth;
    int32_t mKnobHeight;
    Rect mTrack;
    bool mVertical;
    int32_t mGrabOffset;
};
