/*
 * Tests SnapshotSlot, which carries a fixed array of values plus a stamp from a writer to a
 * reader, and RaiseTo, an atomic raise to a larger value. The slot tests check the read flag, the
 * publish count and the stamps. They also check that a reader running at the same time as the
 * writer sees only whole snapshots, with stamps that never decrease.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/audio/RaiseTo.h"
#include "framework/audio/SnapshotSlot.h"

namespace {

using Slot = SnapshotSlot<float, 4>;

// Before any publish, Read returns stamp 0 and zeros. After two publishes only the second is
// visible: the publish count is 2, but Read gives stamp 9 with {5, 6, 7, 8}.
TEST(SnapshotSlot, ReadReturnsTheLastPublishAndMarksItRead) {
    Slot slot;
    Slot::Values out{};
    EXPECT_TRUE(slot.IsRead());  // nothing published yet
    EXPECT_EQ(slot.Read(out), 0u);
    EXPECT_EQ(out, (Slot::Values{0, 0, 0, 0}));
    slot.Publish({1, 2, 3, 4}, 7);
    slot.Publish({5, 6, 7, 8}, 9);
    EXPECT_FALSE(slot.IsRead());
    EXPECT_EQ(slot.GetPublishCount(), 2u);
    EXPECT_EQ(slot.Read(out), 9u);
    EXPECT_EQ(out, (Slot::Values{5, 6, 7, 8}));
    EXPECT_TRUE(slot.IsRead());
    slot.Publish({1, 1, 1, 1}, 10);
    EXPECT_FALSE(slot.IsRead());
}

TEST(SnapshotSlot, ReaderSeesOnlyWholeSnapshotsInOrder) {
    // The writer publishes {k, k, k, k} with stamp k; every copy the reader
    // takes must be one of them, and k never goes back.
    Slot slot;
    constexpr uint32_t kPublishes = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint32_t k = 1; k <= kPublishes; ++k) {
            const float v = static_cast<float>(k);
            slot.Publish({v, v, v, v}, k);
        }
        done.store(true);
    });
    uint32_t last = 0;
    int faults = 0;
    // A copy is torn if any element differs from its stamp; a stamp lower than the previous one
    // means the order went backwards.
    while (!done.load()) {
        Slot::Values out{};
        const uint32_t stamp = slot.Read(out);
        const float v = static_cast<float>(stamp);
        faults += (out[0] != v || out[1] != v || out[2] != v || out[3] != v || stamp < last) ? 1 : 0;
        last = stamp;
    }
    writer.join();
    EXPECT_EQ(faults, 0);
    Slot::Values out{};
    // Once the writer has finished, the last publish is the one read.
    EXPECT_EQ(slot.Read(out), kPublishes);
}

// A smaller value leaves the atomic unchanged, and a larger one replaces it.
TEST(RaiseTo, RaisesOnlyToLargerValues) {
    std::atomic<float> peak{0.5f};
    RaiseTo(peak, 0.25f);
    EXPECT_EQ(peak.load(), 0.5f);
    RaiseTo(peak, 0.75f);
    EXPECT_EQ(peak.load(), 0.75f);
}

}  // namespace
