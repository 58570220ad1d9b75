#pragma once
// In-place forward FFT of real float frames, with the cosine table it reads.
//
// Contract:
// - Frame length N = 2^M with 4 <= M <= 20. The caller owns the data, the table
//   and M; the functions keep no state of their own.
// - The cosine table holds N/4 + 1 floats, entry i = cos(2*pi*i/N); sines are
//   read from it as sin(2*pi*k/N) = entry N/4 - k. Build it once per N with
//   InitFftCosineTable (not on the audio thread: it calls cos/sin).
// - RealFftInPlace is safe on the audio thread: no allocation, no trigonometry,
//   no recursion, no lock. Any thread may call it on data it owns.
// - Output ("packed spectrum"), written over the input, for the unnormalised
//   forward DFT X[k] = sum x[n] e^(-j 2 pi k n / N):
//     entry 0 = X[0], entry 1 = X[N/2],
//     entries 2k, 2k+1 = Re X[k], Im X[k] for 0 < k < N/2.
#include <cstdint>

namespace Kvl::Spectrum {

inline constexpr int32_t kFftMinExponent = 4;
inline constexpr int32_t kFftMaxExponent = 20;

// Number of floats the cosine table for frame length n needs.
constexpr int32_t FftCosineTableSize(int32_t n) { return n / 4 + 1; }

}  // namespace Kvl::Spectrum

// Stores M = trunc(log2(n) + 0.5) through m whatever the outcome (0 for n <= 0).
// Returns 0 and fills table[0 .. n/4] when n == 2^M and 4 <= M <= 20; returns 1
// and leaves the table untouched otherwise.
int32_t InitFftCosineTable(int32_t* m, int32_t n, float* table);

// Transforms `rows` consecutive frames of 2^m floats each, in place, into the
// packed spectrum. rows < 1 does nothing; so does an m outside 4 .. 20. The
// table must have been built for the same m.
void RealFftInPlace(float* data, int32_t m, int32_t rows, const float* cosTable);
