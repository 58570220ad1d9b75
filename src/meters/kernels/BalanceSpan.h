#pragma once
// One span of stereo pairs measured for the balance service: both channels'
// sums of squares and the mid (|L + R|) and side (|R - L|) peaks. The window
// bookkeeping around these spans is in BalanceKernel.h.
//
// The plain bodies below are the reference. BalanceSpanSse2.h holds the SSE2
// bodies, the same results bit for bit, which serve under the public names
// where the build has them (dsp/KernelIsa.h).
// Audio thread only; no allocation.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/BlockMath.h"
#include "dsp/KernelIsa.h"

struct MidSideBlockPeaks {
    float mid = 0.0f;   // block peak of |L + R|
    float side = 0.0f;  // block peak of |R - L|
};

namespace balancekernel {

struct SquareSums {
    float left = 0.0f;
    float right = 0.0f;
};

struct StereoSpan {
    SquareSums squares;
    MidSideBlockPeaks peaks;
};

// SumOfSquaresPair is blockmath::SumOfSquares for both channels, bit for bit
// (blockmath::SumOfSquares2).
//
// MidSidePeaks is the largest |l + r| and |r - l| of the span, from +0. A NaN
// magnitude is passed over, as std::max(peak, NaN) keeps the peak. Every
// magnitude is +0 or above, so their maximum is the same value in any order,
// and the caller may fold a span's peaks into its running peaks.
//
// MeasureStereoSpan is both in one pass.

inline SquareSums SumOfSquaresPair(const float* left, const float* right, int32_t n, SquareSums start) {
    blockmath::SumOfSquares2(left, right, n, start.left, start.right);
    return start;
}

namespace plain {

inline MidSideBlockPeaks MidSidePeaks(const float* left, const float* right, int32_t n) {
    MidSideBlockPeaks peaks;
    for (int32_t i = 0; i < n; ++i) {
        peaks.mid = std::max(peaks.mid, std::fabs(left[i] + right[i]));
        peaks.side = std::max(peaks.side, std::fabs(right[i] - left[i]));
    }
    return peaks;
}

inline StereoSpan MeasureStereoSpan(const float* left, const float* right, int32_t n, SquareSums start) {
    StereoSpan span{start, MidSidePeaks(left, right, n)};
    blockmath::plain::SumOfSquares2(left, right, n, span.squares.left, span.squares.right);
    return span;
}

inline StereoSpan MeasureStereoSpanRaising(const float* left, const float* right, int32_t n, SquareSums start,
                                           float* runningPeaks) {
    const StereoSpan span = MeasureStereoSpan(left, right, n, start);
    runningPeaks[0] = std::max(runningPeaks[0], span.peaks.mid);
    runningPeaks[1] = std::max(runningPeaks[1], span.peaks.side);
    return span;
}

}  // namespace plain

}  // namespace balancekernel

#if KVL_KERNEL_SSE2
#include "meters/kernels/BalanceSpanSse2.h"
#endif

namespace balancekernel {

#if KVL_KERNEL_SSE2
using sse2::MeasureStereoSpan;
using sse2::MeasureStereoSpanRaising;
using sse2::MidSidePeaks;
#else
using plain::MeasureStereoSpan;
using plain::MeasureStereoSpanRaising;
using plain::MidSidePeaks;
#endif

}  // namespace balancekernel
