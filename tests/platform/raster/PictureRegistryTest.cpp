/*
 * Tests a registry that maps picture ids to a size and a painter function. Acquire paints a
 * picture on a white surface only on the first request and returns the same handle on later
 * requests. Registration refuses a taken id, sizes out of range and a null painter. A painter's
 * exception passes out of Acquire and leaves the picture unpainted, so the next Acquire tries
 * again. A painter may acquire other pictures, and a handle outlives the Unregister of its id.
 */
#include "platform/raster/PictureRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Raster::Box;
using Raster::Canvas;
using Raster::PictureRegistry;

TEST(PictureRegistryTest, PaintsOnFirstUseOnly) {
    PictureRegistry registry;
    int paints = 0;
    ASSERT_TRUE(registry.Register(2000, 4, 3, [&paints](Canvas& c) {
        ++paints;
        // Only the two left columns are painted, so column 2 shows the white start.
        c.FillBox(Box{0, 0, 2, 3}, 0x336699);
    }));
    EXPECT_TRUE(registry.IsRegistered(2000));
    // Registering alone does not run the painter.
    EXPECT_EQ(paints, 0);
    auto first = registry.Acquire(2000);
    auto second = registry.Acquire(2000);
    ASSERT_NE(first, nullptr);
    // Both calls return the same picture, and the painter ran only once.
    EXPECT_EQ(first, second);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(first->GetWidth(), 4);
    EXPECT_EQ(first->GetPixel(1, 2), 0x336699u);
    EXPECT_EQ(first->GetPixel(2, 0), Raster::kWhite);  // pictures start white
}

TEST(PictureRegistryTest, RefusesBadRegistrations) {
    PictureRegistry registry;
    auto painter = [](Canvas&) {};
    EXPECT_TRUE(registry.Register(1, 2, 2, painter));
    // The refusal leaves the first registration in place, as the 2-pixel width below shows.
    EXPECT_FALSE(registry.Register(1, 5, 5, painter));  // id taken
    EXPECT_FALSE(registry.Register(2, -1, 2, painter));
    EXPECT_FALSE(registry.Register(3, 2, Raster::Surface::kMaxDimension + 1, painter));
    EXPECT_FALSE(registry.Register(4, 2, 2, nullptr));
    EXPECT_EQ(registry.Acquire(1)->GetWidth(), 2);
    EXPECT_EQ(registry.Acquire(99), nullptr);
}

TEST(PictureRegistryTest, AFailedPaintIsTriedAgain) {
    PictureRegistry registry;
    bool fail = true;
    registry.Register(7, 1, 1, [&fail](Canvas&) {
        if (fail) throw std::runtime_error("not yet");
    });
    // The exception from the painter passes out of Acquire unchanged.
    EXPECT_THROW(registry.Acquire(7), std::runtime_error);
    fail = false;
    EXPECT_NE(registry.Acquire(7), nullptr);
}

TEST(PictureRegistryTest, HoldersKeepAPictureThatIsUnregistered) {
    PictureRegistry registry;
    registry.Register(5, 2, 2, [&registry](Canvas& c) {
        // A painter may compose other pictures.
        auto part = registry.Acquire(6);
        c.Blit(0, 0, 1, 1, *part, 0, 0, Raster::RasterOp::Copy);
    });
    registry.Register(6, 1, 1, [](Canvas& c) { c.PlotPixel(0, 0, 0x010203); });
    auto held = registry.Acquire(5);
    EXPECT_EQ(held->GetPixel(0, 0), 0x010203u);
    EXPECT_TRUE(registry.Unregister(5));
    EXPECT_FALSE(registry.Unregister(5));
    // After Unregister the id finds nothing.
    EXPECT_EQ(registry.Acquire(5), nullptr);
    // The handle taken earlier still holds its painted pixels.
    EXPECT_EQ(held->GetPixel(0, 0), 0x010203u);
}

}  // namespace
