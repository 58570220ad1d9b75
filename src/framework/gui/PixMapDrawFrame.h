#pragma once
// A frame that shows part of a bitmap skin: the pixmap pixel at (source x, source y)
// appears at the frame's local (0, 0).
//
// The pixmap is not owned (normally a PixMapRef's world held by the frame's owner); a
// frame without one draws nothing. GUI thread only.

#include <cstdint>

#include "framework/gui/Frame.h"

class OGWorld;

class PixMapDrawFrame : public Frame {
public:
    PixMapDrawFrame(Frame* parent, int x, int y, int width, int height, int sourceX, int sourceY, OGWorld* pixmap,
                    unsigned flags, int id);

    void SetPixMap(OGWorld* pixmap, int sourceX, int sourceY, bool redraw);
    OGWorld* GetPixMap() const { return mPixMap; }
    Point GetSource() const { return Point{mSourceX, mSourceY}; }

    // Copies only the part of the area that lies inside the frame.
    void Draw(DrawContext* context, const Rect* area) override;

private:
    OGWorld* mPixMap;
    std::int32_t mSourceX;
    std::int32_t mSourceY;
};
