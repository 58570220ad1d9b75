#pragma once
// An offscreen world: a WinContext over a surface of its own. Buffered frames draw into
// one before it is copied to the window, and every skin picture that frames draw from is
// held in one (made from the picture's resource id).
//
// Owns its surface. GUI thread only.

#include <cstdint>

#include "framework/gui/WinContext.h"
#include "platform/raster/Surface.h"

class OGWorld : public WinContext {
public:
    // A black surface of the bounds' width and height (16-bit). AppFrame::ResAlloc when the
    // size is negative or the surface cannot be made.
    explicit OGWorld(const Rect& bounds);
    // A copy of the picture registered under the id; bounds (0, 0, width, height).
    // AppFrame::ResAlloc when no picture has the id or it cannot be painted.
    explicit OGWorld(std::uint16_t resourceId);
    ~OGWorld() override;

    Rect* GetBounds(Rect* out) override;
    // Same 16-bit width and height as the bounds: nothing, not even the bounds change.
    // Otherwise bounds = r and a new black surface of that size. AppFrame::ResAlloc (and no
    // change) when it cannot be made.
    void SetSize(const Rect& r);

    const Raster::Surface& GetSurface() const { return mBitmap; }

private:
    Raster::Surface mBitmap;
    Raster::Canvas mCanvas;
    Rect mBounds;
};
