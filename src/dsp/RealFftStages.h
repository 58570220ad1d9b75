#pragma once
// The stages of the real FFT (RealFft.cpp), shared between its plain bodies
// and its SSE2 (RealFftSse2.cpp) and AVX2 (RealFftAvx2.cpp) bodies, and the
// transform through one chosen set of bodies so that tests compare each with
// the plain one. Same contract as RealFftInPlace (RealFft.h); audio thread safe.
#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/KernelIsa.h"

namespace Kvl::Spectrum::fft {

constexpr std::array<uint8_t, 256> MakeBitReverse8() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b) {
            if (i & (1 << b)) r |= 1 << (7 - b);
        }
        t[static_cast<std::size_t>(i)] = static_cast<uint8_t>(r);
    }
    return t;
}

// Entry i is i with its eight bits in reverse order.
inline constexpr std::array<uint8_t, 256> kBitReverse8 = MakeBitReverse8();

// i with its low `bits` bits (at most 24) in reverse order.
inline uint32_t ReverseBits(uint32_t i, int bits) {
    const uint32_t r = (uint32_t{kBitReverse8[i & 255]} << 16) | (uint32_t{kBitReverse8[(i >> 8) & 255]} << 8) |
                       uint32_t{kBitReverse8[(i >> 16) & 255]};
    return r >> (24 - bits);
}

// The bodies a transform runs: the plain ones (the reference), the SSE2 ones,
// or the AVX2 + FMA ones (with SSE2 where they have no stage of their own).
enum class FftPath { kPlain, kSse2, kAvx2 };

// Whether this build and this processor have a path.
bool FftPathAvailable(FftPath path);
// The widest path available; what RealFftInPlace runs.
FftPath WidestFftPath();
// RealFftInPlace through path's bodies; a path not available runs the widest
// one that is.
void RealFftInPlaceOn(FftPath path, float* data, int32_t m, int32_t rows, const float* cosTable);

// The real split of X[k] and X[nc-k] for one k (see RealFft.cpp), the plain
// body every path ends with.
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

#if KVL_KERNEL_SSE2
namespace sse2 {
// 4-point DFTs on adjacent quadruples (inputs in the order 0, 2, 1, 3).
void Radix4FirstStage(float* z, int32_t nc);
// Radix-4 stages of span 4q for q >= 2, two butterflies per vector.
void Radix4Stage(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable);
// The real split for k = first .. two pairs a step; returns the next k.
int32_t RealSplitPairs(float* z, int32_t nc, int32_t k, const float* cosTable);
}  // namespace sse2
#endif

#if KVL_KERNEL_AVX2
namespace avx2 {
bool Available();
void BitReverseRadix4(float* z, int32_t nc, int bits);
void Radix4Stage(float* z, int32_t nc, int32_t span, int32_t n, const float* cosTable);
void Radix8LastStage(float* z, int32_t nc);
void Radix2LastStage(float* z, int32_t nc, const float* cosTable);
int32_t RealSplitPairs(float* z, int32_t nc, int32_t k, const float* cosTable);
}  // namespace avx2
#endif

}  // namespace Kvl::Spectrum::fft
