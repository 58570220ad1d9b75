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

// The body this build runs copies what the plain body copies, for every count up to
// two vector steps and a tail, with and without a right channel.
TEST(SpecRingCopy, BuildBodyMatchesThePlainBody) {
    std::vector<float> left(40), right(40);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.25f * static_cast<float>(i) - 3.0f;
        right[i] = i % 5 == 0 ? -0.0f : 1e-39f * static_cast<float>(i);
    }
    for (int32_t n = 0; n <= 37; ++n) {
        for (const bool withRight : {true, false}) {
            std::vector<float> got[2] = {std::vector<float>(40, 9.0f), std::vector<float>(40, 9.0f)};
            std::vector<float> want[2] = {std::vector<float>(40, 9.0f), std::vector<float>(40, 9.0f)};
            const float* r = withRight ? right.data() : nullptr;
            CopyFramesToRing(left.data(), r, got[0].data(), got[1].data(), n);
            Kvl::Spectrum::plain::CopyFramesToRing(left.data(), r, want[0].data(), want[1].data(), n);
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(std::memcmp(got[c].data(), want[c].data(), 40 * sizeof(float)), 0)
                    << "n " << n << " right " << withRight << " channel " << c;
            }
        }
    }
}

}  // namespace
