#pragma once
// A set of pixels made of boxes: the stand-in for a clip region.
// Kept as non-overlapping, non-empty boxes. Value type; not thread-safe.

#include <cstdint>
#include <vector>

#include "platform/raster/RasterTypes.h"

namespace Raster {

class Region {
public:
    Region() : mBoxes() {}
    explicit Region(const Box& box) : mBoxes() { SetRect(box); }

    void MakeEmpty() { mBoxes.clear(); }
    // The region becomes the box (nothing when the box is empty).
    void SetRect(const Box& box);
    // Set operations in place; other may be this region itself.
    void Union(const Region& other);
    void Subtract(const Region& other);
    void Intersect(const Region& other);

    bool IsEmpty() const { return mBoxes.empty(); }
    bool Contains(std::int32_t x, std::int32_t y) const;
    // The smallest box holding the whole region; empty for an empty region.
    Box GetExtent() const;
    const std::vector<Box>& GetBoxes() const { return mBoxes; }

private:
    std::vector<Box> mBoxes;
};

}  // namespace Raster
