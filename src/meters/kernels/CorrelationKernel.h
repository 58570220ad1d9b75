#pragma once
// Pearson correlation of two channels over back-to-back windows, with the
// smoothed minimum and the level-gated smoothed average of the phase meter.
// Audio thread only; no allocation.

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct CorrelationSums {
    float sumL = 0.0f;
    float sumR = 0.0f;
    float sumLR = 0.0f;
    float sumLL = 0.0f;
    float sumRR = 0.0f;
    int32_t fill = 0;
};

struct CorrelationReadings {
    float correlation = 1.0f;  // latest window
    float minimum = 1.0f;      // follows falling correlation only
    float average = 1.0f;      // follows while the left channel is not silent
};

// Correlation of one complete window of n samples. When a channel is silent
// or constant the correlation is undefined: both constant gives 1, only one
// constant gives 0 (a silent channel is unrelated to a playing one). The sums
// are single precision, so a constant channel leaves a rounding residue in its
// variance term: a channel whose variance is below 1e-4 of its power (its
// changing part 40 dB under its constant part) counts as constant. The result
// is kept within -1..1.
inline constexpr double kConstantResidue = 1e-4;

inline float WindowCorrelation(const CorrelationSums& s, int32_t n) {
    const double dn = n;
    const double numerator = dn * s.sumLR - static_cast<double>(s.sumL) * s.sumR;
    double varL = dn * s.sumLL - static_cast<double>(s.sumL) * s.sumL;
    double varR = dn * s.sumRR - static_cast<double>(s.sumR) * s.sumR;
    if (varL <= kConstantResidue * dn * s.sumLL) varL = 0.0;
    if (varR <= kConstantResidue * dn * s.sumRR) varR = 0.0;
    const double denominator = std::sqrt(varL) * std::sqrt(varR);
    if (denominator > 0.0) {
        return static_cast<float>(std::clamp(numerator / denominator, -1.0, 1.0));
    }
    return (varL == 0.0 && varR == 0.0) ? 1.0f : 0.0f;
}

// The mean square of the left channel from which the average follows.
inline constexpr float kCorrelationGateMeanSquare = 1e-6f;

namespace correlationkernel {

// Adds n pairs to the five sums, each a left-to-right sum as written in the
// scalar form below. Why SSE2: the compiler splits each loaded group of four
// pairs lane by lane into the five chains, which costs more shuffles than the
// additions themselves; here the left, right, product and left-square sums
// share one register (lanes 0-3), so each pair is one packed addition, and only
// the right-square sum stays scalar. The additions keep their operands and
// their order, so the sums are the same to the bit.
inline void AccumulateSums(const float* left, const float* right, int32_t n, CorrelationSums& s) {
    int32_t i = 0;
#if defined(__SSE2__)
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
        const __m128 lr = _mm_unpacklo_ps(l, _mm_load_ss(right + i));          // l r 0 0
        const __m128 products = _mm_mul_ps(_mm_shuffle_ps(l, l, 0), lr);       // l*l l*r 0 0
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
#else
    float sl = s.sumL, sr = s.sumR, slr = s.sumLR, sll = s.sumLL, srr = s.sumRR;
    for (; i < n; ++i) {
        const float l = left[i];
        const float r = right[i];
        sl += l;
        sr += r;
        slr += l * r;
        sll += l * l;
        srr += r * r;
    }
    s.sumL = sl;
    s.sumR = sr;
    s.sumLR = slr;
    s.sumLL = sll;
    s.sumRR = srr;
#endif
}

}  // namespace correlationkernel

// A block of frames >= 1 pairs that completes no window: the one segment
// ProcessCorrelation takes for it, without the window bookkeeping around it
// (most host blocks are far shorter than a window). Returns false, changing
// nothing, for a block that reaches the window's end.
inline bool AccumulateInsideWindow(const float* left, const float* right, int32_t frames, int32_t windowLength,
                                   CorrelationSums& sums) {
    if (sums.fill + frames >= windowLength) return false;
    correlationkernel::AccumulateSums(left, right, frames, sums);
    sums.fill += frames;
    return true;
}

// Accumulates frames pairs; for each completed window updates the readings.
// windowLength < 1 is taken as 1.
void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings);

namespace correlationkernel {

#if defined(__SSE2__)
// Four pairs copied, and lanes raised as the scalar form below raises the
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
#endif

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
#if defined(__SSE2__)
    if (count >= 4) {
        __m128 lanes = _mm_set1_ps(peak);
        for (; i + 4 <= count; i += 4) lanes = CopyFourPairs(left + i, right + i, outL + i, outR + i, lanes);
        lanes = _mm_max_ps(lanes, _mm_movehl_ps(lanes, lanes));
        peak = _mm_cvtss_f32(_mm_max_ss(lanes, _mm_shuffle_ps(lanes, lanes, 1)));
    }
#endif
    for (; i < count; ++i) {
        const float l = left[i];
        const float r = right[i];
        outL[i] = l;
        outR[i] = r;
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    return peak;
}

}  // namespace correlationkernel

// Copies pairs into a scope block from position fill until the block holds
// capacity pairs or the input ends; raises peak to the largest magnitude of
// either channel copied (see CopyScopePairs). Returns the pairs taken.
inline int32_t CaptureScopePairs(const float* left, const float* right, int32_t frames, float* blockLeft,
                                 float* blockRight, int32_t capacity, int32_t& fill, float& peak) {
    const int32_t count = std::max<int32_t>(0, std::min(frames, capacity - fill));
    peak = correlationkernel::CopyScopePairs(left, right, count, blockLeft + fill, blockRight + fill, peak);
    fill += count;
    return count;
}
