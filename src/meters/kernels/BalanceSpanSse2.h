#pragma once
// The SSE2 bodies of the balance spans, bit for bit the plain bodies of
// BalanceSpan.h (the reference); include BalanceSpan.h, not this file.
//
// Why this is written with SSE2 intrinsics: at small host blocks the cost of a
// call is mostly the spans' final reductions and set-up, not their loops. Here
// both channels' sums share one packed reduction (blockmath's stereo forms), the
// peaks take four pairs per step (the compiler keeps that loop scalar), and a
// span that feeds both measures is read once.

#include <emmintrin.h>

#include <cstdint>

#include "dsp/BlockMath.h"

namespace balancekernel::sse2 {

// Running mid and side peaks, two registers each so that consecutive maxima do
// not wait on each other. maxps(magnitude, peak) is magnitude > peak ?
// magnitude : peak, which keeps the peak for a NaN magnitude, as std::max does.
struct MidSideLanes {
    __m128 mid0 = _mm_setzero_ps();
    __m128 mid1 = _mm_setzero_ps();
    __m128 side0 = _mm_setzero_ps();
    __m128 side1 = _mm_setzero_ps();

    void Add(__m128 l0, __m128 l1, __m128 r0, __m128 r1) {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        mid0 = _mm_max_ps(_mm_and_ps(_mm_add_ps(l0, r0), magnitude), mid0);
        side0 = _mm_max_ps(_mm_and_ps(_mm_sub_ps(r0, l0), magnitude), side0);
        mid1 = _mm_max_ps(_mm_and_ps(_mm_add_ps(l1, r1), magnitude), mid1);
        side1 = _mm_max_ps(_mm_and_ps(_mm_sub_ps(r1, l1), magnitude), side1);
    }

    // The peaks of the lanes and of pairs i..n-1, the mid in element 0 and the
    // side in element 1 (kept side by side so that a caller folds both into
    // running peaks in one step). The lanes hold no NaN, so the order in which
    // they meet does not matter.
    __m128 FinishPacked(const float* left, const float* right, int32_t i, int32_t n) const {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const __m128 mid = _mm_max_ps(mid0, mid1);
        const __m128 side = _mm_max_ps(side0, side1);
        // Both trees in one: lane k of mid and of side side by side, each step
        // taking both (a short block waits on this tree).
        __m128 both = _mm_max_ps(_mm_unpacklo_ps(mid, side), _mm_unpackhi_ps(mid, side));  // m s m s
        both = _mm_max_ps(both, _mm_movehl_ps(both, both));
        for (; i < n; ++i) {
            const __m128 l = _mm_load_ss(left + i);
            const __m128 r = _mm_load_ss(right + i);
            const __m128 pair = _mm_and_ps(_mm_unpacklo_ps(_mm_add_ss(l, r), _mm_sub_ss(r, l)), magnitude);
            both = _mm_max_ps(pair, both);
        }
        return both;
    }

    MidSideBlockPeaks Finish(const float* left, const float* right, int32_t i, int32_t n) const {
        const __m128 both = FinishPacked(left, right, i, n);
        return {_mm_cvtss_f32(both), _mm_cvtss_f32(_mm_shuffle_ps(both, both, 1))};
    }
};

inline MidSideBlockPeaks MidSidePeaks(const float* left, const float* right, int32_t n) {
    MidSideLanes lanes;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        lanes.Add(_mm_loadu_ps(left + i), _mm_loadu_ps(left + i + 4), _mm_loadu_ps(right + i),
                  _mm_loadu_ps(right + i + 4));
    }
    return lanes.Finish(left, right, i, n);
}

// MeasureStereoSpan, also raising the running peaks {mid, side} (two floats
// side by side) to the span's peaks.
inline StereoSpan MeasureStereoSpanRaising(const float* left, const float* right, int32_t n, SquareSums start,
                                           float* runningPeaks) {
    // The squares go into blockmath's lanes and are summed as SumOfSquares2 sums them.
    blockmath::detail::Lanes leftSquares;
    blockmath::detail::Lanes rightSquares;
    MidSideLanes lanes;
    int32_t i = 0;
    for (; i + blockmath::kLanes <= n; i += blockmath::kLanes) {
        blockmath::detail::AddSquares(leftSquares, left + i);
        blockmath::detail::AddSquares(rightSquares, right + i);
        lanes.Add(_mm_loadu_ps(left + i), _mm_loadu_ps(left + i + 4), _mm_loadu_ps(right + i),
                  _mm_loadu_ps(right + i + 4));
    }
    const __m128 peaks = lanes.FinishPacked(left, right, i, n);
    // Every peak is +0 or above and none is NaN, so maxps is std::max here.
    __m64* running = reinterpret_cast<__m64*>(runningPeaks);
    _mm_storel_pi(running, _mm_max_ps(peaks, _mm_loadl_pi(_mm_setzero_ps(), running)));
    StereoSpan span{start, {_mm_cvtss_f32(peaks), _mm_cvtss_f32(_mm_shuffle_ps(peaks, peaks, 1))}};
    blockmath::detail::FinishSums(leftSquares, rightSquares, i > 0, left + i, right + i, n - i, span.squares.left,
                                  span.squares.right);
    return span;
}

inline StereoSpan MeasureStereoSpan(const float* left, const float* right, int32_t n, SquareSums start) {
    float unused[2] = {0.0f, 0.0f};
    return MeasureStereoSpanRaising(left, right, n, start, unused);
}

}  // namespace balancekernel::sse2
