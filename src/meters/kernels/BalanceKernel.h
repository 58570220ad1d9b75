#pragma once
// Balance measurement kernels: RMS over back-to-back windows into a ring, and
// mid (|L + R|) / side (|R - L|) peaks with a smoothed windowed peak.
// Audio thread only; no allocation.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/BlockMath.h"
#include "meters/kernels/BalanceSpan.h"
#include "meters/kernels/WindowSegment.h"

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
        const int32_t segment = WindowSegment(frames - n, window, fill);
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

// AccumulateRmsWindows for two channels whose windows are in step (the same
// fill): onWindow(float rmsLeft, float rmsRight) for each completed window, with
// the values the single-channel form passes on for each channel.
template <class OnWindow>
void AccumulateRmsWindowPair(const float* left, const float* right, int32_t frames, int32_t windowLength,
                             RmsWindowState& leftState, RmsWindowState& rightState, OnWindow&& onWindow) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    balancekernel::SquareSums sums{leftState.sumOfSquares, rightState.sumOfSquares};
    int32_t fill = leftState.fill;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = WindowSegment(frames - n, window, fill);
        sums = balancekernel::SumOfSquaresPair(left + n, right + n, segment, sums);
        n += segment;
        fill += segment;
        if (fill >= window) {
            const float invWindow = 1.0f / static_cast<float>(window);
            onWindow(std::sqrt(sums.left * invWindow), std::sqrt(sums.right * invWindow));
            sums = {};
            fill = 0;
        }
    }
    leftState = {sums.left, fill};
    rightState = {sums.right, fill};
}

struct MidSideState {
    float windowPeakMid = 0.0f;  // peak of the smoothing window in progress; carries across blocks
    float windowPeakSide = 0.0f;
    int32_t fill = 0;
    float smoothedMid = 0.0f;
    float smoothedSide = 0.0f;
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
        const int32_t segment = WindowSegment(frames - n, window, s.fill);
        const MidSideBlockPeaks span = balancekernel::MidSidePeaks(left + n, right + n, segment);
        block.mid = std::max(block.mid, span.mid);
        block.side = std::max(block.side, span.side);
        s.windowPeakMid = std::max(s.windowPeakMid, span.mid);
        s.windowPeakSide = std::max(s.windowPeakSide, span.side);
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

// Both measures of a stereo block that completes neither an RMS window (the
// two channels' windows in step) nor a mid/side window, in one pass: the same
// states and block peaks as AccumulateRmsWindowPair and MeasureMidSide, which
// have nothing to pass on for such a block. The caller makes sure of the
// block (MeasureInsideWindows below checks for itself).
inline void MeasureStereoBlockInsideWindows(const float* left, const float* right, int32_t frames,
                                            RmsWindowState& leftState, RmsWindowState& rightState,
                                            MidSideState& midSide, MidSideBlockPeaks& block) {
    static_assert(offsetof(MidSideState, windowPeakSide) == offsetof(MidSideState, windowPeakMid) + sizeof(float),
                  "the window peaks are raised as one pair");
    const balancekernel::StereoSpan span = balancekernel::MeasureStereoSpanRaising(
        left, right, frames, {leftState.sumOfSquares, rightState.sumOfSquares}, &midSide.windowPeakMid);
    leftState = {span.squares.left, leftState.fill + frames};
    rightState = {span.squares.right, rightState.fill + frames};
    midSide.fill += frames;
    block = span.peaks;
}

// MeasureStereoBlockInsideWindows for a block that is such a block; returns
// false, changing nothing, for any other block.
inline bool MeasureInsideWindows(const float* left, const float* right, int32_t frames, int32_t rmsWindowLength,
                                 RmsWindowState& leftState, RmsWindowState& rightState, int32_t midSideWindowLength,
                                 MidSideState& midSide, MidSideBlockPeaks& block) {
    if (leftState.fill != rightState.fill || leftState.fill + frames >= rmsWindowLength ||
        midSide.fill + frames >= midSideWindowLength) {
        return false;
    }
    MeasureStereoBlockInsideWindows(left, right, frames, leftState, rightState, midSide, block);
    return true;
}
