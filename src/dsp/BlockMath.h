#pragma once
// Block reductions written with independent lanes so that the compiler can
// vectorise them without relaxed floating-point rules. The lanes change the
// order of the additions, so sums differ from a left-to-right sum by rounding
// only; maxima are exact.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace blockmath {

inline constexpr int kLanes = 8;

// start + the sum of x[i]^2 for i < n.
inline float SumOfSquares(const float* x, int32_t n, float start) {
    float lanes[kLanes] = {};
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (int k = 0; k < kLanes; ++k) lanes[k] += x[i + k] * x[i + k];
    }
    float sum = start;
    float tail = 0.0f;
    for (; i < n; ++i) tail += x[i] * x[i];
    float body = 0.0f;
    for (int k = 0; k < kLanes; ++k) body += lanes[k];
    return sum + (body + tail);
}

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

}  // namespace blockmath
