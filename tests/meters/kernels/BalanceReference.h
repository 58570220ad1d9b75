/*
 * These are the reference forms of the balance kernels, and the faster forms must match them bit
 * for bit. SumOfSquares adds squares into eight lanes, folds the lanes, and then adds any tail.
 * AccumulateRmsWindows and MeasureMidSide cut each block into segments that end exactly at a
 * window boundary. That lets a window spanning two calls finish from the partial sum or peaks kept
 * in RmsWindowState or MidSideState. Blocks of one stream must therefore be passed in order with
 * the same state object.
 */
#pragma once
// The balance kernels as they were before they were written for speed: the
// reference the faster forms must match bit for bit.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "meters/kernels/BalanceKernel.h"

namespace reference {

// The summation order decides the bits. Lane k gets every eighth square, the lanes fold left to
// right, and the tail is summed on its own before start is added. For n = 11, the lanes hold the
// squares of x0..x7 and the tail holds x8..x10.
inline float SumOfSquares(const float* x, int32_t n, float start) {
    float lanes[8] = {};
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        for (int k = 0; k < 8; ++k) lanes[k] += x[i + k] * x[i + k];
    }
    float body = lanes[0];
    for (int k = 1; k < 8; ++k) body += lanes[k];
    // When n is a multiple of 8, including 0, no tail is formed and the result is start + body.
    if (i == n) return start + body;
    float tail = 0.0f;
    for (; i < n; ++i) tail += x[i] * x[i];
    return start + (body + tail);
}

template <class OnWindow>
void AccumulateRmsWindows(const float* input, int32_t frames, int32_t windowLength, RmsWindowState& state,
                          OnWindow&& onWindow) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    float sum = state.sumOfSquares;
    int32_t fill = state.fill;
    int32_t n = 0;
    while (n < frames) {
        // A segment stops at the end of the current window, and max(..., 1) keeps it at least one
        // sample long. With window 4, fill 3 and 10 frames, the segments are 1, 4, 4 and 1, and
        // the last sample is left in the state with fill 1.
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - fill, 1));
        sum = SumOfSquares(input + n, segment, sum);
        n += segment;
        fill += segment;
        if (fill >= window) {
            // The mean is taken by multiplying by the reciprocal of the window. Changing this to a
            // division would change the bits.
            onWindow(std::sqrt(sum * (1.0f / static_cast<float>(window))));
            sum = 0.0f;
            fill = 0;
        }
    }
    state.sumOfSquares = sum;
    state.fill = fill;
}

template <class OnSmoothed>
MidSideBlockPeaks MeasureMidSide(const float* left, const float* right, int32_t frames, int32_t windowLength,
                                 float coefficient, MidSideState& state, OnSmoothed&& onSmoothed) {
    // A window length below 1 acts as 1, so every sample closes a window.
    const int32_t window = std::max<int32_t>(windowLength, 1);
    MidSideBlockPeaks block;
    // The state is updated on a copy and written back once, after the whole block.
    MidSideState s = state;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - s.fill, 1));
        for (int32_t i = 0; i < segment; ++i) {
            const float m = std::fabs(left[n + i] + right[n + i]);
            const float d = std::fabs(right[n + i] - left[n + i]);
            s.windowPeakMid = std::max(s.windowPeakMid, m);
            s.windowPeakSide = std::max(s.windowPeakSide, d);
            // The block peaks span the whole call and are never reset. The window peaks restart at
            // zero after each closed window.
            block.mid = std::max(block.mid, m);
            block.side = std::max(block.side, d);
        }
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
            // Each smoothed value moves a fraction `coefficient` toward the window peak. For
            // example, smoothed 0.2, peak 1.0 and coefficient 0.5 give 0.6.
            s.smoothedMid += (s.windowPeakMid - s.smoothedMid) * coefficient;
            s.smoothedSide += (s.windowPeakSide - s.smoothedSide) * coefficient;
            s.windowPeakMid = 0.0f;
            s.windowPeakSide = 0.0f;
            s.fill = 0;
            onSmoothed(s.smoothedMid, s.smoothedSide);
        }
    }
    state = s;
    return block;
}

}  // namespace reference
