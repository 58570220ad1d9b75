#include "meters/kernels/CorrelationKernel.h"

#include "meters/kernels/WindowSegment.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adds n pairs to the five sums, each a left-to-right sum as written in the
// scalar form below. Why SSE2: the compiler splits each loaded group of four
// pairs lane by lane into the five chains, which costs more shuffles than the
// additions themselves; here the left, right, product and left-square sums
// share one register (lanes 0-3), so each pair is one packed addition, and only
// the right-square sum stays scalar. The additions keep their operands and
// their order, so the sums are the same to the bit.
void AccumulateSums(const float* left, const float* right, int32_t n, CorrelationSums& s) {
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
    float packed[4];
    _mm_storeu_ps(packed, sums);
    float sl = packed[0], sr = packed[1], slr = packed[2], sll = packed[3];
#else
    float sl = s.sumL, sr = s.sumR, slr = s.sumLR, sll = s.sumLL, srr = s.sumRR;
#endif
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
}

}  // namespace

void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    CorrelationSums s = sums;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = WindowSegment(frames - n, window, s.fill);
        AccumulateSums(left + n, right + n, segment, s);
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
            // The reciprocal only when a window completes: a division on every
            // block would cost more than a short block's sums.
            const float invWindow = 1.0f / static_cast<float>(window);
            const float r = WindowCorrelation(s, window);
            readings.correlation = r;
            if (r < readings.minimum) {
                readings.minimum += (r - readings.minimum) * minimumCoefficient;
            }
            if (s.sumLL * invWindow >= kCorrelationGateMeanSquare && s.sumRR * invWindow != 0.0f) {
                readings.average += (r - readings.average) * averageCoefficient;
            }
            s = CorrelationSums{};
        }
    }
    sums = s;
}

int32_t CaptureScopePairs(const float* left, const float* right, int32_t frames, float* blockLeft,
                          float* blockRight, int32_t capacity, int32_t& fill, float& peak) {
    const int32_t count = std::max<int32_t>(0, std::min(frames, capacity - fill));
    float p = peak;
    float* outL = blockLeft + fill;
    float* outR = blockRight + fill;
    for (int32_t i = 0; i < count; ++i) {
        const float l = left[i];
        const float r = right[i];
        outL[i] = l;
        outR[i] = r;
        p = std::max(p, std::max(std::fabs(l), std::fabs(r)));
    }
    peak = p;
    fill += count;
    return count;
}
