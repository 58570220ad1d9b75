#include "spectrum/kernels/SpecRingCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kvl::Spectrum::CopyFramesToRing;

// Every count from 0 to 13 (the vector body, the overlapping last four and the
// one-by-one short counts), with and without a right channel: exactly n frames
// land, bit for bit, and nothing around them is touched.
TEST(SpecRingCopy, CopiesExactlyTheFramesAndNothingAround) {
    constexpr float kGuard = -7.5f;
    for (int32_t n = 0; n <= 13; ++n) {
        for (const bool withRight : {true, false}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " right " << withRight);
            std::vector<float> left(16), right(16);
            for (size_t i = 0; i < 16; ++i) {
                left[i] = 0.5f + static_cast<float>(i);
                right[i] = -1e-40f * static_cast<float>(i + 1);  // denormal numbers pass unchanged
            }
            std::vector<float> ringLeft(20, kGuard), ringRight(20, kGuard);
            CopyFramesToRing(left.data(), withRight ? right.data() : nullptr, ringLeft.data() + 2, ringRight.data() + 2,
                             n);
            for (int32_t i = 0; i < 20; ++i) {
                const bool inside = i >= 2 && i < n + 2;
                const float wantLeft = inside ? left[static_cast<size_t>(i - 2)] : kGuard;
                const float wantRight = inside ? (withRight ? right[static_cast<size_t>(i - 2)] : 0.0f) : kGuard;
                EXPECT_EQ(std::memcmp(&ringLeft[static_cast<size_t>(i)], &wantLeft, sizeof(float)), 0) << "left " << i;
                EXPECT_EQ(std::memcmp(&ringRight[static_cast<size_t>(i)], &wantRight, sizeof(float)), 0)
                    << "right " << i;
            }
        }
    }
}

}  // namespace
