#pragma once
// The SSE2 bodies of the correlation kernels, bit for bit the plain bodies of
// CorrelationKernel.h (the reference); include CorrelationKernel.h, not this
// file.

#include <emmintrin.h>

#include <cstdint>

namespace correlationkernel::sse2 {

// Adds n pairs to the five sums, each a left-to-right sum as written in the
// plain form. Why SSE2: the compiler splits each loaded group of four
// pairs lane by lane into the five chains, which costs more shuffles than the
// additions themselves; here the left, right, product and left-square sums
// share one register (lanes 0-3), so each pair is one packed addition, and only
// the right-square sum stays scalar. The additions keep their operands and
// their order, so the sums are the same to the bit.
inline void AccumulateSums(const float* left, const float* right, int32_t n, CorrelationSums& s) {
    int32_t i = 0;
    __m128 sums = _mm_setr_ps(s.sumL, s.sumR, s.sumLR, s.sumLL);
    float srr = s.sumRR;
    for (; i + 4 <= n; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        const __m128 lr = _mm_mul_ps(l, r);
        const __m128 ll = _mm_mul_ps(l, l);
        const __m128 rr = _mm_mul_ps(r, r);
        // Transposed: pair k as {l, r, l * r, l * l}.
        const __m128 lowPairs = _mm_unpacklo_ps(l, r);        // l0 r0 l1 r1
        const __m128 lowProducts = _mm_unpacklo_ps(lr, ll);   // lr0 ll0 lr1 ll1
        const __m128 highPairs = _mm_unpackhi_ps(l, r);       // l2 r2 l3 r3
        const __m128 highProducts = _mm_unpackhi_ps(lr, ll);  // lr2 ll2 lr3 ll3
        sums = _mm_add_ps(sums, _mm_movelh_ps(lowPairs, lowProducts));
        srr += _mm_cvtss_f32(rr);
        sums = _mm_add_ps(sums, _mm_movehl_ps(lowProducts, lowPairs));
        srr += _mm_cvtss_f32(_mm_shuffle_ps(rr, rr, 1));
        sums = _mm_add_ps(sums, _mm_movelh_ps(highPairs, highProducts));
        srr += _mm_cvtss_f32(_mm_movehl_ps(rr, rr));
        sums = _mm_add_ps(sums, _mm_movehl_ps(highProducts, highPairs));
        srr += _mm_cvtss_f32(_mm_shuffle_ps(rr, rr, 3));
    }
    // The last pairs (fewer than four) one at a time into the same register:
    // {l, r, l * r, l * l} is the scalar form's four additions for the pair.
    for (; i < n; ++i) {
        const __m128 l = _mm_load_ss(left + i);
        const __m128 lr = _mm_unpacklo_ps(l, _mm_load_ss(right + i));     // l r 0 0
        const __m128 products = _mm_mul_ps(_mm_shuffle_ps(l, l, 0), lr);  // l*l l*r 0 0
        sums = _mm_add_ps(sums, _mm_movelh_ps(lr, _mm_shuffle_ps(products, products, _MM_SHUFFLE(0, 0, 0, 1))));
        srr += right[i] * right[i];
    }
    float packed[4];
    _mm_storeu_ps(packed, sums);
    s.sumL = packed[0];
    s.sumR = packed[1];
    s.sumLR = packed[2];
    s.sumLL = packed[3];
    s.sumRR = srr;
}

// Four pairs copied, and lanes raised as the plain form raises the
// peak: maxps(a, b) is a > b ? a : b, so std::max(|l|, |r|) is maxps(|r|, |l|)
// and std::max(peak, m) is maxps(m, peak).
inline __m128 CopyFourPairs(const float* left, const float* right, float* outL, float* outR, __m128 lanes) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 l = _mm_loadu_ps(left);
    const __m128 r = _mm_loadu_ps(right);
    _mm_storeu_ps(outL, l);
    _mm_storeu_ps(outR, r);
    return _mm_max_ps(_mm_max_ps(_mm_and_ps(r, magnitude), _mm_and_ps(l, magnitude)), lanes);
}

// Copies count pairs to outL and outR; returns peak raised, pair by pair, to
// std::max(peak, std::max(|l|, |r|)): a NaN left magnitude passes over the
// pair, a NaN right one over the right sample. Each value the peak takes is
// larger than the one before, so lanes that start at the peak and meet at the
// end give the same value as the pair-by-pair chain. Packed, four pairs a
// step, because it runs on every host block while a scope is shown; the rest
// (under four pairs) goes one by one.
inline float CopyScopePairs(const float* left, const float* right, int32_t count, float* outL, float* outR,
                            float peak) {
    int32_t i = 0;
    if (count >= 4) {
        __m128 lanes = _mm_set1_ps(peak);
        for (; i + 4 <= count; i += 4) lanes = CopyFourPairs(left + i, right + i, outL + i, outR + i, lanes);
        lanes = _mm_max_ps(lanes, _mm_movehl_ps(lanes, lanes));
        peak = _mm_cvtss_f32(_mm_max_ss(lanes, _mm_shuffle_ps(lanes, lanes, 1)));
    }
    return plain::CopyScopePairs(left + i, right + i, count - i, outL + i, outR + i, peak);
}

}  // namespace correlationkernel::sse2
