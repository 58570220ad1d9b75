#pragma once
// Drawing into a Surface through a clip: the stand-in for a device context.
//
// Conventions (those of the GDI drawing the framework was written against):
// - boxes exclude their right and bottom edges: FillBox of (0, 0, 10, 10) paints 100 pixels;
// - DrawLine paints its start pixel and, when asked, its end pixel;
// - every primitive paints only inside the surface and the clip.
// The canvas does not own the surface. GUI thread only; not thread-safe.

#include <cstdint>
#include <optional>

#include "platform/raster/RasterTypes.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"

namespace Raster {

// How a copied pixel meets the pixel it lands on.
enum class RasterOp { Copy, Xor, And };

enum class LineEnd { Included, Excluded };

class Canvas {
public:
    explicit Canvas(Surface* surface = nullptr);

    // Drawing without a surface does nothing; reads answer nothing.
    void SetSurface(Surface* surface) { mSurface = surface; }
    Surface* GetSurface() const { return mSurface; }

    // Clip in surface coordinates; the clip is copied. Without a clip the whole surface.
    void SetClip(const Region& region);
    void SetClip(const Box& box);
    void ResetClip();
    bool HasClip() const { return mHasClip; }

    void PlotPixel(std::int32_t x, std::int32_t y, Pixel colour);
    void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Pixel colour, LineEnd end);
    void FillBox(const Box& box, Pixel colour);
    // One-pixel outline along the inside of the box.
    void FrameBox(const Box& box, Pixel colour);
    // The ellipse inscribed in the box (right and bottom excluded): interior in fill,
    // one-pixel outline in outline.
    void FillEllipse(const Box& box, Pixel fill, Pixel outline);
    void FrameEllipse(const Box& box, Pixel outline);

    // Copies width x height pixels from (sourceX, sourceY) of source to (x, y), combining
    // them with op. Parts outside the source or the destination are skipped. Source may be
    // this canvas's own surface, also overlapping (scrolling).
    void Blit(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Surface& source,
              std::int32_t sourceX, std::int32_t sourceY, RasterOp op);

    // The pixel at (x, y); nothing outside the surface. The clip does not apply to reads.
    std::optional<Pixel> ReadPixel(std::int32_t x, std::int32_t y) const;

    // Blends colour over the pixels at (x, y) by a coverage mask (0 keeps the pixel,
    // 255 replaces it); rows are pitch bytes apart.
    void BlendCoverage(std::int32_t x, std::int32_t y, const std::uint8_t* coverage, std::int32_t width,
                       std::int32_t height, std::int32_t pitch, Pixel colour);

private:
    // Calls f(box) for every part of area that lies inside the surface and the clip.
    template <class F>
    void ForEachClipBox(const Box& area, F&& f) const;
    void PaintEllipse(const Box& box, const Pixel* fill, Pixel outline);
    bool IsPaintable(std::int32_t x, std::int32_t y) const;

    Surface* mSurface;
    bool mHasClip;
    Region mClip;
};

}  // namespace Raster
