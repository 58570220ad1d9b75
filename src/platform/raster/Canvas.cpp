/*
 * Paints primitives into a borrowed Surface, limiting every write to the surface bounds and, when
 * mHasClip is set, to the boxes of mClip. Area operations (fills, blits, coverage blends) go
 * through ForEachClipBox, which hands each visible rectangle to a row loop. Lines and ellipses go
 * pixel by pixel through PlotPixel, which checks IsPaintable. mHasClip tells "no clip" (the whole
 * surface) apart from a clip region, so a set but empty clip paints nothing.
 */
#include "platform/raster/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Raster {

namespace {

// Lines longer than this are first cut to the surface, so that absurd coordinates
// cannot keep the GUI thread stepping through billions of invisible pixels.
constexpr std::int64_t kLongLine = std::int64_t{1} << 20;

// Copy ignores the destination. Xor keeps only the low 24 bits of the result, so any bits above
// them come out zero. And is bitwise. The return after the switch covers values outside the three
// enumerators.
Pixel Combine(Pixel source, Pixel destination, RasterOp op) {
    switch (op) {
        case RasterOp::Copy: return source;
        case RasterOp::Xor: return (source ^ destination) & 0xFFFFFF;
        case RasterOp::And: return source & destination;
    }
    return source;
}

// A weighted average rounded to the nearest value: source 255 over destination 0 at alpha 128
// gives (32640 + 127) / 255 = 128.
std::uint8_t BlendChannel(std::uint32_t source, std::uint32_t destination, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((source * alpha + destination * (255 - alpha) + 127) / 255);
}

// Inclusive horizontal span of one ellipse row; empty when first > last.
struct Span {
    std::int32_t first;
    std::int32_t last;
    // The empty span {1, 0} contains no x.
    bool Has(std::int32_t x) const { return x >= first && x <= last; }
};

// Pixel (x, y) belongs to the ellipse inscribed in box when its centre lies inside.
// In doubled coordinates: X = 2x + 1 - (left + right), Y likewise, radii = width, height.
Span EllipseRow(const Box& box, std::int64_t y) {
    // Rows outside the box count as empty, so the ellipse's top and bottom rows see an empty
    // neighbour and become outline.
    if (y < box.top || y >= box.bottom) return Span{1, 0};
    const double rx = static_cast<double>(box.Width());
    const double ry = static_cast<double>(box.Height());
    const double sumX = static_cast<double>(std::int64_t{box.left} + box.right);
    const double Y = static_cast<double>(2 * y + 1 - (std::int64_t{box.top} + box.bottom));
    // A pixel centre is inside when (X/rx)² + (Y/ry)² ≤ 1, so |X| may reach rx·sqrt(limit). For
    // box (0, 0, 10, 6), row 0 has Y = -5, limit = 11/36 and halfWidth ≈ 5.53, which gives firstX
    // = ceil(1.74) = 2 and lastX = floor(7.26) = 7.
    const double limit = 1.0 - (Y * Y) / (ry * ry);
    if (limit < 0.0) return Span{1, 0};
    const double halfWidth = rx * std::sqrt(limit);
    const double firstX = std::ceil((sumX - halfWidth - 1.0) / 2.0);
    const double lastX = std::floor((sumX + halfWidth - 1.0) / 2.0);
    if (firstX > lastX) return Span{1, 0};
    return Span{static_cast<std::int32_t>(firstX), static_cast<std::int32_t>(lastX)};
}

}  // namespace

// Starts with no clip, so the whole surface paints.
Canvas::Canvas(Surface* surface) : mSurface(surface), mHasClip(false), mClip() {}

void Canvas::SetClip(const Region& region) {
    mClip = region;
    mHasClip = true;
}

void Canvas::SetClip(const Box& box) {
    mClip.SetRect(box);
    mHasClip = true;
}

// Emptying the region alone would make nothing paint. Clearing the flag restores the whole
// surface.
void Canvas::ResetClip() {
    mClip.MakeEmpty();
    mHasClip = false;
}

template <class F>
void Canvas::ForEachClipBox(const Box& area, F&& f) const {
    if (mSurface == nullptr) return;
    // Cutting to the surface first means every box passed to f is inside the surface, so callers
    // index rows without further checks. With a clip, f runs once for each clip box that meets the
    // area.
    const Box inSurface = area.Intersect(mSurface->GetBounds());
    if (inSurface.IsEmpty()) return;
    if (!mHasClip) {
        f(inSurface);
        return;
    }
    for (const Box& clip : mClip.GetBoxes()) {
        const Box part = inSurface.Intersect(clip);
        if (!part.IsEmpty()) f(part);
    }
}

bool Canvas::IsPaintable(std::int32_t x, std::int32_t y) const {
    if (mSurface == nullptr || !mSurface->GetBounds().Contains(x, y)) return false;
    // Bounds are tested first, so the clip is only asked about pixels that exist.
    return !mHasClip || mClip.Contains(x, y);
}

void Canvas::PlotPixel(std::int32_t x, std::int32_t y, Pixel colour) {
    if (IsPaintable(x, y)) mSurface->SetPixel(x, y, colour);
}

void Canvas::DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Pixel colour, LineEnd end) {
    if (mSurface == nullptr) return;
    std::int64_t ax = x0, ay = y0, bx = x1, by = y1;
    bool includeEnd = end == LineEnd::Included;
    const std::int64_t w = mSurface->GetWidth(), h = mSurface->GetHeight();
    // Both ends beyond one side of the surface: nothing can show.
    if ((ax < 0 && bx < 0) || (ay < 0 && by < 0) || (ax >= w && bx >= w) || (ay >= h && by >= h)) {
        return;
    }
    // For lines longer than 2^20 pixels, the segment is cut to the surface grown by 2 pixels on
    // each side (Liang–Barsky). t0 and t1 are the parameters of the kept piece, where 0 is the
    // start and 1 the end.
    if (std::max(std::llabs(bx - ax), std::llabs(by - ay)) > kLongLine) {
        // Cut the segment to the surface grown by a margin; the cut ends lie outside.
        const double margin = 2.0;
        double t0 = 0.0, t1 = 1.0;
        const double dx = static_cast<double>(bx - ax), dy = static_cast<double>(by - ay);
        // p is the step along the edge normal and q the distance to that edge. p == 0 means the
        // line runs parallel to the edge, and it is kept only if it lies on the inner side. A
        // false result means the kept piece is empty.
        auto cut = [&](double p, double q) {
            if (p == 0.0) return q >= 0.0;
            const double t = q / p;
            if (p < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        if (!cut(-dx, static_cast<double>(ax) + margin) ||
            !cut(dx, static_cast<double>(w) + margin - static_cast<double>(ax)) ||
            !cut(-dy, static_cast<double>(ay) + margin) ||
            !cut(dy, static_cast<double>(h) + margin - static_cast<double>(ay))) {
            return;
        }
        // The cut ends are rounded back to whole pixels. The 2-pixel margin keeps them outside the
        // surface after rounding.
        const std::int64_t nax = std::llround(static_cast<double>(ax) + t0 * dx);
        const std::int64_t nay = std::llround(static_cast<double>(ay) + t0 * dy);
        const std::int64_t nbx = std::llround(static_cast<double>(ax) + t1 * dx);
        const std::int64_t nby = std::llround(static_cast<double>(ay) + t1 * dy);
        // A cut end is not the line's real end, so the Excluded rule no longer applies to it.
        if (t1 < 1.0) includeEnd = true;
        ax = nax;
        ay = nay;
        bx = nbx;
        by = nby;
    }
    // This is Bresenham's line. dy is negated so that err = dx + dy weighs both axes, and each
    // step compares 2·err with dy and dx.
    const std::int64_t dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
    const std::int64_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    // A line wholly inside the surface and one clip box needs no check per pixel.
    const Box extent{static_cast<std::int32_t>(std::min(ax, bx)), static_cast<std::int32_t>(std::min(ay, by)),
                     static_cast<std::int32_t>(std::max(ax, bx) + 1), static_cast<std::int32_t>(std::max(ay, by) + 1)};
    const auto holds = [&extent](const Box& b) {
        return extent.left >= b.left && extent.top >= b.top && extent.right <= b.right && extent.bottom <= b.bottom;
    };
    // If the bounding box of the line fits inside the surface and inside at least one clip box,
    // every pixel of the line is paintable.
    const bool unchecked = holds(mSurface->GetBounds()) &&
                           (!mHasClip || std::any_of(mClip.GetBoxes().begin(), mClip.GetBoxes().end(), holds));
    std::int64_t err = dx + dy;
    std::int64_t x = ax, y = ay;
    // From (0, 0) to (3, 1): dx = 3, dy = -1, err = 2. The loop visits (0, 0), (1, 0), (2, 1) and
    // (3, 1); the last is painted only when the end is included. When both tests below pass, the
    // step is diagonal.
    for (;;) {
        const bool atEnd = x == bx && y == by;
        if (!atEnd || includeEnd) {
            // Otherwise the range is tested in 64 bits before the cast to 32 bits, because far-off
            // coordinates would wrap. PlotPixel then applies the clip.
            if (unchecked) {
                mSurface->SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
            } else if (x >= 0 && x < w && y >= 0 && y < h) {
                PlotPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
            }
        }
        if (atEnd) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::FillBox(const Box& box, Pixel colour) {
    ForEachClipBox(box, [this, colour](const Box& part) {
        for (std::int32_t y = part.top; y < part.bottom; ++y) {
            Pixel* row = mSurface->Row(y);
            std::fill(row + part.left, row + part.right, colour);
        }
    });
}

// The side strips leave out the top and bottom rows so no pixel is painted twice. For a box one
// pixel tall the side strips are empty.
void Canvas::FrameBox(const Box& box, Pixel colour) {
    if (box.IsEmpty()) return;
    FillBox(Box{box.left, box.top, box.right, box.top + 1}, colour);
    FillBox(Box{box.left, box.bottom - 1, box.right, box.bottom}, colour);
    FillBox(Box{box.left, box.top + 1, box.left + 1, box.bottom - 1}, colour);
    FillBox(Box{box.right - 1, box.top + 1, box.right, box.bottom - 1}, colour);
}

void Canvas::FillEllipse(const Box& box, Pixel fill, Pixel outline) { PaintEllipse(box, &fill, outline); }

void Canvas::FrameEllipse(const Box& box, Pixel outline) { PaintEllipse(box, nullptr, outline); }

// Each pixel is outline if it ends its own row's span, or if the row above or below does not
// contain it. Otherwise it is interior. FrameEllipse passes a null fill so interior pixels are
// left as they are.
void Canvas::PaintEllipse(const Box& box, const Pixel* fill, Pixel outline) {
    if (box.IsEmpty() || mSurface == nullptr) return;
    // Only the rows and columns that can show are visited.
    const Box visible = box.Intersect(mSurface->GetBounds());
    if (visible.IsEmpty()) return;
    for (std::int32_t y = visible.top; y < visible.bottom; ++y) {
        const Span above = EllipseRow(box, std::int64_t{y} - 1);
        const Span here = EllipseRow(box, y);
        const Span below = EllipseRow(box, std::int64_t{y} + 1);
        // Visiting is cut to the visible columns, but the edge test uses the uncut span, so the
        // surface border does not draw a false outline.
        const std::int32_t first = std::max(here.first, visible.left);
        const std::int32_t last = std::min(here.last, visible.right - 1);
        for (std::int32_t x = first; x <= last; ++x) {
            const bool edge = x == here.first || x == here.last || !above.Has(x) || !below.Has(x);
            if (edge)
                PlotPixel(x, y, outline);
            else if (fill != nullptr)
                PlotPixel(x, y, *fill);
        }
    }
}

void Canvas::Blit(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Surface& source,
                  std::int32_t sourceX, std::int32_t sourceY, RasterOp op) {
    if (mSurface == nullptr || width <= 0 || height <= 0) return;
    // Cut the source rectangle to the source surface and move the destination with it.
    const std::int64_t sx0 = std::max<std::int64_t>(sourceX, 0);
    const std::int64_t sy0 = std::max<std::int64_t>(sourceY, 0);
    const std::int64_t sx1 = std::min<std::int64_t>(std::int64_t{sourceX} + width, source.GetWidth());
    const std::int64_t sy1 = std::min<std::int64_t>(std::int64_t{sourceY} + height, source.GetHeight());
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const std::int64_t dx0 = std::int64_t{x} + (sx0 - sourceX);
    const std::int64_t dy0 = std::int64_t{y} + (sy0 - sourceY);
    const std::int64_t dx1 = dx0 + (sx1 - sx0), dy1 = dy0 + (sy1 - sy0);
    // Destination beyond what 32 bits hold cannot meet the surface.
    if (dx1 <= 0 || dy1 <= 0 || dx0 >= mSurface->GetWidth() || dy0 >= mSurface->GetHeight()) return;
    const Box dest{static_cast<std::int32_t>(std::max<std::int64_t>(dx0, -1)),
                   static_cast<std::int32_t>(std::max<std::int64_t>(dy0, -1)), static_cast<std::int32_t>(dx1),
                   static_cast<std::int32_t>(dy1)};
    const std::int64_t shiftX = sx0 - dx0, shiftY = sy0 - dy0;  // source = dest + shift

    const bool self = &source == mSurface;
    const std::size_t clipBoxes = mHasClip ? mClip.GetBoxes().size() : 1;
    // The in-place path needs Copy and at most one clip box. With several boxes, a later box could
    // read pixels an earlier box has already written.
    if (self && op == RasterOp::Copy && clipBoxes <= 1) {
        // One piece within one surface: rows in the order that reads each source row
        // before it is overwritten, each row moved as a whole.
        ForEachClipBox(dest, [&](const Box& part) {
            const std::size_t bytes = static_cast<std::size_t>(part.Width()) * sizeof(Pixel);
            // When the source lies at or below the destination, rows go top-down so each source
            // row is read before it is overwritten. Otherwise rows go bottom-up. memmove handles
            // overlap within a row.
            const bool upwards = shiftY >= 0;
            for (std::int32_t i = 0; i < part.Height(); ++i) {
                const std::int32_t row = upwards ? part.top + i : part.bottom - 1 - i;
                const Pixel* in = mSurface->Row(static_cast<std::int32_t>(row + shiftY));
                std::memmove(mSurface->Row(row) + part.left, in + (part.left + shiftX), bytes);
            }
        });
        return;
    }
    // Other copies within one surface read from a snapshot, so that overlapping and
    // clipped copies never read pixels they have already written.
    Surface snapshot;
    const Surface* from = &source;
    std::int64_t fromShiftX = shiftX, fromShiftY = shiftY;
    // Only the cut source rectangle is copied, so snapshot pixel (0, 0) is source pixel (sx0,
    // sy0). The shifts drop sx0 and sy0 to match.
    if (self) {
        snapshot = Surface(static_cast<std::int32_t>(sx1 - sx0), static_cast<std::int32_t>(sy1 - sy0));
        for (std::int64_t row = sy0; row < sy1; ++row) {
            std::memcpy(snapshot.Row(static_cast<std::int32_t>(row - sy0)),
                        source.Row(static_cast<std::int32_t>(row)) + sx0,
                        static_cast<std::size_t>(sx1 - sx0) * sizeof(Pixel));
        }
        from = &snapshot;
        fromShiftX = shiftX - sx0;
        fromShiftY = shiftY - sy0;
    }
    ForEachClipBox(dest, [&](const Box& part) {
        for (std::int32_t row = part.top; row < part.bottom; ++row) {
            const Pixel* in = from->Row(static_cast<std::int32_t>(row + fromShiftY));
            Pixel* out = mSurface->Row(row);
            if (op == RasterOp::Copy) {
                std::memcpy(out + part.left, in + (part.left + fromShiftX),
                            static_cast<std::size_t>(part.Width()) * sizeof(Pixel));
                continue;
            }
            // Xor and And must read the destination pixel before writing it, so they combine pixel
            // by pixel.
            for (std::int32_t col = part.left; col < part.right; ++col) {
                out[col] = Combine(in[col + fromShiftX], out[col], op);
            }
        }
    });
}

std::optional<Pixel> Canvas::ReadPixel(std::int32_t x, std::int32_t y) const {
    if (mSurface == nullptr || !mSurface->GetBounds().Contains(x, y)) return std::nullopt;
    return mSurface->GetPixel(x, y);
}

void Canvas::BlendCoverage(std::int32_t x, std::int32_t y, const std::uint8_t* coverage, std::int32_t width,
                           std::int32_t height, std::int32_t pitch, Pixel colour) {
    if (coverage == nullptr || width <= 0 || height <= 0) return;
    // The far edges are capped at INT32_MAX so that x + width cannot overflow the 32-bit box.
    const Box area{x, y, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + width, INT32_MAX)),
                   static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + height, INT32_MAX))};
    ForEachClipBox(area, [&](const Box& part) {
        for (std::int32_t row = part.top; row < part.bottom; ++row) {
            // Mask row (row - y) begins pitch bytes times that row into the mask, and column col
            // maps to mask byte col - x.
            const std::uint8_t* cov = coverage + static_cast<std::ptrdiff_t>(row - y) * pitch;
            Pixel* out = mSurface->Row(row);
            for (std::int32_t col = part.left; col < part.right; ++col) {
                const std::uint32_t a = cov[col - x];
                if (a == 0) continue;
                // Full coverage writes the colour directly. Partial coverage blends each channel.
                if (a == 255) {
                    out[col] = colour;
                    continue;
                }
                const Pixel d = out[col];
                out[col] =
                    MakePixel(BlendChannel(RedOf(colour), RedOf(d), a), BlendChannel(GreenOf(colour), GreenOf(d), a),
                              BlendChannel(BlueOf(colour), BlueOf(d), a));
            }
        }
    });
}

}  // namespace Raster
