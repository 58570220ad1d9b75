#pragma once
// Block reductions written with independent lanes so that the compiler can
// vectorise them without relaxed floating-point rules. The lanes change the
// order of the additions, so sums differ from a left-to-right sum by rounding
// only; maxima are exact.

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The largest of start and |x[i]| for i < n. The lanes meet in a tree: a maximum
// of magnitudes is the same in any order, and a short block then waits on three
// steps rather than eight.
inline float PeakMagnitude(const float* x, int32_t n, float start) {
    float peak = start;
    int32_t i = 0;
    if (n >= kLanes) {
        float lanes[kLanes] = {};
#if defined(__SSE2__)
        // The compiler leaves this loop scalar, one lane at a time. maxps(m, lane) is
        // m > lane ? m : lane, which is std::max(lane, m) bit for bit (a NaN keeps the lane).
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 low = _mm_setzero_ps();
        __m128 high = _mm_setzero_ps();
        for (; i + kLanes <= n; i += kLanes) {
            low = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), low);
            high = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i + 4), magnitude), high);
        }
        _mm_storeu_ps(lanes, low);
        _mm_storeu_ps(lanes + 4, high);
#else
        for (; i + kLanes <= n; i += kLanes) {
            for (int k = 0; k < kLanes; ++k) lanes[k] = std::max(lanes[k], std::fabs(x[i + k]));
        }
#endif
        for (int width = kLanes / 2; width > 0; width /= 2) {
            for (int k = 0; k < width; ++k) lanes[k] = std::max(lanes[k], lanes[k + width]);
        }
        peak = std::max(peak, lanes[0]);
    }
    for (; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

}  // namespace blockmath
