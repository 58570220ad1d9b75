// The SSE2 bodies of the real FFT's stages (RealFftStages.h); the plain bodies
// in RealFft.cpp are the reference.
#include "dsp/RealFftStages.h"

#if KVL_KERNEL_SSE2

#include <emmintrin.h>

#include <climits>

namespace Kvl::Spectrum::fft::sse2 {

namespace {

inline __m128 SwapPairs(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
inline __m128 DupReal(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0)); }
inline __m128 DupImag(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1)); }

// Two complex products a * w with w given as its duplicated real and imaginary parts.
inline __m128 ComplexMul(__m128 a, __m128 wr, __m128 wi, __m128 negEven) {
    const __m128 t1 = _mm_mul_ps(a, wr);
    const __m128 t2 = _mm_mul_ps(SwapPairs(a), wi);
    return _mm_add_ps(t1, _mm_xor_ps(t2, negEven));
}

}  // namespace

// 4-point DFTs on adjacent quadruples (inputs in the order 0, 2, 1, 3).
void Radix4FirstStage(float* z, int32_t nc) {
    const __m128 negLast = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, INT32_MIN));
    for (int32_t i = 0; i < nc; i += 4) {
        float* p = z + 2 * i;
        const __m128 v0 = _mm_loadu_ps(p);        // q0, q1
        const __m128 v1 = _mm_loadu_ps(p + 4);    // q2, q3
        const __m128 lo = _mm_movelh_ps(v0, v1);  // q0, q2
        const __m128 hi = _mm_movehl_ps(v1, v0);  // q1, q3
        const __m128 sum = _mm_add_ps(lo, hi);    // t0, t2
        const __m128 dif = _mm_sub_ps(lo, hi);    // t1, t3
        // (t0, t1) and (t2, -j t3)
        const __m128 left = _mm_movelh_ps(sum, dif);
        __m128 right = _mm_movehl_ps(dif, sum);  // t2, t3
        right = _mm_xor_ps(_mm_shuffle_ps(right, right, _MM_SHUFFLE(2, 3, 1, 0)), negLast);
        // right = (t2, -j t3)
        _mm_storeu_ps(p, _mm_add_ps(left, right));      // t0 + t2, t1 - j t3
        _mm_storeu_ps(p + 4, _mm_sub_ps(left, right));  // t0 - t2, t1 + j t3
    }
}

// Radix-4 stages of span 4q for q >= 2, two butterflies per vector.
void Radix4Stage(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable) {
    const int32_t q = span / 4;
    const int32_t tStride = n / span;
    const int32_t quarter = n / 4;
    const __m128 negEven = _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, 0, INT32_MIN, 0));
    const __m128 negOdd = _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN));
    for (int32_t k = 0; k < q; k += 2) {
        const int32_t t0 = k * tStride;
        const int32_t t1 = t0 + tStride;
        // w^k = cos - j sin for the two butterflies k and k + 1 (angle below pi/2).
        const __m128 w1 = _mm_setr_ps(cosTable[t0], -cosTable[quarter - t0], cosTable[t1], -cosTable[quarter - t1]);
        const __m128 w1r = DupReal(w1), w1i = DupImag(w1);
        const __m128 w2 = ComplexMul(w1, w1r, w1i, negEven);
        const __m128 w2r = DupReal(w2), w2i = DupImag(w2);
        const __m128 w3 = ComplexMul(w2, w1r, w1i, negEven);
        const __m128 w3r = DupReal(w3), w3i = DupImag(w3);
        for (int32_t base = 0; base < nc; base += span) {
            float* p0 = z + 2 * (base + k);
            float* p1 = p0 + 2 * q;
            float* p2 = p1 + 2 * q;
            float* p3 = p2 + 2 * q;
            const __m128 a0 = _mm_loadu_ps(p0);
            const __m128 a1 = ComplexMul(_mm_loadu_ps(p2), w1r, w1i, negEven);
            const __m128 a2 = ComplexMul(_mm_loadu_ps(p1), w2r, w2i, negEven);
            const __m128 a3 = ComplexMul(_mm_loadu_ps(p3), w3r, w3i, negEven);
            const __m128 s0 = _mm_add_ps(a0, a2);
            const __m128 s1 = _mm_sub_ps(a0, a2);
            const __m128 s2 = _mm_add_ps(a1, a3);
            const __m128 s3 = _mm_sub_ps(a1, a3);
            const __m128 u = _mm_xor_ps(SwapPairs(s3), negOdd);  // -j * s3
            _mm_storeu_ps(p0, _mm_add_ps(s0, s2));
            _mm_storeu_ps(p2, _mm_sub_ps(s0, s2));
            _mm_storeu_ps(p1, _mm_add_ps(s1, u));
            _mm_storeu_ps(p3, _mm_sub_ps(s1, u));
        }
    }
}

int32_t RealSplitPairs(float* z, int32_t nc, int32_t k, const float* cosTable) {
    const int32_t quarter = nc / 2;
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 negEven = _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, 0, INT32_MIN, 0));
    const __m128 negOdd = _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN));
    // Pairs (k, k + 1) from the front meet (nc - k, nc - k - 1) from the back;
    // they stay disjoint while k + 1 < nc - k - 1.
    for (; k + 2 < nc / 2; k += 2) {
        float* pa = z + 2 * k;
        float* pb = z + 2 * (nc - k - 1);
        const __m128 a = _mm_loadu_ps(pa);
        const __m128 bRaw = _mm_loadu_ps(pb);
        const __m128 b = _mm_shuffle_ps(bRaw, bRaw, _MM_SHUFFLE(1, 0, 3, 2));  // Z[nc-k], Z[nc-k-1]
        const __m128 bConj = _mm_xor_ps(b, negOdd);
        const __m128 e = _mm_mul_ps(half, _mm_add_ps(a, bConj));
        const __m128 o = _mm_mul_ps(half, _mm_sub_ps(a, bConj));
        const __m128 w = _mm_setr_ps(cosTable[k], -cosTable[quarter - k], cosTable[k + 1], -cosTable[quarter - k - 1]);
        const __m128 wo = ComplexMul(o, DupReal(w), DupImag(w), negEven);
        const __m128 jwo = _mm_xor_ps(SwapPairs(wo), negEven);
        _mm_storeu_ps(pa, _mm_sub_ps(e, jwo));
        const __m128 back = _mm_xor_ps(_mm_add_ps(e, jwo), negOdd);
        _mm_storeu_ps(pb, _mm_shuffle_ps(back, back, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    return k;
}

}  // namespace Kvl::Spectrum::fft::sse2

#endif
