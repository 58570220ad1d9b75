#pragma once
// A colour swatch: fills its rectangle with one colour and, while selected,
// draws a dashed black-and-white marquee along its edges. A disabled swatch
// is solid black without a marquee. It does not react to the mouse itself;
// an owner that wants clicks subscribes to the frame's mouse messages.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree.

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

namespace HVWCanvas {

class ColorFillFrame : public Frame {
public:
    ColorFillFrame(Frame* parent, int x, int y, int width, int height, unsigned frameFlags);

    void Draw(DrawContext* context, const Rect* area) override;

    // redraw false: the screen shows the new colour at the next redraw.
    void SetColor(const ColorSpec& colour, bool redraw);
    const ColorSpec& GetColor() const { return mColour; }
    // Always redraws, also when the flag does not change.
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }

private:
    ColorSpec mColour;
    bool mSelected;
};

}  // namespace HVWCanvas
