#pragma once
// Balance measurement kernels: RMS over back-to-back windows into a ring, and
// mid (|L + R|) / side (|R - L|) peaks with a smoothed windowed peak.
// Audio thread only; no allocation.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/BlockMath.h"

struct RmsWindowState {
    float sumOfSquares = 0.0f;
    int32_t fill = 0;
};

// Accumulates frames samples; each completed window's RMS is passed to
// onWindow(float rms). The window continues across blocks; windowLength < 1
// is taken as 1.
template <class OnWindow>
void AccumulateRmsWindows(const float* input, int32_t frames, int32_t windowLength, RmsWindowState& state,
                          OnWindow&& onWindow) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    float sum = state.sumOfSquares;
    int32_t fill = state.fill;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - fill, 1));
        sum = blockmath::SumOfSquares(input + n, segment, sum);
        n += segment;
        fill += segment;
        if (fill >= window) {
            // The reciprocal only when a window completes: a division on every block
            // would cost more than a short block's squares.
            const float invWindow = 1.0f / static_cast<float>(window);
            onWindow(std::sqrt(sum * invWindow));
            sum = 0.0f;
            fill = 0;
        }
    }
    state.sumOfSquares = sum;
    state.fill = fill;
}

struct MidSideState {
    float windowPeakMid = 0.0f;   // peak of the smoothing window in progress; carries across blocks
    float windowPeakSide = 0.0f;
    int32_t fill = 0;
    float smoothedMid = 0.0f;
    float smoothedSide = 0.0f;
};

struct MidSideBlockPeaks {
    float mid = 0.0f;   // block peak of |L + R|
    float side = 0.0f;  // block peak of |R - L|
};

// Tracks the block peaks and, over windows of windowLength pairs, smooths the
// window peaks: smoothed += (window peak - smoothed) * coefficient; after each
// step onSmoothed(smoothedMid, smoothedSide) is called.
template <class OnSmoothed>
MidSideBlockPeaks MeasureMidSide(const float* left, const float* right, int32_t frames, int32_t windowLength,
                                 float coefficient, MidSideState& state, OnSmoothed&& onSmoothed) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    MidSideBlockPeaks block;
    MidSideState s = state;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - s.fill, 1));
        float pm = s.windowPeakMid;
        float ps = s.windowPeakSide;
        float bm = block.mid;
        float bs = block.side;
        for (int32_t i = 0; i < segment; ++i) {
            const float l = left[n + i];
            const float r = right[n + i];
            const float m = std::fabs(l + r);
            const float d = std::fabs(r - l);
            pm = std::max(pm, m);
            ps = std::max(ps, d);
            bm = std::max(bm, m);
            bs = std::max(bs, d);
        }
        block.mid = bm;
        block.side = bs;
        s.windowPeakMid = pm;
        s.windowPeakSide = ps;
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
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
