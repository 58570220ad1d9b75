// The library stand-in's controls and chunk header, which the adapter relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtas/ChunkHeader.h"
#include "platform/rtas/PluginControl.h"

namespace {

TEST(RtasLibraryControls, ContinuousValuesMapOntoTheControlScale) {
    // A linear control over -10..10 with default 0. Values outside the range clamp to the ends,
    // NaN maps to 0 and infinity maps to kControlScale.
    CPluginControl_Linear control(1, "Gain", -10.0, 10.0, 512.0, 0.0, true);
    const std::pair<double, int32_t> cases[] = {
        {-10.0, 0},
        {10.0, CPluginControl_Continuous::kControlScale},
        {-50.0, 0},
        {50.0, CPluginControl_Continuous::kControlScale},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), CPluginControl_Continuous::kControlScale},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(control.ContinuousToControl(value), expected) << value;
    }
    EXPECT_NEAR(control.GetContinuous(), 0.0, 1e-6);
    // A raw control value below 0 is clamped up to 0.
    control.SetValue(-5);
    EXPECT_EQ(control.GetValue(), 0);
    // An empty range cannot be mapped: every value is the minimum.
    CPluginControl_Linear empty(2, "Empty", 3.0, 3.0, 512.0, 3.0, true);
    EXPECT_EQ(empty.ContinuousToControl(7.0), 0);
    // With both bounds at 3, the continuous value reads back as that bound.
    EXPECT_EQ(empty.GetContinuous(), 3.0);
}

TEST(RtasLibraryControls, DiscreteValuesAreClampedAndTextsTerminated) {
    // The bounds are swapped to -2..5. The starting 9 lies above that range, so the control starts
    // at the maximum 5.
    CPluginControl_Discrete control(1, "Mode", 5, -2, 9, true);  // bounds given backwards
    EXPECT_EQ(control.GetMinimum(), -2);
    EXPECT_EQ(control.GetMaximum(), 5);
    EXPECT_EQ(control.GetDiscrete(), 5);
    // INT32_MIN is clamped to the minimum rather than wrapping around.
    control.SetValue(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(control.GetDiscrete(), -2);
    char text[4];
    std::memset(text, 'x', sizeof text);
    // The room counts characters only, and the terminator goes after them. Room 1 keeps just the
    // "-" of "-2", and "off" in room 3 fills all four bytes.
    control.GetValueString(text, 1, -2);
    EXPECT_STREQ(text, "-");
    CPluginControl_OnOff bypass(2, "Byp", true, true);
    bypass.GetValueString(text, 3, 0);
    EXPECT_STREQ(text, "off");
}

TEST(RtasLibraryChunks, TheHeaderIs56BytesWithTheSizeFirst) {
    ChunkRecordHeader header;
    header.size = 1234;
    uint8_t bytes[kChunkHeaderSize];
    std::memcpy(bytes, &header, sizeof header);
    int32_t size = 0;
    std::memcpy(&size, bytes, sizeof size);
    EXPECT_EQ(size, 1234);
    // The payload begins right after the 56-byte header.
    EXPECT_EQ(ChunkData(&header), reinterpret_cast<uint8_t*>(&header) + 56);
}

}  // namespace
