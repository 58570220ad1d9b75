// The shared offscreen world: made once on first need, then grown axis by axis, never shrunk.

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/gui/OGWorld.h"
#include "framework/gui/SharedOffscreenWorld.h"

namespace {

// Ensure raises each axis to the larger of the current size and the requested size, so 40 x 30
// followed by 60 x 20 gives 60 x 30. The factory runs only once, so growing keeps the same world
// object.
TEST(SharedOffscreenWorldTest, MadeOnceThenOnlyGrownOnTheShortAxes) {
    SharedOffscreenWorld shared;
    int made = 0;
    const SharedOffscreenWorld::Factory create = [&](const Rect& bounds) {
        ++made;
        return new OGWorld(bounds);
    };
    EXPECT_EQ(shared.Get(), nullptr);
    shared.Ensure(Rect{0, 0, 40, 30}, create);
    OGWorld* world = shared.Get();
    ASSERT_NE(world, nullptr);

    struct Step {
        Rect frame;
        Rect expected;
    };
    const Step steps[] = {
        {{0, 0, 10, 10}, {0, 0, 40, 30}},  // smaller: unchanged
        {{0, 0, 60, 20}, {0, 0, 60, 30}},  // wider only
        {{0, 0, 50, 45}, {0, 0, 60, 45}},  // taller only
        {{0, 0, 70, 50}, {0, 0, 70, 50}},  // both
    };
    for (const Step& step : steps) {
        shared.Ensure(step.frame, create);
        Rect bounds;
        EXPECT_EQ(*shared.Get()->GetBounds(&bounds), step.expected);
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shared.Get(), world);
}

// A factory that throws leaves Get returning null, and the next Ensure calls its factory again, so
// one failure does not block later creation.
TEST(SharedOffscreenWorldTest, AFailedCreationLeavesNoWorldAndIsTriedAgain) {
    SharedOffscreenWorld shared;
    EXPECT_THROW(shared.Ensure(Rect{0, 0, 5, 5}, [](const Rect&) -> OGWorld* { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(shared.Get(), nullptr);
    shared.Ensure(Rect{0, 0, 5, 5}, [](const Rect& bounds) { return new OGWorld(bounds); });
    EXPECT_NE(shared.Get(), nullptr);
}

}  // namespace
