/*
 * Checks Region set operations against a brute-force reference of per-pixel flags on a 24 by 24
 * grid. Random regions, each the union of two random boxes, go through union, subtraction and
 * intersection, and every result must hold exactly the reference pixels in boxes that are
 * non-empty and do not overlap. Further cases cover which regions count as empty, and the extent
 * of a region with a hole.
 */
#include "platform/raster/Region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Raster::Box;
using Raster::Region;

constexpr int kGrid = 24;

// A plain pixel set over a small grid, the reference for the region operations.
struct PixelSet {
    // One flag per grid pixel, row by row.
    std::vector<bool> in = std::vector<bool>(kGrid * kGrid, false);
    void Add(const Box& b) {
        // The box is cut to the grid; right and bottom are excluded, as in Region.
        for (int y = std::max(b.top, 0); y < std::min(b.bottom, kGrid); ++y)
            for (int x = std::max(b.left, 0); x < std::min(b.right, kGrid); ++x) in[y * kGrid + x] = true;
    }
};

// The region holds exactly the set, and its boxes do not overlap.
void ExpectSame(const Region& r, const PixelSet& s) {
    int area = 0;
    for (const Box& b : r.GetBoxes()) {
        EXPECT_FALSE(b.IsEmpty());
        // Summing box areas within the grid counts any overlapping pixel twice, so the total
        // exceeds the pixel count when boxes overlap.
        const Box inGrid = b.Intersect(Box{0, 0, kGrid, kGrid});
        area += inGrid.Width() * inGrid.Height();
    }
    int count = 0;
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            ASSERT_EQ(r.Contains(x, y), bool(s.in[y * kGrid + x])) << "at " << x << "," << y;
            count += s.in[y * kGrid + x] ? 1 : 0;
        }
    }
    EXPECT_EQ(area, count) << "boxes overlap";
    EXPECT_EQ(r.IsEmpty(), count == 0);
}

Box RandomBox(std::mt19937& rng) {
    // The range includes 0 and kGrid, so a box may be empty when two coordinates are equal, or
    // span the whole grid.
    std::uniform_int_distribution<int> d(0, kGrid);
    int a = d(rng), b = d(rng), c = d(rng), e = d(rng);
    return Box{std::min(a, b), std::min(c, e), std::max(a, b), std::max(c, e)};
}

TEST(RegionTest, SetOperationsMatchAPixelSetReference) {
    // A fixed seed makes any failing round reproducible.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const Box a1 = RandomBox(rng), a2 = RandomBox(rng), b1 = RandomBox(rng), b2 = RandomBox(rng);
        // Each operand is the union of two boxes, so it can have a shape no single box can hold.
        Region a(a1), b(b1), extra(a2), extraB(b2);
        a.Union(extra);
        b.Union(extraB);
        PixelSet sa, sb;
        sa.Add(a1);
        sa.Add(a2);
        sb.Add(b1);
        sb.Add(b2);

        Region u = a;
        u.Union(b);
        Region d = a;
        d.Subtract(b);
        Region i = a;
        i.Intersect(b);
        PixelSet su, sd, si;
        // The reference results are computed pixel by pixel with plain logic.
        for (int k = 0; k < kGrid * kGrid; ++k) {
            su.in[k] = sa.in[k] || sb.in[k];
            sd.in[k] = sa.in[k] && !sb.in[k];
            si.in[k] = sa.in[k] && sb.in[k];
        }
        ExpectSame(u, su);
        ExpectSame(d, sd);
        ExpectSame(i, si);
    }
}

TEST(RegionTest, EmptinessCases) {
    struct Case {
        const char* name;
        Region region;
        bool empty;
    };
    Region madeEmptyThenUnited(Box{0, 0, 5, 5});
    madeEmptyThenUnited.MakeEmpty();
    madeEmptyThenUnited.Union(Region());
    Region selfSubtracted(Box{0, 0, 5, 5});
    selfSubtracted.Subtract(selfSubtracted);
    Region disjoint(Box{0, 0, 5, 5});
    // Both boxes meet at x = 5, which the first excludes, so they share no pixel.
    disjoint.Intersect(Region(Box{5, 0, 9, 5}));  // touching edges share no pixel
    Region selfUnited(Box{1, 1, 3, 3});
    selfUnited.Union(selfUnited);
    const Case cases[] = {
        {"new", Region(), true},
        {"zero-width box", Region(Box{3, 0, 3, 9}), true},
        {"inverted box", Region(Box{5, 5, 1, 1}), true},
        {"made empty, united with nothing", madeEmptyThenUnited, true},
        {"minus itself", selfSubtracted, true},
        {"touching boxes intersected", disjoint, true},
        {"united with itself", selfUnited, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.region.IsEmpty(), c.empty) << c.name;
    // Uniting a region with itself does not duplicate its box.
    EXPECT_EQ(selfUnited.GetBoxes().size(), 1u);
}

TEST(RegionTest, FrameWithAHoleHasTheOuterExtent) {
    Region r(Box{0, 0, 10, 10});
    r.Subtract(Region(Box{3, 3, 7, 7}));
    EXPECT_EQ(r.GetExtent(), (Box{0, 0, 10, 10}));
    EXPECT_FALSE(r.Contains(3, 3));
    EXPECT_TRUE(r.Contains(2, 3));
    // The hole excludes column and row 7, so (7, 7) is in the region.
    EXPECT_TRUE(r.Contains(7, 7));
    // An empty region's extent is a default Box.
    EXPECT_EQ(Region().GetExtent(), Box{});
}

}  // namespace
