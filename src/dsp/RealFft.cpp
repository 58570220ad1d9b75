// Real FFT: the N reals are read as N/2 complex values z[n] = x[2n] + j x[2n+1],
// transformed by an in-place radix-4 decimation-in-time FFT (bit-reversed input;
// an odd stage count adds one radix-2 stage, or ends in one radix-8 stage in the
// AVX2 path), then split into the spectrum of the real input. Twiddles come from
// the caller's cosine table, and in the AVX2 path for frames up to 8192 from
// constant tables (FftTwiddles.h).
//
// The plain bodies here are the reference; the SSE2 and AVX2 bodies of the
// stages live beside them (RealFftSse2.cpp, RealFftAvx2.cpp) and a transform
// runs the widest set this build and processor have.
#include "dsp/RealFft.h"

#include "dsp/FftTwiddles.h"
#include "dsp/RealFftStages.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Kvl::Spectrum::fft {

namespace {

constexpr std::array<int32_t, 21> MakePowersOfTwo() {
    std::array<int32_t, 21> t{};
    for (int i = 0; i <= 20; ++i) t[static_cast<size_t>(i)] = int32_t{1} << i;
    return t;
}

// 2^0 .. 2^20, for index arithmetic.
constexpr std::array<int32_t, 21> kPowersOfTwo = MakePowersOfTwo();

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

void RealSplit(float* z, int32_t nc, const float* cosTable, FftPath path) {
    (void)path;  // a plain build has no other path
    const float z0r = z[0], z0i = z[1];
    z[0] = z0r + z0i;
    z[1] = z0r - z0i;
    int32_t k = 1;
#if KVL_KERNEL_AVX2
    if (path == FftPath::kAvx2) k = avx2::RealSplitPairs(z, nc, k, cosTable);
#endif
#if KVL_KERNEL_SSE2
    if (path != FftPath::kPlain) k = sse2::RealSplitPairs(z, nc, k, cosTable);
#endif
    for (; k <= nc / 2; ++k) RealSplitPair(z, nc, k, cosTable);
}

void RealFftFrame(float* x, int32_t m, const float* cosTable, FftPath path) {
    const int32_t n = kPowersOfTwo[static_cast<size_t>(m)];
    const int32_t nc = n / 2;
    const int stages = m - 1;
    (void)path;  // a plain build has no other path
#if KVL_KERNEL_AVX2
    if (path == FftPath::kAvx2 && stages >= 4) {
        avx2::BitReverseRadix4(x, nc, stages);
        // An odd stage count ends in one radix-8 stage where a table serves it,
        // else in one radix-2 stage.
        const bool radix8Last = stages % 2 == 1 && nc <= Kvl::Spectrum::FftTwiddles::kMaxRadix8Span;
        const int32_t radix4End = radix8Last ? nc / 8 : nc;
        int32_t wideSpan = 16;
        for (; wideSpan <= radix4End; wideSpan *= 4) avx2::Radix4Stage(x, nc, wideSpan, n, cosTable);
        if (radix8Last) {
            avx2::Radix8LastStage(x, nc);
        } else if (wideSpan == 2 * nc) {
            avx2::Radix2LastStage(x, nc, cosTable);
        }
        RealSplit(x, nc, cosTable, path);
        return;
    }
#endif
    BitReversePermute(x, nc, stages);
    int32_t span;
    if (stages % 2 == 1) {
        Radix2FirstStage(x, nc);
        span = 8;
    } else {
#if KVL_KERNEL_SSE2
        if (path != FftPath::kPlain) {
            sse2::Radix4FirstStage(x, nc);
        } else {
            Radix4FirstStage(x, nc);
        }
#else
        Radix4FirstStage(x, nc);
#endif
        span = 16;
    }
    for (; span <= nc; span *= 4) {
#if KVL_KERNEL_AVX2
        if (path == FftPath::kAvx2 && span >= 16) {
            avx2::Radix4Stage(x, nc, span, n, cosTable);
            continue;
        }
#endif
#if KVL_KERNEL_SSE2
        if (path != FftPath::kPlain) {
            sse2::Radix4Stage(x, nc, span, n, cosTable);
            continue;
        }
#endif
        Radix4Stage(x, nc, span, n, cosTable);
    }
    RealSplit(x, nc, cosTable, path);
}

}  // namespace

bool FftPathAvailable(FftPath path) {
    switch (path) {
        case FftPath::kPlain: return true;
        case FftPath::kSse2: return KVL_KERNEL_SSE2 != 0;
        case FftPath::kAvx2:
#if KVL_KERNEL_AVX2
            return avx2::Available();
#else
            return false;
#endif
    }
    return false;
}

FftPath WidestFftPath() {
    static const FftPath widest = FftPathAvailable(FftPath::kAvx2)   ? FftPath::kAvx2
                                  : FftPathAvailable(FftPath::kSse2) ? FftPath::kSse2
                                                                     : FftPath::kPlain;
    return widest;
}

void RealFftInPlaceOn(FftPath path, float* data, int32_t m, int32_t rows, const float* cosTable) {
    if (rows < 1 || m < kFftMinExponent || m > kFftMaxExponent) return;
    if (!FftPathAvailable(path)) path = WidestFftPath();
    const int32_t n = kPowersOfTwo[static_cast<size_t>(m)];
    for (int32_t r = 0; r < rows; ++r) RealFftFrame(data + static_cast<size_t>(n) * r, m, cosTable, path);
}

}  // namespace Kvl::Spectrum::fft

int32_t InitFftCosineTable(int32_t* m, int32_t n, float* table) {
    if (n <= 0) {
        *m = 0;
        return 1;
    }
    const auto exponent = static_cast<int32_t>(std::log2(static_cast<double>(n)) + 0.5);
    *m = exponent;
    if (exponent < Kvl::Spectrum::kFftMinExponent || exponent > Kvl::Spectrum::kFftMaxExponent ||
        Kvl::Spectrum::fft::kPowersOfTwo[static_cast<size_t>(exponent)] != n) {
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
    using namespace Kvl::Spectrum::fft;
    RealFftInPlaceOn(WidestFftPath(), data, m, rows, cosTable);
}
