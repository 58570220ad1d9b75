/*
 * Stores a region as a list of disjoint, non-empty boxes and does set operations by box
 * arithmetic. Union and Subtract share Difference, which cuts one box list by another, and
 * Intersect pairs every box of one region with every box of the other. Because each operation
 * keeps the boxes disjoint, Contains can stop at the first box that holds the point.
 */
#include "platform/raster/Region.h"

#include <algorithm>

namespace Raster {

namespace {

// Appends the parts of a that lie outside b (at most four boxes).
void AppendDifference(const Box& a, const Box& b, std::vector<Box>& out) {
    // The top and bottom strips take a's full width and the side strips only the rows of common,
    // so the pieces never overlap; for a = {0,0,10,10} and b = {3,3,6,6} they are {0,0,10,3},
    // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    const Box common = a.Intersect(b);
    if (common.IsEmpty()) {
        out.push_back(a);
        return;
    }
    if (a.top < common.top) out.push_back(Box{a.left, a.top, a.right, common.top});
    if (common.bottom < a.bottom) out.push_back(Box{a.left, common.bottom, a.right, a.bottom});
    if (a.left < common.left) out.push_back(Box{a.left, common.top, common.left, common.bottom});
    if (common.right < a.right) out.push_back(Box{common.right, common.top, a.right, common.bottom});
}

// The boxes of pieces minus every box of cut.
std::vector<Box> Difference(std::vector<Box> pieces, const std::vector<Box>& cut) {
    std::vector<Box> next;
    // Each cut box is taken from every remaining piece in turn; once nothing is left, the later
    // cut boxes are skipped, and an empty cut returns pieces unchanged.
    for (const Box& c : cut) {
        next.clear();
        for (const Box& p : pieces) AppendDifference(p, c, next);
        pieces.swap(next);
        if (pieces.empty()) break;
    }
    return pieces;
}

}  // namespace

void Region::SetRect(const Box& box) {
    mBoxes.clear();
    if (!box.IsEmpty()) mBoxes.push_back(box);
}

void Region::Union(const Region& other) {
    if (&other == this) return;
    // Only the parts of other that this region does not cover yet are added, so the
    // boxes stay disjoint.
    std::vector<Box> added = Difference(other.mBoxes, mBoxes);
    mBoxes.insert(mBoxes.end(), added.begin(), added.end());
}

void Region::Subtract(const Region& other) {
    // A region minus itself is empty.
    if (&other == this) {
        mBoxes.clear();
        return;
    }
    mBoxes = Difference(std::move(mBoxes), other.mBoxes);
}

void Region::Intersect(const Region& other) {
    if (&other == this) return;
    // The boxes of each region are disjoint, so the intersections of their pairs are disjoint too.
    std::vector<Box> result;
    for (const Box& a : mBoxes) {
        for (const Box& b : other.mBoxes) {
            const Box common = a.Intersect(b);
            if (!common.IsEmpty()) result.push_back(common);
        }
    }
    mBoxes.swap(result);
}

bool Region::Contains(std::int32_t x, std::int32_t y) const {
    return std::any_of(mBoxes.begin(), mBoxes.end(), [x, y](const Box& b) { return b.Contains(x, y); });
}

Box Region::GetExtent() const {
    if (mBoxes.empty()) return Box{};
    // Starting from the first box rather than an empty Box keeps the origin out of an extent that
    // does not include it.
    Box e = mBoxes.front();
    for (const Box& b : mBoxes) {
        e.left = std::min(e.left, b.left);
        e.top = std::min(e.top, b.top);
        e.right = std::max(e.right, b.right);
        e.bottom = std::max(e.bottom, b.bottom);
    }
    return e;
}

}  // namespace Raster
