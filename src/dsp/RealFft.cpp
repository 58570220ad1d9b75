// Real FFT: the N reals are read as N/2 complex values z[n] = x[2n] + j x[2n+1],
// transformed by an in-place radix-4 decimation-in-time FFT (bit-reversed input;
// an odd stage count adds one radix-2 stage, or ends in one radix-8 stage in the
// AVX2 path), then split into the spectrum of the real input. Twiddles come from
// the caller's cosine table, and in the AVX2 path for frames up to 8192 from
// constant tables (FftTwiddles.h).
#include "dsp/RealFft.h"

#include "dsp/FftTwiddles.h"

#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KVL_FFT_SSE 1
#endif

#if KVL_FFT_SSE && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Wider stages for processors with AVX2 and FMA, chosen at run time.
#define KVL_FFT_AVX2 1
#define KVL_TARGET_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace {

constexpr std::array<uint8_t, 256> MakeBitReverse8() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b) {
            if (i & (1 << b)) r |= 1 << (7 - b);
        }
        t[static_cast<size_t>(i)] = static_cast<uint8_t>(r);
    }
    return t;
}

constexpr std::array<int32_t, 21> MakePowersOfTwo() {
    std::array<int32_t, 21> t{};
    for (int i = 0; i <= 20; ++i) t[static_cast<size_t>(i)] = int32_t{1} << i;
    return t;
}

// Entry i is i with its eight bits in reverse order.
constexpr std::array<uint8_t, 256> kBitReverse8 = MakeBitReverse8();
// 2^0 .. 2^20, for index arithmetic.
constexpr std::array<int32_t, 21> kPowersOfTwo = MakePowersOfTwo();

inline uint32_t ReverseBits(uint32_t i, int bits) {
    const uint32_t r = (uint32_t{kBitReverse8[i & 255]} << 16) | (uint32_t{kBitReverse8[(i >> 8) & 255]} << 8) |
                       uint32_t{kBitReverse8[(i >> 16) & 255]};
    return r >> (24 - bits);
}

// Swaps two complex values as one 64-bit word each.
inline void SwapComplex(float* z, int32_t i, int32_t j) {
    uint64_t a, b;
    std::memcpy(&a, z + 2 * i, sizeof a);
    std::memcpy(&b, z + 2 * j, sizeof b);
    std::memcpy(z + 2 * i, &b, sizeof b);
    std::memcpy(z + 2 * j, &a, sizeof a);
}

// Puts the nc complex values into bit-reversed order (nc = 2^bits, bits <= 19).
// With an index split into high part a, optional middle bit and low part b,
// reversing swaps a with rev(b); every pair that moves is visited once, as
// (a, m, rev c) <-> (c, m, rev a) for c > a, so the loop needs no compare.
void BitReversePermute(float* z, int32_t nc, int bits) {
    const int half = bits / 2;
    const int32_t h = int32_t{1} << half;  // at most 512
    int32_t reversed[512];
    for (int32_t i = 0; i < h; ++i) reversed[i] = static_cast<int32_t>(ReverseBits(static_cast<uint32_t>(i), half));
    const int32_t middleCount = (bits % 2 == 1) ? 2 : 1;
    const int32_t highStride = h * middleCount;
    for (int32_t a = 0; a < h; ++a) {
        const int32_t ra = reversed[a];
        for (int32_t mid = 0; mid < middleCount; ++mid) {
            const int32_t low = a * highStride + mid * h;
            const int32_t high = mid * h + ra;
            for (int32_t c = a + 1; c < h; ++c) SwapComplex(z, low + reversed[c], c * highStride + high);
        }
    }
    (void)nc;
}

// First stage for an odd stage count: 2-point DFTs on adjacent pairs.
void Radix2FirstStage(float* z, int32_t nc) {
    for (int32_t i = 0; i < nc; i += 2) {
        float* p = z + 2 * i;
        const float ar = p[0], ai = p[1], br = p[2], bi = p[3];
        p[0] = ar + br;
        p[1] = ai + bi;
        p[2] = ar - br;
        p[3] = ai - bi;
    }
}

// First stage for an even stage count: 4-point DFTs on adjacent quadruples.
[[maybe_unused]]
// In bit-reversed storage the quadruple holds inputs in the order 0, 2, 1, 3.
void Radix4FirstStage(float* z, int32_t nc) {
    for (int32_t i = 0; i < nc; i += 4) {
        float* p = z + 2 * i;
        const float t0r = p[0] + p[2], t0i = p[1] + p[3];
        const float t1r = p[0] - p[2], t1i = p[1] - p[3];
        const float t2r = p[4] + p[6], t2i = p[5] + p[7];
        const float t3r = p[4] - p[6], t3i = p[5] - p[7];
        p[0] = t0r + t2r;
        p[1] = t0i + t2i;
        p[4] = t0r - t2r;
        p[5] = t0i - t2i;
        // t1 - j t3 and t1 + j t3
        p[2] = t1r + t3i;
        p[3] = t1i - t3r;
        p[6] = t1r - t3i;
        p[7] = t1i + t3r;
    }
}

#if KVL_FFT_SSE

inline __m128 SwapPairs(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
inline __m128 DupReal(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0)); }
inline __m128 DupImag(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1)); }

// Two complex products a * w with w given as its duplicated real and imaginary parts.
inline __m128 ComplexMul(__m128 a, __m128 wr, __m128 wi, __m128 negEven) {
    const __m128 t1 = _mm_mul_ps(a, wr);
    const __m128 t2 = _mm_mul_ps(SwapPairs(a), wi);
    return _mm_add_ps(t1, _mm_xor_ps(t2, negEven));
}

// 4-point DFTs on adjacent quadruples (inputs in the order 0, 2, 1, 3).
void Radix4FirstStageSse(float* z, int32_t nc) {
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

#else

void Radix4Stage(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable) {
    const int32_t q = span / 4;
    const int32_t tStride = n / span;
    const int32_t quarter = n / 4;
    for (int32_t k = 0; k < q; ++k) {
        const int32_t t = k * tStride;
        const float w1r = cosTable[t], w1i = -cosTable[quarter - t];
        const float w2r = w1r * w1r - w1i * w1i, w2i = 2.0f * w1r * w1i;
        const float w3r = w2r * w1r - w2i * w1i, w3i = w2r * w1i + w2i * w1r;
        for (int32_t base = 0; base < nc; base += span) {
            float* p0 = z + 2 * (base + k);
            float* p1 = p0 + 2 * q;
            float* p2 = p1 + 2 * q;
            float* p3 = p2 + 2 * q;
            const float a0r = p0[0], a0i = p0[1];
            const float a1r = p2[0] * w1r - p2[1] * w1i, a1i = p2[0] * w1i + p2[1] * w1r;
            const float a2r = p1[0] * w2r - p1[1] * w2i, a2i = p1[0] * w2i + p1[1] * w2r;
            const float a3r = p3[0] * w3r - p3[1] * w3i, a3i = p3[0] * w3i + p3[1] * w3r;
            const float s0r = a0r + a2r, s0i = a0i + a2i, s1r = a0r - a2r, s1i = a0i - a2i;
            const float s2r = a1r + a3r, s2i = a1i + a3i, s3r = a1r - a3r, s3i = a1i - a3i;
            p0[0] = s0r + s2r;
            p0[1] = s0i + s2i;
            p2[0] = s0r - s2r;
            p2[1] = s0i - s2i;
            p1[0] = s1r + s3i;
            p1[1] = s1i - s3r;
            p3[0] = s1r - s3i;
            p3[1] = s1i + s3r;
        }
    }
}

#endif

#if KVL_FFT_AVX2

KVL_TARGET_AVX2 inline __m256 SwapPairs256(__m256 a) { return _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }

// Four complex products a * w, w given as duplicated real and imaginary parts.
KVL_TARGET_AVX2 inline __m256 ComplexMul256(__m256 a, __m256 wr, __m256 wi) {
    return _mm256_fmaddsub_ps(a, wr, _mm256_mul_ps(SwapPairs256(a), wi));
}

// Loads two 128-bit halves into one vector: `lo` into lanes 0-3, `hi` into lanes 4-7.
// Joining halves this way (rather than permuting across the 128-bit lanes after a
// full load) is cheap on every AVX2 processor, including those that split 256-bit
// operations into two halves.
KVL_TARGET_AVX2 inline __m256 LoadHalves(const float* lo, const float* hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

KVL_TARGET_AVX2 inline void StoreHalves(float* lo, float* hi, __m256 a) {
    _mm_storeu_ps(lo, _mm256_castps256_ps128(a));
    _mm_storeu_ps(hi, _mm256_extractf128_ps(a, 1));
}

// Swaps the two complex values inside each 128-bit half.
KVL_TARGET_AVX2 inline __m256 SwapComplexInHalves(__m256 a) { return _mm256_permute_ps(a, _MM_SHUFFLE(1, 0, 3, 2)); }

// Four complex values read from p in reverse order (p[3], p[2], p[1], p[0]).
KVL_TARGET_AVX2 inline __m256 LoadReversedComplex(const float* p) { return SwapComplexInHalves(LoadHalves(p + 4, p)); }

// Stores four complex values to p in reverse order.
KVL_TARGET_AVX2 inline void StoreReversedComplex(float* p, __m256 a) { StoreHalves(p + 4, p, SwapComplexInHalves(a)); }

// The twiddles w^t = cos - j sin for t = t0, t0 + stride, .., t0 + 3 stride
// (angles below pi/2), each part duplicated for the real and the imaginary
// lane of its complex value. The table's strides 1 and 2 (the last stages,
// where twiddles are loaded for every butterfly) are read as whole vectors
// and spread within each 128-bit half only.
KVL_TARGET_AVX2 inline void LoadTwiddles4(const float* cosTable, int32_t quarter, int32_t t0, int32_t stride,
                                          __m256& wr, __m256& wi) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    if (stride == 1) {
        // c0 c1 c2 c3 in both halves; the sines s3 s2 s1 s0 likewise.
        const __m256 c = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(cosTable + t0));
        const __m256 s = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(cosTable + quarter - t0 - 3));
        wr = _mm256_permutevar_ps(c, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
        wi = _mm256_xor_ps(_mm256_permutevar_ps(s, _mm256_setr_epi32(3, 3, 2, 2, 1, 1, 0, 0)), sign);
        return;
    }
    if (stride == 2 && quarter - t0 - 7 >= 0) {
        const __m256 c = _mm256_loadu_ps(cosTable + t0);  // c0 . c1 . | c2 . c3 .
        // . s1 . s0 | . s3 . s2
        const __m256 s = LoadHalves(cosTable + quarter - t0 - 3, cosTable + quarter - t0 - 7);
        wr = _mm256_permute_ps(c, _MM_SHUFFLE(2, 2, 0, 0));
        wi = _mm256_xor_ps(_mm256_permute_ps(s, _MM_SHUFFLE(1, 1, 3, 3)), sign);
        return;
    }
    const int32_t t1 = t0 + stride, t2 = t1 + stride, t3 = t2 + stride;
    const __m128 c = _mm_setr_ps(cosTable[t0], cosTable[t1], cosTable[t2], cosTable[t3]);
    const __m128 s =
        _mm_setr_ps(cosTable[quarter - t0], cosTable[quarter - t1], cosTable[quarter - t2], cosTable[quarter - t3]);
    wr = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(c, c)), _mm_unpackhi_ps(c, c), 1);
    wi = _mm256_xor_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(s, s)), _mm_unpackhi_ps(s, s), 1),
                       sign);
}

// Twiddles w^k, w^2k, w^3k for four butterflies, as duplicated real and
// imaginary parts.
struct Twiddles3 {
    __m256 w1r, w1i, w2r, w2i, w3r, w3i;
};

// Radix-4 butterflies on the four quarters of q complex values from p0, four per vector.
KVL_TARGET_AVX2 inline void Radix4Butterflies4(float* p0, int32_t q, const Twiddles3& w) {
    const __m256 negOdd =
        _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    float* p1 = p0 + 2 * q;
    float* p2 = p1 + 2 * q;
    float* p3 = p2 + 2 * q;
    const __m256 a0 = _mm256_loadu_ps(p0);
    const __m256 a1 = ComplexMul256(_mm256_loadu_ps(p2), w.w1r, w.w1i);
    const __m256 a2 = ComplexMul256(_mm256_loadu_ps(p1), w.w2r, w.w2i);
    const __m256 a3 = ComplexMul256(_mm256_loadu_ps(p3), w.w3r, w.w3i);
    const __m256 s0 = _mm256_add_ps(a0, a2);
    const __m256 s1 = _mm256_sub_ps(a0, a2);
    const __m256 s2 = _mm256_add_ps(a1, a3);
    const __m256 s3 = _mm256_sub_ps(a1, a3);
    const __m256 u = _mm256_xor_ps(SwapPairs256(s3), negOdd);  // -j * s3
    _mm256_storeu_ps(p0, _mm256_add_ps(s0, s2));
    _mm256_storeu_ps(p2, _mm256_sub_ps(s0, s2));
    _mm256_storeu_ps(p1, _mm256_add_ps(s1, u));
    _mm256_storeu_ps(p3, _mm256_sub_ps(s1, u));
}

KVL_TARGET_AVX2 inline Twiddles3 LoadTableTwiddles(const float* w) {
    return {_mm256_load_ps(w),      _mm256_load_ps(w + 8),  _mm256_load_ps(w + 16),
            _mm256_load_ps(w + 24), _mm256_load_ps(w + 32), _mm256_load_ps(w + 40)};
}

// Radix-4 stages of span 4q for q >= 4, four butterflies per vector. Spans with
// a twiddle table read it in order; longer ones build w^2k and w^3k from w^k.
KVL_TARGET_AVX2 void Radix4StageAvx2(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable) {
    namespace Tables = Kvl::Spectrum::FftTwiddles;
    const int32_t q = span / 4;
    if (span <= Tables::kMaxSpan) {
        const float* table = Tables::kRadix4.data() + Tables::SpanTableOffset(span);
        if (span >= 1024) {
            // Few long blocks: run along each block, because stepping from block to
            // block (a multiple of 4 KiB) would load right behind the stores to the
            // same cache-set offsets, which stalls store-to-load disambiguation.
            for (int32_t base = 0; base < nc; base += span) {
                const float* w = table;
                for (int32_t k = 0; k < q; k += 4, w += 48)
                    Radix4Butterflies4(z + 2 * (base + k), q, LoadTableTwiddles(w));
            }
            return;
        }
        const float* w = table;
        for (int32_t k = 0; k < q; k += 4, w += 48) {
            const Twiddles3 tw = LoadTableTwiddles(w);
            for (int32_t base = 0; base < nc; base += span) Radix4Butterflies4(z + 2 * (base + k), q, tw);
        }
        return;
    }
    const int32_t tStride = n / span;
    const int32_t quarter = n / 4;
    for (int32_t k = 0; k < q; k += 4) {
        __m256 w1r, w1i;
        LoadTwiddles4(cosTable, quarter, k * tStride, tStride, w1r, w1i);
        const __m256 w1 = _mm256_blend_ps(w1r, w1i, 0xAA);
        const __m256 w2 = ComplexMul256(w1, w1r, w1i);
        const __m256 w3 = ComplexMul256(w2, w1r, w1i);
        const Twiddles3 tw{
            w1r, w1i, _mm256_moveldup_ps(w2), _mm256_movehdup_ps(w2), _mm256_moveldup_ps(w3), _mm256_movehdup_ps(w3)};
        for (int32_t base = 0; base < nc; base += span) Radix4Butterflies4(z + 2 * (base + k), q, tw);
    }
}

// Bit reversal fused with the first radix-4 stage. An index of the nc complex
// values splits into two high bits a, middle bits m and two low bits b; reversal
// maps (a, m, b) to (rev b, rev m, rev a), so the 4x4 block of rows a = 0..3 at
// middle m (each row four adjacent values) lands, transposed, in the block at
// rev m. Each block pair is loaded once: the 4-point DFTs run down the columns
// (across the four rows), and the transposed result is stored in the partner's
// rows. Needs nc >= 16.
KVL_TARGET_AVX2 inline void Dft4Rows(__m256 r0, __m256 r1, __m256 r2, __m256 r3, __m256 negOdd, __m256d out[4]) {
    const __m256 s02 = _mm256_add_ps(r0, r2), d02 = _mm256_sub_ps(r0, r2);
    const __m256 s13 = _mm256_add_ps(r1, r3), d13 = _mm256_sub_ps(r1, r3);
    const __m256 jd = _mm256_xor_ps(SwapPairs256(d13), negOdd);  // -j * (r1 - r3)
    const __m256d x0 = _mm256_castps_pd(_mm256_add_ps(s02, s13));
    const __m256d x1 = _mm256_castps_pd(_mm256_add_ps(d02, jd));
    const __m256d x2 = _mm256_castps_pd(_mm256_sub_ps(s02, s13));
    const __m256d x3 = _mm256_castps_pd(_mm256_sub_ps(d02, jd));
    // Transpose of the 4x4 block of complex values (64 bits each); the halves
    // are joined without crossing 128-bit lanes in a register.
    const __m256d t0 = _mm256_unpacklo_pd(x0, x1), t1 = _mm256_unpackhi_pd(x0, x1);
    const __m256d t2 = _mm256_unpacklo_pd(x2, x3), t3 = _mm256_unpackhi_pd(x2, x3);
    // Column c goes to row rev2(c): columns 0, 1, 2, 3 to rows 0, 2, 1, 3.
    out[0] = _mm256_insertf128_pd(t0, _mm256_castpd256_pd128(t2), 1);
    out[2] = _mm256_insertf128_pd(t1, _mm256_castpd256_pd128(t3), 1);
    out[1] = _mm256_insertf128_pd(t2, _mm256_extractf128_pd(t0, 1), 0);
    out[3] = _mm256_insertf128_pd(t3, _mm256_extractf128_pd(t1, 1), 0);
}

KVL_TARGET_AVX2 void BitReverseRadix4Avx2(float* z, int32_t nc, int bits) {
    const int midBits = bits - 4;
    const int32_t middleCount = int32_t{1} << midBits;
    const size_t rowStride = 2 * static_cast<size_t>(nc / 4);
    const __m256 negOdd =
        _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    for (int32_t m = 0; m < middleCount; ++m) {
        const auto rm = static_cast<int32_t>(midBits > 0 ? ReverseBits(static_cast<uint32_t>(m), midBits) : 0u);
        if (rm < m) continue;
        float* pm = z + 8 * static_cast<size_t>(m);
        float* pr = z + 8 * static_cast<size_t>(rm);
        __m256d fromM[4], fromR[4];
        Dft4Rows(_mm256_loadu_ps(pm), _mm256_loadu_ps(pm + rowStride), _mm256_loadu_ps(pm + 2 * rowStride),
                 _mm256_loadu_ps(pm + 3 * rowStride), negOdd, fromM);
        if (rm != m) {
            Dft4Rows(_mm256_loadu_ps(pr), _mm256_loadu_ps(pr + rowStride), _mm256_loadu_ps(pr + 2 * rowStride),
                     _mm256_loadu_ps(pr + 3 * rowStride), negOdd, fromR);
            for (int a = 0; a < 4; ++a) _mm256_storeu_pd(reinterpret_cast<double*>(pm + a * rowStride), fromR[a]);
        }
        for (int a = 0; a < 4; ++a) _mm256_storeu_pd(reinterpret_cast<double*>(pr + a * rowStride), fromM[a]);
    }
}

// The last three stages as one radix-8 stage of span nc (p = nc/8 butterflies,
// four per vector), twiddles from the radix-8 table. With bit-reversed input the
// eighth at position j holds the sub-transform of residue rev3(j); the eight
// outputs go out in natural order. The 8-point DFT splits into the 4-point DFTs
// E of the even and O of the odd residues: out[m] = E[m] + W8^m O[m] and
// out[m + 4] = E[m] - W8^m O[m], W8 = (1 - j)/sqrt(2).
KVL_TARGET_AVX2 inline void Dft4(__m256 a0, __m256 a1, __m256 a2, __m256 a3, __m256 negOdd, __m256 out[4]) {
    const __m256 t0 = _mm256_add_ps(a0, a2), t1 = _mm256_sub_ps(a0, a2);
    const __m256 t2 = _mm256_add_ps(a1, a3);
    const __m256 jt3 = _mm256_xor_ps(SwapPairs256(_mm256_sub_ps(a1, a3)), negOdd);  // -j (a1 - a3)
    out[0] = _mm256_add_ps(t0, t2);
    out[1] = _mm256_add_ps(t1, jt3);
    out[2] = _mm256_sub_ps(t0, t2);
    out[3] = _mm256_sub_ps(t1, jt3);
}

// Four complex values at p times the twiddles whose duplicated parts start at w.
KVL_TARGET_AVX2 inline __m256 Twiddled(const float* p, const float* w) {
    return ComplexMul256(_mm256_loadu_ps(p), _mm256_load_ps(w), _mm256_load_ps(w + 8));
}

KVL_TARGET_AVX2 void Radix8LastStageAvx2(float* z, int32_t nc) {
    namespace Tables = Kvl::Spectrum::FftTwiddles;
    const int32_t p = nc / 8;
    const __m256 negOdd =
        _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    const __m256 root = _mm256_set1_ps(0.70710677f);  // 1/sqrt(2)
    const __m256 rootAlternating = _mm256_setr_ps(0.70710677f, -0.70710677f, 0.70710677f, -0.70710677f, 0.70710677f,
                                                  -0.70710677f, 0.70710677f, -0.70710677f);
    const float* w = Tables::kRadix8.data() + Tables::Radix8TableOffset(nc);
    for (int32_t k = 0; k < p; k += 4, w += 112) {
        float* q = z + 2 * k;
        const size_t stride = 2 * static_cast<size_t>(p);
        // Residue r sits at position rev3(r) and takes the twiddle w^rk (table run r - 1).
        __m256 e[4], o[4];
        Dft4(_mm256_loadu_ps(q), Twiddled(q + 2 * stride, w + 16), Twiddled(q + stride, w + 48),
             Twiddled(q + 3 * stride, w + 80), negOdd, e);
        Dft4(Twiddled(q + 4 * stride, w), Twiddled(q + 6 * stride, w + 32), Twiddled(q + 5 * stride, w + 64),
             Twiddled(q + 7 * stride, w + 96), negOdd, o);
        // W8 O[1] = (O1r + O1i, O1i - O1r)/sqrt 2; W8^3 O[3] = (O3i - O3r, -(O3r + O3i))/sqrt 2.
        const __m256 o1 = _mm256_fmsubadd_ps(o[1], root, _mm256_mul_ps(SwapPairs256(o[1]), root));
        const __m256 o2 = _mm256_xor_ps(SwapPairs256(o[2]), negOdd);  // -j O[2]
        const __m256 o3 = _mm256_fmaddsub_ps(SwapPairs256(o[3]), rootAlternating, _mm256_mul_ps(o[3], rootAlternating));
        _mm256_storeu_ps(q, _mm256_add_ps(e[0], o[0]));
        _mm256_storeu_ps(q + 4 * stride, _mm256_sub_ps(e[0], o[0]));
        _mm256_storeu_ps(q + stride, _mm256_add_ps(e[1], o1));
        _mm256_storeu_ps(q + 5 * stride, _mm256_sub_ps(e[1], o1));
        _mm256_storeu_ps(q + 2 * stride, _mm256_add_ps(e[2], o2));
        _mm256_storeu_ps(q + 6 * stride, _mm256_sub_ps(e[2], o2));
        _mm256_storeu_ps(q + 3 * stride, _mm256_add_ps(e[3], o3));
        _mm256_storeu_ps(q + 7 * stride, _mm256_sub_ps(e[3], o3));
    }
}

// The last stage when the stage count leaves a factor 2: butterflies k and
// k + nc/2 with w^k = e^(-j 2 pi k / nc), run for k and k + nc/4 together since
// w^(k + nc/4) = -j w^k keeps every twiddle in the table's quadrant.
KVL_TARGET_AVX2 void Radix2LastStageAvx2(float* z, int32_t nc, const float* cosTable) {
    const int32_t quarter = nc / 2;  // N / 4
    const int32_t q = nc / 4;
    const __m256 negOdd =
        _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    for (int32_t k = 0; k < q; k += 4) {
        __m256 wr, wi;
        LoadTwiddles4(cosTable, quarter, 2 * k, 2, wr, wi);
        float* p0 = z + 2 * k;
        float* p1 = p0 + 2 * q;
        float* p2 = p1 + 2 * q;
        float* p3 = p2 + 2 * q;
        const __m256 a0 = _mm256_loadu_ps(p0), a1 = _mm256_loadu_ps(p1);
        const __m256 b0 = ComplexMul256(_mm256_loadu_ps(p2), wr, wi);
        const __m256 b1 = _mm256_xor_ps(SwapPairs256(ComplexMul256(_mm256_loadu_ps(p3), wr, wi)), negOdd);
        _mm256_storeu_ps(p0, _mm256_add_ps(a0, b0));
        _mm256_storeu_ps(p2, _mm256_sub_ps(a0, b0));
        _mm256_storeu_ps(p1, _mm256_add_ps(a1, b1));
        _mm256_storeu_ps(p3, _mm256_sub_ps(a1, b1));
    }
}

// The real split for k = first .. while four pairs from the front and the back
// stay disjoint; returns the next k. With a = Z[k], b = Z[nc-k], S = a + conj b,
// D = a - conj b and W = cos - j sin: X[k] = S/2 - jWD/2 and X[nc-k] is the
// conjugate of S/2 + jWD/2. jWD/2 = swap(D) * (-cos, cos)/2 + D * sin/2 lane by
// lane, so the halving and the signs ride on the twiddles and the conjugate on
// the last fused multiply-add. The twiddle parts come spread and scaled from the
// split table where the frame length has one, else from the cosine table.
KVL_TARGET_AVX2 int32_t RealSplitAvx2(float* z, int32_t nc, int32_t k, const float* cosTable) {
    namespace Tables = Kvl::Spectrum::FftTwiddles;
    const int32_t n = 2 * nc;
    const int32_t quarter = nc / 2;
    const bool tabled = n >= Tables::kMinSplitLength && n <= Tables::kMaxSplitLength;
    const float* cosRun = Tables::kSplit.data() + (tabled ? Tables::SplitTableOffset(n) : 0);
    const float* sinRun = cosRun + nc;
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 halfAlternating = _mm256_setr_ps(0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f);
    const __m256 cosScale = _mm256_setr_ps(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    const __m256 conjugate = _mm256_setr_ps(1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f);
    for (; 2 * k + 6 < nc; k += 4) {
        float* pa = z + 2 * k;
        float* pb = z + 2 * (nc - k - 3);
        const __m256 a = _mm256_loadu_ps(pa);
        const __m256 b = LoadReversedComplex(pb);             // Z[nc-k] .. Z[nc-k-3]
        const __m256 sum = _mm256_fmadd_ps(b, conjugate, a);  // a + conj b
        const __m256 dif = _mm256_addsub_ps(a, b);            // a - conj b
        __m256 cosPart, sinPart;
        if (tabled) {
            cosPart = _mm256_loadu_ps(cosRun + 2 * k);
            sinPart = _mm256_loadu_ps(sinRun + 2 * k);
        } else {
            // c0 c1 c2 c3 and the sines s3 s2 s1 s0, each in both halves.
            const __m256 c = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(cosTable + k));
            const __m256 s = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(cosTable + quarter - k - 3));
            cosPart = _mm256_mul_ps(_mm256_permutevar_ps(c, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)), cosScale);
            sinPart = _mm256_mul_ps(_mm256_permutevar_ps(s, _mm256_setr_epi32(3, 3, 2, 2, 1, 1, 0, 0)), half);
        }
        const __m256 jwd = _mm256_fmadd_ps(SwapPairs256(dif), cosPart, _mm256_mul_ps(dif, sinPart));
        _mm256_storeu_ps(pa, _mm256_fmsub_ps(half, sum, jwd));
        StoreReversedComplex(pb, _mm256_fmsubadd_ps(halfAlternating, sum, jwd));
    }
    return k;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

#endif

// Turns the half-length complex spectrum Z into the spectrum of the real input:
// X[k] = E - jWO and X[nc-k] = conj(E + jWO) with E = (Z[k] + conj Z[nc-k]) / 2,
// O = (Z[k] - conj Z[nc-k]) / 2 and W = e^(-j 2 pi k / N).
inline void RealSplitPair(float* z, int32_t nc, int32_t k, const float* cosTable) {
    const int32_t quarter = nc / 2;  // N / 4
    float* a = z + 2 * k;
    float* b = z + 2 * (nc - k);
    const float er = 0.5f * (a[0] + b[0]), ei = 0.5f * (a[1] - b[1]);
    const float or_ = 0.5f * (a[0] - b[0]), oi = 0.5f * (a[1] + b[1]);
    const float wr = cosTable[k], wi = -cosTable[quarter - k];
    // j * W * O
    const float pr = -(wr * oi + wi * or_);
    const float pi = wr * or_ - wi * oi;
    a[0] = er - pr;
    a[1] = ei - pi;
    b[0] = er + pr;
    b[1] = -(ei + pi);
}

void RealSplit(float* z, int32_t nc, const float* cosTable) {
    const float z0r = z[0], z0i = z[1];
    z[0] = z0r + z0i;
    z[1] = z0r - z0i;
    int32_t k = 1;
#if KVL_FFT_AVX2
    if (HasAvx2()) k = RealSplitAvx2(z, nc, k, cosTable);
#endif
#if KVL_FFT_SSE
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
#endif
    for (; k <= nc / 2; ++k) RealSplitPair(z, nc, k, cosTable);
}

void RealFftFrame(float* x, int32_t m, const float* cosTable) {
    const int32_t n = kPowersOfTwo[static_cast<size_t>(m)];
    const int32_t nc = n / 2;
    const int stages = m - 1;
#if KVL_FFT_AVX2
    if (HasAvx2() && stages >= 4) {
        BitReverseRadix4Avx2(x, nc, stages);
        // An odd stage count ends in one radix-8 stage where a table serves it,
        // else in one radix-2 stage.
        const bool radix8Last = stages % 2 == 1 && nc <= Kvl::Spectrum::FftTwiddles::kMaxRadix8Span;
        const int32_t radix4End = radix8Last ? nc / 8 : nc;
        int32_t wideSpan = 16;
        for (; wideSpan <= radix4End; wideSpan *= 4) Radix4StageAvx2(x, nc, wideSpan, n, cosTable);
        if (radix8Last) {
            Radix8LastStageAvx2(x, nc);
        } else if (wideSpan == 2 * nc) {
            Radix2LastStageAvx2(x, nc, cosTable);
        }
        RealSplit(x, nc, cosTable);
        return;
    }
#endif
    BitReversePermute(x, nc, stages);
    int32_t span;
    if (stages % 2 == 1) {
        Radix2FirstStage(x, nc);
        span = 8;
    } else {
#if KVL_FFT_SSE
        Radix4FirstStageSse(x, nc);
#else
        Radix4FirstStage(x, nc);
#endif
        span = 16;
    }
#if KVL_FFT_AVX2
    const bool wide = HasAvx2();
#else
    const bool wide = false;
#endif
    for (; span <= nc; span *= 4) {
#if KVL_FFT_AVX2
        if (wide && span >= 16) {
            Radix4StageAvx2(x, nc, span, n, cosTable);
            continue;
        }
#endif
        (void)wide;
        Radix4Stage(x, nc, span, n, cosTable);
    }
    RealSplit(x, nc, cosTable);
}

}  // namespace

int32_t InitFftCosineTable(int32_t* m, int32_t n, float* table) {
    if (n <= 0) {
        *m = 0;
        return 1;
    }
    const auto exponent = static_cast<int32_t>(std::log2(static_cast<double>(n)) + 0.5);
    *m = exponent;
    if (exponent < Kvl::Spectrum::kFftMinExponent || exponent > Kvl::Spectrum::kFftMaxExponent ||
        kPowersOfTwo[static_cast<size_t>(exponent)] != n) {
        return 1;
    }
    const int32_t quarter = n / 4;
    const double step = 2.0 * 3.14159265358979323846 / static_cast<double>(n);
    for (int32_t i = 0; i <= quarter; ++i) {
        // The upper half of the quadrant comes from the sine so that entry N/4 is exactly 0.
        table[i] = (2 * i <= quarter) ? static_cast<float>(std::cos(step * i))
                                      : static_cast<float>(std::sin(step * (quarter - i)));
    }
    return 0;
}

void RealFftInPlace(float* data, int32_t m, int32_t rows, const float* cosTable) {
    if (rows < 1 || m < Kvl::Spectrum::kFftMinExponent || m > Kvl::Spectrum::kFftMaxExponent) {
        return;
    }
    const int32_t n = kPowersOfTwo[static_cast<size_t>(m)];
    for (int32_t r = 0; r < rows; ++r) RealFftFrame(data + static_cast<size_t>(n) * r, m, cosTable);
}
