#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/BlockMath.h"
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include "support/VariedSignal.h"

namespace {

uint32_t Bits(float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The block peak is the left-to-right maximum of start and every |x| bit for bit,
// whatever the block length (lanes, tail or both) and wherever the peak, a NaN
// (ignored) or a signed zero lies.
TEST(BlockMath, PeakMagnitudeIsTheLeftToRightMaximumBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float starts[] = {0.0f, -0.0f, 0.25f, nan};
    for (int32_t n = 0; n <= 27; ++n) {
        for (int32_t at = 0; at < std::max(n, 1); ++at) {
            std::vector<float> x(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = (i % 3 == 0 ? -0.1f : 0.05f) * static_cast<float>(i % 5);
            if (n > 0) x[static_cast<size_t>(at)] = -0.75f;
            if (n > 2) x[static_cast<size_t>((at + 1) % n)] = nan;
            for (float start : starts) {
                float expected = start;
                for (float v : x) expected = std::max(expected, std::fabs(v));
                EXPECT_EQ(Bits(blockmath::PeakMagnitude(x.data(), n, start)), Bits(expected))
                    << "n " << n << " peak at " << at << " start " << start;
            }
        }
    }
}

// The sum of squares is start + (the eight lanes summed in order + the tail summed in
// order) bit for bit: leaving out additions of +0 changes no result, a signed zero start
// included.
TEST(BlockMath, SumOfSquaresKeepsTheLaneOrderBitForBit) {
    const float starts[] = {0.0f, -0.0f, 0.3f, 1e-30f};
    for (int32_t n = 0; n <= 27; ++n) {
        std::vector<float> x(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = (i % 2 == 0 ? -0.37f : 0.11f) * static_cast<float>(1 + i % 7);
        const int32_t body = n - n % blockmath::kLanes;
        float lanes[blockmath::kLanes] = {};
        for (int32_t i = 0; i < body; ++i)
            lanes[i % blockmath::kLanes] += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)];
        float lanesSum = 0.0f;
        for (float lane : lanes) lanesSum += lane;
        float tail = 0.0f;
        for (int32_t i = body; i < n; ++i) tail += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)];
        for (float start : starts) {
            EXPECT_EQ(Bits(blockmath::SumOfSquares(x.data(), n, start)), Bits(start + (lanesSum + tail)))
                << "n " << n << " start " << start;
        }
    }
}

// The stereo forms give each block what the one-block forms give it, bit for bit, for
// every length around the lanes and over every kind of sample (NaN, infinities,
// denormals, signed zeros), with starts that include -0 and, for the peaks, a NaN.
TEST(BlockMath, StereoFormsMatchTheOneBlockFormsBitForBit) {
    const auto a = variedsignal::Make(1);
    const auto b = variedsignal::Make(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float peakStarts[] = {0.0f, -0.0f, 0.7f, nan};
    const float sumStarts[] = {0.0f, -0.0f, 3.5f};
    const size_t size = std::min(a.size(), b.size());
    for (size_t at = 0; at + 80 < size; at += 37) {
        for (int32_t n = 0; n <= 80; ++n) {
            const float* x = a.data() + at;
            const float* y = b.data() + (at + 5 * static_cast<size_t>(n)) % (size - 80);
            for (float start : peakStarts) {
                float px = start, py = start;
                blockmath::PeakMagnitude2(x, y, n, px, py);
                ASSERT_EQ(Bits(px), Bits(blockmath::PeakMagnitude(x, n, start))) << "at " << at << " n " << n;
                ASSERT_EQ(Bits(py), Bits(blockmath::PeakMagnitude(y, n, start))) << "at " << at << " n " << n;
            }
            for (float start : sumStarts) {
                float sx = start, sy = start;
                blockmath::SumOfSquares2(x, y, n, sx, sy);
                ASSERT_EQ(Bits(sx), Bits(blockmath::SumOfSquares(x, n, start))) << "at " << at << " n " << n;
                ASSERT_EQ(Bits(sy), Bits(blockmath::SumOfSquares(y, n, start))) << "at " << at << " n " << n;
                float px = 0.0f, py = 0.0f;
                sx = start;
                sy = start;
                blockmath::PeakAndSumOfSquares2(x, y, n, px, py, sx, sy);
                ASSERT_EQ(Bits(px), Bits(blockmath::PeakMagnitude(x, n, 0.0f))) << "at " << at << " n " << n;
                ASSERT_EQ(Bits(py), Bits(blockmath::PeakMagnitude(y, n, 0.0f))) << "at " << at << " n " << n;
                ASSERT_EQ(Bits(sx), Bits(blockmath::SumOfSquares(x, n, start))) << "at " << at << " n " << n;
                ASSERT_EQ(Bits(sy), Bits(blockmath::SumOfSquares(y, n, start))) << "at " << at << " n " << n;
            }
        }
    }
}

#if defined(__SSE2__)
// The stereo sums start their lanes from the first eight squares rather than adding them
// to +0, which is the same bit for bit also when the host runs with denormals taken as
// zero, with or without flushing results to zero: samples whose squares are denormal,
// first in the lanes' first eight and later, give what the one-block form gives.
TEST(BlockMath, StereoSumsMatchUnderTheHostsDenormalModes) {
    std::vector<float> a, b;
    for (int i = 0; i < 200; ++i) {
        a.push_back(i % 3 == 0 ? 3e-20f * static_cast<float>(1 + i % 4) : (i % 7 == 0 ? 0.5f : -1e-22f));
        b.push_back(i % 5 == 0 ? 0.25f : -7e-21f * static_cast<float>(1 + i % 3));
    }
    const unsigned before = _mm_getcsr();
    for (const unsigned mode : {0x0040u, 0x8040u, 0x8000u}) {  // DAZ; DAZ and FTZ; FTZ
        _mm_setcsr((before & ~0x8040u) | mode);
        for (int32_t n = 0; n <= 40; ++n) {
            for (size_t at : {size_t{0}, size_t{3}, size_t{17}}) {
                float px = 0.0f, py = 0.0f, sx = 0.0f, sy = 0.0f;
                blockmath::PeakAndSumOfSquares2(a.data() + at, b.data() + at, n, px, py, sx, sy);
                const float wantX = blockmath::SumOfSquares(a.data() + at, n, 0.0f);
                const float wantY = blockmath::SumOfSquares(b.data() + at, n, 0.0f);
                EXPECT_EQ(Bits(sx), Bits(wantX)) << "mode " << mode << " n " << n << " at " << at;
                EXPECT_EQ(Bits(sy), Bits(wantY)) << "mode " << mode << " n " << n << " at " << at;
            }
        }
    }
    _mm_setcsr(before);
}
#endif

// The bodies this build runs (SSE2 where it has them) give what the plain bodies give,
// bit for bit, over every kind of sample and every length around the lanes.
TEST(BlockMath, BuildBodiesMatchThePlainBodiesBitForBit) {
    const auto a = variedsignal::Make(3);
    const auto b = variedsignal::Make(4);
    const float starts[] = {0.0f, -0.0f, 0.7f, std::numeric_limits<float>::quiet_NaN()};
    for (size_t at = 0; at + 80 < std::min(a.size(), b.size()); at += 41) {
        for (int32_t n = 0; n <= 80; ++n) {
            const float* x = a.data() + at;
            const float* y = b.data() + at;
            for (float start : starts) {
                ASSERT_EQ(Bits(blockmath::PeakMagnitude(x, n, start)),
                          Bits(blockmath::plain::PeakMagnitude(x, n, start)))
                    << "at " << at << " n " << n;
                float got[4] = {start, start, start, start};
                float want[4] = {start, start, start, start};
                blockmath::PeakMagnitude2(x, y, n, got[0], got[1]);
                blockmath::plain::PeakMagnitude2(x, y, n, want[0], want[1]);
                blockmath::SumOfSquares2(x, y, n, got[2], got[3]);
                blockmath::plain::SumOfSquares2(x, y, n, want[2], want[3]);
                for (int k = 0; k < 4; ++k) ASSERT_EQ(Bits(got[k]), Bits(want[k])) << k << " at " << at << " n " << n;
                blockmath::PeakAndSumOfSquares2(x, y, n, got[0], got[1], got[2], got[3]);
                blockmath::plain::PeakAndSumOfSquares2(x, y, n, want[0], want[1], want[2], want[3]);
                for (int k = 0; k < 4; ++k) ASSERT_EQ(Bits(got[k]), Bits(want[k])) << k << " at " << at << " n " << n;
            }
        }
    }
}

}  // namespace
