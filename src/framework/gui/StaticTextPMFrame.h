#pragma once
// A text frame on a bitmap background; always offscreen-buffered, so the background and
// the text reach the window in one copy. The background is not owned. GUI thread only.

#include <cstdint>

#include "framework/gui/TextFrame.h"

class OGWorld;

class StaticTextPMFrame : public TextFrame {
public:
    StaticTextPMFrame(Frame* parent, int x, int y, int width, int height, int sourceX, int sourceY, OGWorld* background,
                      unsigned flags, int id);

    void SetBackground(OGWorld* background) { mBackground = background; }
    // The background pixel shown at the frame's local (0, 0).
    void SetSource(int sourceX, int sourceY) {
        mSourceX = sourceX;
        mSourceY = sourceY;
    }
    Point GetSource() const { return Point{mSourceX, mSourceY}; }
    void Draw(DrawContext* context, const Rect* area) override;

private:
    OGWorld* mBackground;
    std::int32_t mSourceX;
    std::int32_t mSourceY;
};
