#pragma once
// The SSE2 bodies of the block reductions, bit for bit the plain bodies of
// BlockMath.h (the reference); include BlockMath.h, not this file.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace blockmath {

namespace sse2 {

// plain::PeakMagnitude with its lanes raised four at a time (the compiler leaves the
// plain loop scalar, one lane at a time).
inline float PeakMagnitude(const float* x, int32_t n, float start) {
    float peak = start;
    int32_t i = 0;
    if (n >= kLanes) {
        float lanes[kLanes] = {};
        // maxps(m, lane) is m > lane ? m : lane, which is std::max(lane, m) bit for bit
        // (a NaN keeps the lane).
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 low = _mm_setzero_ps();
        __m128 high = _mm_setzero_ps();
        for (; i + kLanes <= n; i += kLanes) {
            low = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), low);
            high = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i + 4), magnitude), high);
        }
        _mm_storeu_ps(lanes, low);
        _mm_storeu_ps(lanes + 4, high);
        for (int width = kLanes / 2; width > 0; width /= 2) {
            for (int k = 0; k < width; ++k) lanes[k] = std::max(lanes[k], lanes[k + width]);
        }
        peak = std::max(peak, lanes[0]);
    }
    for (; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

}  // namespace sse2

namespace detail {

// One block's eight lanes, as the loops above keep them: lanes 0-3 in low, 4-7 in high.
struct Lanes {
    __m128 low = _mm_setzero_ps();
    __m128 high = _mm_setzero_ps();
};

// maxps(m, lane) keeps the lane when m is a NaN, so NaN samples are passed over as in
// PeakMagnitude.
inline void RaiseLanes(Lanes& lanes, const float* x) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    lanes.low = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x), magnitude), lanes.low);
    lanes.high = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + 4), magnitude), lanes.high);
}

inline __m128 AddSquares(__m128 lanes, __m128 x) { return _mm_add_ps(lanes, _mm_mul_ps(x, x)); }

inline Lanes Squares(const float* x) {
    const __m128 low = _mm_loadu_ps(x);
    const __m128 high = _mm_loadu_ps(x + 4);
    return Lanes{_mm_mul_ps(low, low), _mm_mul_ps(high, high)};
}

inline void AddSquares(Lanes& lanes, const float* x) {
    lanes.low = AddSquares(lanes.low, _mm_loadu_ps(x));
    lanes.high = AddSquares(lanes.high, _mm_loadu_ps(x + 4));
}

// Element 0 of the result holds x, element 1 y.
inline __m128 Pair(float x, float y) { return _mm_unpacklo_ps(_mm_set_ss(x), _mm_set_ss(y)); }
inline void Unpair(__m128 pair, float& x, float& y) {
    x = _mm_cvtss_f32(pair);
    y = _mm_cvtss_f32(_mm_shuffle_ps(pair, pair, 1));
}

// Raises both blocks' peak lanes by samples i..n-1 (n >= kLanes), whose count is under
// kLanes: a maximum may see a sample twice, so the last eight samples are taken as a
// whole, overlapping the lanes before, instead of one by one.
inline void RaiseTailLanes(Lanes& a, Lanes& b, const float* x, const float* y, int32_t i, int32_t n) {
    if (i < n) {
        RaiseLanes(a, x + n - kLanes);
        RaiseLanes(b, y + n - kLanes);
    }
}

// Raises peakA and peakB to the largest of their block's lanes. Both blocks' lanes meet
// in one tree, each step taking both, and meet the starts side by side too:
// maxps(lane, start) is std::max(start, lane) bit for bit.
inline void FinishPeaks(const Lanes& a, const Lanes& b, float& peakA, float& peakB) {
    const __m128 a4 = _mm_max_ps(a.low, a.high);
    const __m128 b4 = _mm_max_ps(b.low, b.high);
    const __m128 ab2 = _mm_max_ps(_mm_unpacklo_ps(a4, b4), _mm_unpackhi_ps(a4, b4));  // a b a b
    const __m128 ab = _mm_max_ps(ab2, _mm_movehl_ps(ab2, ab2));
    Unpair(_mm_max_ps(ab, Pair(peakA, peakB)), peakA, peakB);
}

// Adds to sumA and sumB their block's lanes (hasLanes: whether any sample went into
// them) and the squares of samples i..n-1, in SumOfSquares' order: start + (lanes in
// order + tail in order), leaving out the lanes' sum of +0 and the tail's as it does.
// Each block's order is a chain of additions a short block waits on; laid side by side
// (lane k of a and of b in one register) both blocks take each step of it in one addition.
inline void FinishSums(const Lanes& a, const Lanes& b, bool hasLanes, const float* tailA, const float* tailB,
                       int32_t tailLength, float& sumA, float& sumB) {
    __m128 body = _mm_setzero_ps();
    if (hasLanes) {
        const __m128 lanes01 = _mm_unpacklo_ps(a.low, b.low);  // a0 b0 a1 b1
        const __m128 lanes23 = _mm_unpackhi_ps(a.low, b.low);
        const __m128 lanes45 = _mm_unpacklo_ps(a.high, b.high);
        const __m128 lanes67 = _mm_unpackhi_ps(a.high, b.high);
        body = _mm_add_ps(lanes01, _mm_movehl_ps(lanes01, lanes01));
        body = _mm_add_ps(body, lanes23);
        body = _mm_add_ps(body, _mm_movehl_ps(lanes23, lanes23));
        body = _mm_add_ps(body, lanes45);
        body = _mm_add_ps(body, _mm_movehl_ps(lanes45, lanes45));
        body = _mm_add_ps(body, lanes67);
        body = _mm_add_ps(body, _mm_movehl_ps(lanes67, lanes67));
    }
    if (tailLength > 0) {
        __m128 tail = _mm_setzero_ps();
        for (int32_t i = 0; i < tailLength; ++i)
            tail = AddSquares(tail, _mm_unpacklo_ps(_mm_load_ss(tailA + i), _mm_load_ss(tailB + i)));
        body = _mm_add_ps(body, tail);
    }
    Unpair(_mm_add_ps(Pair(sumA, sumB), body), sumA, sumB);
}

}  // namespace detail

namespace sse2 {

// plain::PeakMagnitude2, bit for bit. Always inline: a clip counter's usual block then
// passes its peaks in registers rather than through memory and a call.
[[gnu::always_inline]] inline void PeakMagnitude2(const float* a, const float* b, int32_t n, float& peakA,
                                                  float& peakB) {
    if (n >= kLanes) {
        detail::Lanes aLanes;
        detail::Lanes bLanes;
        int32_t i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            detail::RaiseLanes(aLanes, a + i);
            detail::RaiseLanes(bLanes, b + i);
        }
        detail::RaiseTailLanes(aLanes, bLanes, a, b, i, n);
        detail::FinishPeaks(aLanes, bLanes, peakA, peakB);
        return;
    }
    peakA = PeakMagnitude(a, n, peakA);
    peakB = PeakMagnitude(b, n, peakB);
}

// plain::SumOfSquares2, bit for bit.
inline void SumOfSquares2(const float* a, const float* b, int32_t n, float& sumA, float& sumB) {
    detail::Lanes aLanes;
    detail::Lanes bLanes;
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        detail::AddSquares(aLanes, a + i);
        detail::AddSquares(bLanes, b + i);
    }
    detail::FinishSums(aLanes, bLanes, i > 0, a + i, b + i, n - i, sumA, sumB);
}

// plain::PeakAndSumOfSquares2, bit for bit, in one pass: each sample is loaded once for
// both. Always inline: a level meter's usual block then passes its peaks and sums in
// registers rather than through memory and a call.
[[gnu::always_inline]] inline void PeakAndSumOfSquares2(const float* a, const float* b, int32_t n, float& peakA,
                                                        float& peakB, float& sumA, float& sumB) {
    if (n >= kLanes) {
        detail::Lanes aPeaks;
        detail::Lanes bPeaks;
        detail::RaiseLanes(aPeaks, a);
        detail::RaiseLanes(bPeaks, b);
        // The first eight samples' squares start the sums' lanes, as added to +0 they
        // would: no square is -0, so +0 plus it is the square itself, bit for bit (and
        // with denormals taken as zero, every lane goes on only through additions, which
        // take a denormal square as the zero the addition would have made of it).
        detail::Lanes aSums = detail::Squares(a);
        detail::Lanes bSums = detail::Squares(b);
        int32_t i = kLanes;
        for (; i + kLanes <= n; i += kLanes) {
            detail::RaiseLanes(aPeaks, a + i);
            detail::RaiseLanes(bPeaks, b + i);
            detail::AddSquares(aSums, a + i);
            detail::AddSquares(bSums, b + i);
        }
        detail::RaiseTailLanes(aPeaks, bPeaks, a, b, i, n);
        detail::FinishPeaks(aPeaks, bPeaks, peakA, peakB);
        detail::FinishSums(aSums, bSums, true, a + i, b + i, n - i, sumA, sumB);
        return;
    }
    PeakMagnitude2(a, b, n, peakA, peakB);
    SumOfSquares2(a, b, n, sumA, sumB);
}

}  // namespace sse2

}  // namespace blockmath
