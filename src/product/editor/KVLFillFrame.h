#pragma once
// A filled rectangle with an edge line, in the field colours of picture 2000
// (pixels (200, 65) and (200, 75)). The edge is the frame's bounds moved in by
// the four insets; negative insets put it outside the frame, so only the fill
// shows.
//
// Threads: GUI thread only.

#include <cstdint>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"

class KVLFillFrame : public Frame {
public:
    KVLFillFrame(Frame* parent, int x, int y, int width, int height, int32_t insetLeft, int32_t insetTop,
                 int32_t insetRight, int32_t insetBottom);

    void Draw(DrawContext* context, const Rect* area) override;

private:
    PixMapRef mControls;
    HVWCanvas::ColorSpec mFillColour;
    HVWCanvas::ColorSpec mEdgeColour;
    int32_t mInsetLeft;
    int32_t mInsetTop;
    int32_t mInsetRight;
    int32_t mInsetBottom;
};
