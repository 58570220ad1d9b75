#include "framework/plugin/ProcessingState.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessingStateTest, NextStateTable) {
    // {state, next with mode 0, next with mode 1}
    const int32_t table[][3] = {{0, 0, 3}, {1, 4, 1}, {2, 2, 2}, {3, 4, 1}, {4, 0, 3}, {5, 0, 4}};
    for (const auto& row : table) {
        EXPECT_EQ(NextProcessingState(row[0], 0), row[1]) << row[0];
        EXPECT_EQ(NextProcessingState(row[0], 1), row[2]) << row[0];
        EXPECT_EQ(NextProcessingState(row[0], 7), row[2]) << "any non-zero mode bypasses";
    }
}

TEST(ProcessingStateTest, CorruptStateIsTreatedAsProcessing) {
    EXPECT_EQ(NextProcessingState(-1, 0), 0);
    EXPECT_EQ(NextProcessingState(99, 1), 3);
}

}  // namespace
