// The pixmap cache on its own: one load per resource id while referenced, a failed load
// leaves nothing, and the last reference (or the cache's end) frees the world.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/gui/OGWorld.h"
#include "framework/gui/PixMapCache.h"

namespace {

TEST(PixMapCacheTest, EachIdLoadsOnceWhileReferencedAndAgainAfterItsLastRelease) {
    std::vector<std::int32_t> loads;
    bool fail = false;
    const PixMapCache::Loader load = [&](std::int32_t id) {
        loads.push_back(id);
        if (fail) throw std::runtime_error("no picture");
        return new OGWorld(Rect{0, 0, 2, 2});
    };
    PixMapCache cache;
    OGWorld* a = cache.Acquire(1, load);
    EXPECT_EQ(cache.Acquire(1, load), a);
    OGWorld* b = cache.Acquire(2, load);
    EXPECT_NE(a, b);
    EXPECT_EQ(loads, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(cache.References(1), 2);

    cache.Release(a);
    cache.Release(nullptr);  // held by no entry: ignored
    EXPECT_EQ(cache.References(1), 1);
    cache.Release(a);
    EXPECT_EQ(cache.References(1), 0);

    fail = true;
    EXPECT_THROW(cache.Acquire(1, load), std::runtime_error);
    EXPECT_EQ(cache.References(1), 0);
    fail = false;
    cache.Acquire(1, load);
    EXPECT_EQ(loads, (std::vector<std::int32_t>{1, 2, 1, 1}));
    // Worlds still held (1 and 2) are freed with the cache; the leak checker sees otherwise.
}

}  // namespace
