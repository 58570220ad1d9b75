/*
 * Checks NextProcessingState, which maps a state and a block's mode to the next state, as a full
 * table over states 0 to 5 and for states out of that range.
 */
#include "framework/plugin/ProcessingState.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessingStateTest, NextStateTable) {
    // {state, next when measured, next when bypassed}
    const int32_t table[][3] = {{0, 0, 3}, {1, 4, 1}, {2, 2, 2}, {3, 4, 1}, {4, 0, 3}, {5, 0, 4}};
    for (const auto& row : table) {
        EXPECT_EQ(NextProcessingState(row[0], ProcessMode::kMeasure), row[1]) << row[0];
        EXPECT_EQ(NextProcessingState(row[0], ProcessMode::kBypass), row[2]) << row[0];
        // Mode 7 is not one of the named modes.
        EXPECT_EQ(NextProcessingState(row[0], static_cast<ProcessMode>(7)), row[2]) << "any other mode bypasses";
    }
}

TEST(ProcessingStateTest, CorruptStateIsTreatedAsProcessing) {
    // -1 and 99 give the same next states that state 0 does.
    EXPECT_EQ(NextProcessingState(-1, ProcessMode::kMeasure), 0);
    EXPECT_EQ(NextProcessingState(99, ProcessMode::kBypass), 3);
}

}  // namespace
