// The AVX2 + FMA bodies of the real FFT's stages (RealFftStages.h), compiled
// with a target attribute and run only where the processor has both (chosen at
// run time); the plain bodies in RealFft.cpp are the reference.
#include "dsp/RealFftStages.h"

#if KVL_KERNEL_AVX2

#include "dsp/FftTwiddles.h"

#include <immintrin.h>

#define KVL_TARGET_AVX2 __attribute__((target("avx2,fma")))

namespace Kvl::Spectrum::fft::avx2 {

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
KVL_TARGET_AVX2 void Radix4Stage(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable) {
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

KVL_TARGET_AVX2 void BitReverseRadix4(float* z, int32_t nc, int bits) {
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

KVL_TARGET_AVX2 void Radix8LastStage(float* z, int32_t nc) {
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
KVL_TARGET_AVX2 void Radix2LastStage(float* z, int32_t nc, const float* cosTable) {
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
KVL_TARGET_AVX2 int32_t RealSplitPairs(float* z, int32_t nc, int32_t k, const float* cosTable) {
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

bool Available() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

}  // namespace Kvl::Spectrum::fft::avx2

#endif
