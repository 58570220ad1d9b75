#pragma once
// Twiddle factors of the real FFT's wide radix-4 stages, computed at compile time
// and laid out in the order the vector loop reads them. Constant data only: the
// FFT keeps no state, and nothing here runs on the audio thread.
//
// A radix-4 stage of span s (four quarters of q = s/4 complex values) multiplies
// the quarters by w^k, w^2k and w^3k with w = e^(-j 2 pi / s), k = 0 .. q - 1.
// The twiddles depend on the span only, so one table per span serves every
// frame length. For each group of four k the table holds six runs of eight
// floats: Re w^k, Im w^k, Re w^2k, Im w^2k, Re w^3k, Im w^3k, each value twice
// (once for the real and once for the imaginary lane of its complex value).
// When the stage count is odd, the last three stages run as one radix-8 stage of
// span s = nc (the whole half-length frame); its table holds, for each group of
// four k = 0 .. s/8 - 1, fourteen runs of eight floats: Re and Im of w^k, w^2k,
// .. w^7k, each value twice.
// The real split of a frame of n reals has its own table: with W = e^(-j 2 pi k/n)
// = c - j s for k = 0 .. n/4 - 1, a run of (-c/2, c/2) per k followed by a run of
// (s/2, s/2) per k, the halving and signs that the split applies folded in.
// Rounding each twiddle once from double precision, rather than building w^2k
// and w^3k by products of floats, also keeps the transform closer to exact.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kvl::Spectrum::FftTwiddles {

// Spans 16, 64, .. kMaxSpan have tables; longer frames compute their twiddles.
inline constexpr int32_t kMinSpan = 16;
inline constexpr int32_t kMaxSpan = 4096;

// Floats in the table of one span: s/4 values of k, three twiddles of two parts,
// each part twice.
constexpr int32_t SpanTableSize(int32_t span) { return 3 * span; }

// Where the table of `span` starts in kRadix4.
constexpr int32_t SpanTableOffset(int32_t span) {
    int32_t offset = 0;
    for (int32_t s = kMinSpan; s < span; s *= 4) offset += SpanTableSize(s);
    return offset;
}

// The radix-8 spans with tables: 32, 128, .. kMaxRadix8Span (frames of 64 ..
// 4096 reals with an odd stage count).
inline constexpr int32_t kMinRadix8Span = 32;
inline constexpr int32_t kMaxRadix8Span = 2048;

constexpr int32_t Radix8TableSize(int32_t span) { return 7 * span / 2; }

constexpr int32_t Radix8TableOffset(int32_t span) {
    int32_t offset = 0;
    for (int32_t s = kMinRadix8Span; s < span; s *= 4) offset += Radix8TableSize(s);
    return offset;
}

// Frame lengths 16 .. kMaxSplitLength have split tables.
inline constexpr int32_t kMinSplitLength = 16;
inline constexpr int32_t kMaxSplitLength = 8192;

// Where the split table of frame length n starts in kSplit: each table takes n floats.
constexpr int32_t SplitTableOffset(int32_t n) { return n - kMinSplitLength; }

namespace Detail {

struct Root {
    double re;
    double im;
};

// cos x and sin x for |x| <= pi/4 by their series, to well below float rounding.
constexpr Root CosSinSmall(double x) {
    const double x2 = x * x;
    double c = 0.0, s = 0.0, termC = 1.0, termS = x;
    for (int i = 0; i < 24; i += 2) {
        c += termC;
        s += termS;
        termC *= -x2 / ((i + 1) * (i + 2));
        termS *= -x2 / ((i + 2) * (i + 3));
    }
    return {c, s};
}

// e^(-j 2 pi num / den) for num >= 0, den > 0: the angle is reduced exactly in
// quarter turns, and the series runs on at most an eighth of a turn.
constexpr Root UnitRoot(int64_t num, int64_t den) {
    constexpr double kHalfPi = 1.57079632679489661923;
    const int64_t quarters = 4 * (num % den);
    const int64_t quadrant = quarters / den;
    const int64_t rest = quarters % den;  // angle within the quadrant: rest / den quarter turns
    Root cs{};
    if (2 * rest <= den) {
        cs = CosSinSmall(kHalfPi * static_cast<double>(rest) / static_cast<double>(den));
    } else {
        const Root t = CosSinSmall(kHalfPi * static_cast<double>(den - rest) / static_cast<double>(den));
        cs = {t.im, t.re};
    }
    // Rotate by whole quarter turns, then conjugate for the negative exponent.
    Root turned = cs;
    if (quadrant == 1) turned = {-cs.im, cs.re};
    if (quadrant == 2) turned = {-cs.re, -cs.im};
    if (quadrant == 3) turned = {cs.im, -cs.re};
    return {turned.re, -turned.im};
}

// A radix-R stage's twiddles w^1 .. w^(R-1) for spans minSpan, 4 minSpan, .. maxSpan, in the
// order its loop reads them: per group of four butterflies, each power's real parts, then its
// imaginary parts, every value twice (one per complex lane).
template <int32_t Radix, std::size_t Size>
constexpr std::array<float, Size> MakeRadixTable(int32_t minSpan, int32_t maxSpan) {
    std::array<float, Size> table{};
    std::size_t at = 0;
    for (int32_t span = minSpan; span <= maxSpan; span *= 4) {
        for (int32_t k0 = 0; k0 < span / Radix; k0 += 4) {
            for (int32_t power = 1; power < Radix; ++power) {
                for (int part = 0; part < 2; ++part) {
                    for (int32_t k = k0; k < k0 + 4; ++k) {
                        const Root w = UnitRoot(int64_t{power} * k, span);
                        const auto v = static_cast<float>(part == 0 ? w.re : w.im);
                        table[at++] = v;
                        table[at++] = v;
                    }
                }
            }
        }
    }
    return table;
}

constexpr std::array<float, SplitTableOffset(kMaxSplitLength * 2)> MakeSplitTable() {
    std::array<float, SplitTableOffset(kMaxSplitLength * 2)> table{};
    std::size_t at = 0;
    for (int32_t n = kMinSplitLength; n <= kMaxSplitLength; n *= 2) {
        for (int32_t k = 0; k < n / 4; ++k) {
            const auto halfCos = static_cast<float>(0.5 * UnitRoot(k, n).re);
            table[at++] = -halfCos;
            table[at++] = halfCos;
        }
        for (int32_t k = 0; k < n / 4; ++k) {
            const auto halfSin = static_cast<float>(-0.5 * UnitRoot(k, n).im);
            table[at++] = halfSin;
            table[at++] = halfSin;
        }
    }
    return table;
}

}  // namespace Detail

// The tables of every span from kMinSpan to kMaxSpan, one after the other.
alignas(32) inline constexpr std::array<float, SpanTableOffset(kMaxSpan * 4)> kRadix4 =
    Detail::MakeRadixTable<4, SpanTableOffset(kMaxSpan * 4)>(kMinSpan, kMaxSpan);

// The radix-8 tables of every span from kMinRadix8Span to kMaxRadix8Span.
alignas(32) inline constexpr std::array<float, Radix8TableOffset(kMaxRadix8Span * 4)> kRadix8 =
    Detail::MakeRadixTable<8, Radix8TableOffset(kMaxRadix8Span * 4)>(kMinRadix8Span, kMaxRadix8Span);

// The split tables of every frame length from kMinSplitLength to kMaxSplitLength.
alignas(32) inline constexpr std::array<float, SplitTableOffset(kMaxSplitLength * 2)> kSplit = Detail::MakeSplitTable();

}  // namespace Kvl::Spectrum::FftTwiddles
