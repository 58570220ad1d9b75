#pragma once
// Something drawn over a frame after its content (the parameter highlight marks).
//
// The frame owns an attached overlay and deletes it when the frame is destroyed;
// Frame::SetOverlay and Frame::RemoveOverlay hand a detached overlay back to the caller,
// who then owns it. The destructor is virtual, so an overlay with members of its own is
// destroyed completely through the frame's pointer. GUI thread only.

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Rect.h"

class DrawContext;
class Frame;

class FrameOverlay {
public:
    FrameOverlay() = default;
    FrameOverlay(const FrameOverlay&) = delete;
    FrameOverlay& operator=(const FrameOverlay&) = delete;
    virtual ~FrameOverlay() = default;

    // area in the frame's local coordinates; the context's origin is the frame's corner.
    virtual void Draw(Frame* frame, DrawContext* context, const Rect* area) = 0;
    virtual void GetColor(HVWCanvas::ColorSpec& out) = 0;
};
