/*
 * Checks that platform capabilities default to false and that an installed query answers instead
 * until it is cleared.
 */
#include <gtest/gtest.h>

#include "framework/meta/PlatformCapability.h"

TEST(PlatformCapability, DefaultAnswersFalseAndAnInstalledQueryDecides) {
    for (int32_t id = 0; id < 6; ++id) {
        EXPECT_FALSE(PlatformCapability(id));
        EXPECT_FALSE(DefaultPlatformCapability(id));
    }
    // This query answers true only for id 2 and otherwise defers to the default, so 3 stays false.
    SetPlatformCapabilityQuery([](int32_t id) { return id == 2 ? true : DefaultPlatformCapability(id); });
    EXPECT_TRUE(PlatformCapability(2));
    EXPECT_FALSE(PlatformCapability(3));
    SetPlatformCapabilityQuery(nullptr);
    EXPECT_FALSE(PlatformCapability(2));
}
