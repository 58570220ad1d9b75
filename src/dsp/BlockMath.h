#pragma once
// Block reductions written with independent lanes so that the compiler can
// vectorise them without relaxed floating-point rules. The lanes change the
// order of the additions, so sums differ from a left-to-right sum by rounding
// only; maxima are exact.
//
// The plain bodies below are the reference; the SSE2 bodies (BlockMathSse2.h)
// give the same results bit for bit and serve under the public names where the
// build has them (dsp/KernelIsa.h).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/KernelIsa.h"

namespace blockmath {

inline constexpr int kLanes = 8;

// start + the sum of x[i]^2 for i < n.
inline float SumOfSquares(const float* x, int32_t n, float start) {
    float lanes[kLanes] = {};
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (int k = 0; k < kLanes; ++k) lanes[k] += x[i + k] * x[i + k];
    }
    // Each lane and the tail is +0 or above (squares summed from +0), and adding +0 to
    // such a value changes no bit: the lanes are summed from the first one, and a block
    // without a tail adds none. The same sum, with two fewer additions in the chain
    // every call waits on.
    float body = lanes[0];
    for (int k = 1; k < kLanes; ++k) body += lanes[k];
    if (i == n) return start + body;
    float tail = 0.0f;
    for (; i < n; ++i) tail += x[i] * x[i];
    return start + (body + tail);
}

namespace plain {

// The largest of start and |x[i]| for i < n. The lanes meet in a tree: a maximum
// of magnitudes is the same in any order, and a short block then waits on three
// steps rather than eight.
inline float PeakMagnitude(const float* x, int32_t n, float start) {
    float peak = start;
    int32_t i = 0;
    if (n >= kLanes) {
        float lanes[kLanes] = {};
        for (; i + kLanes <= n; i += kLanes) {
            for (int k = 0; k < kLanes; ++k) lanes[k] = std::max(lanes[k], std::fabs(x[i + k]));
        }
        for (int width = kLanes / 2; width > 0; width /= 2) {
            for (int k = 0; k < width; ++k) lanes[k] = std::max(lanes[k], lanes[k + width]);
        }
        peak = std::max(peak, lanes[0]);
    }
    for (; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// Two blocks of the same length (the two channels of a stereo block) at once: peakA
// and peakB go in as the starts and come out as PeakMagnitude(a, n, peakA) and
// PeakMagnitude(b, n, peakB).
inline void PeakMagnitude2(const float* a, const float* b, int32_t n, float& peakA, float& peakB) {
    peakA = PeakMagnitude(a, n, peakA);
    peakB = PeakMagnitude(b, n, peakB);
}

// Two blocks of the same length (the two channels of a stereo block) at once: sumA and
// sumB go in as the starts and come out as SumOfSquares(a, n, sumA) and
// SumOfSquares(b, n, sumB), bit for bit.
inline void SumOfSquares2(const float* a, const float* b, int32_t n, float& sumA, float& sumB) {
    sumA = SumOfSquares(a, n, sumA);
    sumB = SumOfSquares(b, n, sumB);
}

// PeakMagnitude2 and SumOfSquares2 of the same two blocks.
inline void PeakAndSumOfSquares2(const float* a, const float* b, int32_t n, float& peakA, float& peakB, float& sumA,
                                 float& sumB) {
    PeakMagnitude2(a, b, n, peakA, peakB);
    SumOfSquares2(a, b, n, sumA, sumB);
}

}  // namespace plain

}  // namespace blockmath

#if KVL_KERNEL_SSE2
#include "dsp/BlockMathSse2.h"
#endif

namespace blockmath {

#if KVL_KERNEL_SSE2
using sse2::PeakAndSumOfSquares2;
using sse2::PeakMagnitude;
using sse2::PeakMagnitude2;
using sse2::SumOfSquares2;
#else
using plain::PeakAndSumOfSquares2;
using plain::PeakMagnitude;
using plain::PeakMagnitude2;
using plain::SumOfSquares2;
#endif

}  // namespace blockmath
