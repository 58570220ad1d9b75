/*
 * Tests the real FFT. InitFftCosineTable fills a quarter-cosine table and returns the exponent m
 * of a power-of-two length. RealFftInPlace(data, m, rows, table) replaces each row of 2^m samples
 * with its spectrum in packed form: entry 0 holds bin 0, entry 1 holds the real Nyquist bin, and
 * entries 2k and 2k + 1 hold the real and imaginary parts of bin k. The Fft helper sizes the table
 * with FftCosineTableSize, fills it and runs the transform. Results are compared with a
 * double-precision DFT, with known impulse and cosine spectra, and across the plain, SSE2 and AVX2
 * paths of RealFftStages.h.
 */
#include "dsp/RealFft.h"
#include "dsp/RealFftStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The constructor expects InitFftCosineTable to succeed, and m holds the exponent it wrote. Run
// passes m rather than the length.
struct Fft {
    explicit Fft(int32_t n) : table(static_cast<size_t>(Kvl::Spectrum::FftCosineTableSize(n))) {
        EXPECT_EQ(InitFftCosineTable(&m, n, table.data()), 0);
    }
    void Run(std::vector<float>& data, int32_t rows = 1) const { RealFftInPlace(data.data(), m, rows, table.data()); }
    int32_t m = 0;
    std::vector<float> table;
};

// Naive double-precision DFT, bins 0 .. N/2.
std::vector<std::complex<double>> NaiveDft(const std::vector<float>& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> twiddle(n);
    for (size_t j = 0; j < n; ++j) {
        const double angle = -2.0 * kPi * static_cast<double>(j) / static_cast<double>(n);
        twiddle[j] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> acc = 0.0;
        // (k * i) % n reuses the n precomputed roots by periodicity. k * i stays below (n / 2) *
        // n, which is 2^25 at n = 8192.
        for (size_t i = 0; i < n; ++i) acc += static_cast<double>(x[i]) * twiddle[(k * i) % n];
        out[k] = acc;
    }
    return out;
}

// Bins 0 and n / 2 are real and come from entries 0 and 1. Any other bin k comes from the pair 2k
// and 2k + 1; with n = 8 and k = 3, that is entries 6 and 7.
std::complex<double> PackedBin(const std::vector<float>& packed, size_t k) {
    const size_t n = packed.size();
    if (k == 0) return packed[0];
    if (k == n / 2) return packed[1];
    return {packed[2 * k], packed[2 * k + 1]};
}

// Lengths 16, 2048 and 2^20 give 0 and log2 n. Length 8 (below 16), 2^21 (above 2^20), 1000 (not a
// power of two), 0 and -16 give 1. m is still written on failure: 3, 21, 10, 0 and 0.
TEST(InitFftCosineTable, AcceptsPowersOfTwoFrom16To2Pow20) {
    struct Case {
        int32_t n;
        int32_t result;
        int32_t m;
    };
    const Case cases[] = {{16, 0, 4},       {1 << 20, 0, 20}, {2048, 0, 11}, {8, 1, 3},
                          {1 << 21, 1, 21}, {1000, 1, 10},    {0, 1, 0},     {-16, 1, 0}};
    for (const Case& c : cases) {
        // The table holds n / 4 + 1 floats for positive n, 262145 for 2^20. The -7 fill shows
        // whether a refused call wrote anything.
        std::vector<float> table(static_cast<size_t>(c.n > 0 ? c.n / 4 + 1 : 1), -7.0f);
        int32_t m = -1;
        EXPECT_EQ(InitFftCosineTable(&m, c.n, table.data()), c.result) << c.n;
        EXPECT_EQ(m, c.m) << c.n;
        if (c.result != 0) {
            for (float v : table) EXPECT_EQ(v, -7.0f) << "table touched for " << c.n;
        }
    }
}

// table[i] = cos(2 pi i / n) for i from 0 to n / 4, so the 17 entries for n = 64 end exactly at 1
// and 0.
TEST(InitFftCosineTable, HoldsTheQuarterCosine) {
    const int32_t n = 64;
    Fft fft(n);
    ASSERT_EQ(fft.table.size(), 17u);
    EXPECT_EQ(fft.table[0], 1.0f);
    EXPECT_EQ(fft.table[16], 0.0f);
    for (int i = 0; i <= 16; ++i) EXPECT_NEAR(fft.table[i], std::cos(2 * kPi * i / n), 1e-7);
}

// Random input in [-1, 1] against the naive DFT, every size the service can use and more.
TEST(RealFftInPlace, MatchesDoublePrecisionDftForM4To13) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int32_t m = 4; m <= 13; ++m) {
        const int32_t n = 1 << m;
        Fft fft(n);
        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x) v = dist(rng);
        const auto ref = NaiveDft(x);
        fft.Run(x);
        double maxErr = 0.0;
        for (size_t k = 0; k <= static_cast<size_t>(n / 2); ++k) {
            maxErr = std::max(maxErr, std::abs(PackedBin(x, k) - ref[k]));
        }
        // Normalised by N (the largest possible magnitude for inputs in [-1, 1]).
        EXPECT_LT(maxErr / n, 2e-6) << "N = " << n;
        EXPECT_LT(maxErr, 2e-5 * std::sqrt(static_cast<double>(n)) * m) << "N = " << n;
    }
}

// Frames longer than the spectrum service uses take the paths without constant
// twiddle tables; a sample of bins against the DFT keeps the test quick.
TEST(RealFftInPlace, LongFramesMatchTheDftOnSampledBins) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // These lengths run past the spectrum service's sizes, so the DFT is checked only at sampled
    // bins.
    for (int32_t m : {14, 15}) {
        const int32_t n = 1 << m;
        Fft fft(n);
        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x) v = dist(rng);
        std::vector<float> packed = x;
        fft.Run(packed);
        std::vector<std::complex<double>> roots(x.size());
        for (size_t j = 0; j < x.size(); ++j) roots[j] = std::polar(1.0, -2.0 * kPi * static_cast<double>(j) / n);
        // About twenty bins spread over the spectrum, odd and even, DC and Nyquist.
        std::vector<size_t> bins;
        // The step is n / 40 + 1: 410 for n = 16384, giving bins 0 through 7790. With Nyquist
        // added, that makes 21 bins.
        for (size_t k = 0; k < static_cast<size_t>(n / 2); k += static_cast<size_t>(n / 40 + 1)) bins.push_back(k);
        bins.push_back(static_cast<size_t>(n / 2));
        for (size_t k : bins) {
            std::complex<double> ref = 0.0;
            for (size_t i = 0; i < x.size(); ++i) ref += static_cast<double>(x[i]) * roots[(k * i) % x.size()];
            EXPECT_LT(std::abs(PackedBin(packed, k) - ref), 2e-5 * std::sqrt(static_cast<double>(n)) * m)
                << "N = " << n << ", bin " << k;
        }
    }
}

// An impulse at 0 gives 1 in every bin. An impulse at 1 gives e^(-2 pi i k / n), which is -1 at
// Nyquist. A constant 1 gives n at DC and 0 in every other entry, Nyquist included.
TEST(RealFftInPlace, ImpulsesAndConstants) {
    const int32_t n = 32;
    Fft fft(n);
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    fft.Run(x);
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    EXPECT_FLOAT_EQ(x[1], 1.0f);
    for (int k = 1; k < n / 2; ++k) {
        EXPECT_NEAR(x[2 * k], 1.0f, 1e-6);
        EXPECT_NEAR(x[2 * k + 1], 0.0f, 1e-6);
    }

    std::fill(x.begin(), x.end(), 0.0f);
    x[1] = 1.0f;
    fft.Run(x);
    EXPECT_NEAR(x[0], 1.0f, 1e-6);
    EXPECT_NEAR(x[1], -1.0f, 1e-6);
    for (int k = 1; k < n / 2; ++k) {
        EXPECT_NEAR(x[2 * k], std::cos(2 * kPi * k / n), 1e-6) << k;
        EXPECT_NEAR(x[2 * k + 1], -std::sin(2 * kPi * k / n), 1e-6) << k;
    }

    std::fill(x.begin(), x.end(), 1.0f);
    fft.Run(x);
    EXPECT_FLOAT_EQ(x[0], static_cast<float>(n));
    for (int i = 1; i < n; ++i) EXPECT_NEAR(x[i], 0.0f, 1e-5) << i;
}

TEST(RealFftInPlace, CosineOnBinOneGivesHalfN) {
    for (int32_t n : {16, 2048}) {
        Fft fft(n);
        std::vector<float> x(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(std::cos(2 * kPi * i / n));
        fft.Run(x);
        // A cosine at bin 1 puts n / 2 in the real part of bin 1, entry 2, e.g. 1024 for n = 2048,
        // and nothing elsewhere.
        EXPECT_NEAR(x[2], n / 2.0f, 1e-3) << n;
        for (int32_t i = 0; i < n; ++i) {
            if (i != 2) {
                EXPECT_NEAR(x[static_cast<size_t>(i)], 0.0f, 1e-3) << n << " entry " << i;
            }
        }
    }
}

TEST(RealFftInPlace, TransformsRowsIndependentlyAndIgnoresBadArguments) {
    const int32_t n = 64;
    Fft fft(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> two(2 * n);
    for (float& v : two) v = dist(rng);
    std::vector<float> first(two.begin(), two.begin() + n), second(two.begin() + n, two.end());
    // Two rows are transformed in one call, at offsets 0 and n, and must match the separate
    // transforms bit for bit.
    fft.Run(two, 2);
    fft.Run(first);
    fft.Run(second);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(two[static_cast<size_t>(i)], first[static_cast<size_t>(i)]);
        EXPECT_EQ(two[static_cast<size_t>(n + i)], second[static_cast<size_t>(i)]);
    }

    const std::vector<float> before = second;
    // Row counts 0 and -3, and exponents 3 and 21, outside 4 to 20, leave the data untouched. The
    // table built for 64 is never applied.
    fft.Run(second, 0);
    fft.Run(second, -3);
    RealFftInPlace(second.data(), 3, 1, fft.table.data());
    RealFftInPlace(second.data(), 21, 1, fft.table.data());
    EXPECT_EQ(second, before);
}

// Every set of bodies this build and processor have (plain, SSE2, AVX2 + FMA) gives
// the plain bodies' spectrum to within float rounding, for every frame length; the
// SIMD bodies order and fuse some operations differently, so they agree closely
// rather than bit for bit.
TEST(RealFftInPlace, EveryPathMatchesThePlainBodies) {
    using Kvl::Spectrum::fft::FftPath;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // scale is the largest magnitude of the plain spectrum, so the tolerance 2e-6 * scale * m
    // follows the output's size. Paths that this processor lacks are skipped.
    for (int32_t m = Kvl::Spectrum::kFftMinExponent; m <= 14; ++m) {
        const Fft fft(1 << m);
        std::vector<float> x(static_cast<size_t>(1) << m);
        for (float& v : x) v = dist(rng);
        std::vector<float> plain = x;
        Kvl::Spectrum::fft::RealFftInPlaceOn(FftPath::kPlain, plain.data(), m, 1, fft.table.data());
        double scale = 0.0;
        for (float v : plain) scale = std::max(scale, std::fabs(static_cast<double>(v)));
        for (const FftPath path : {FftPath::kSse2, FftPath::kAvx2}) {
            if (!Kvl::Spectrum::fft::FftPathAvailable(path)) continue;
            std::vector<float> got = x;
            Kvl::Spectrum::fft::RealFftInPlaceOn(path, got.data(), m, 1, fft.table.data());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_NEAR(got[i], plain[i], 2e-6 * scale * m)
                    << "m " << m << " path " << static_cast<int>(path) << " entry " << i;
            }
        }
        // What the public entry runs is one of them.
        std::vector<float> widest = x, public_ = x;
        // memcmp compares bytes, so the widest path and the public entry must agree even in the
        // sign of zeros.
        Kvl::Spectrum::fft::RealFftInPlaceOn(Kvl::Spectrum::fft::WidestFftPath(), widest.data(), m, 1,
                                             fft.table.data());
        fft.Run(public_);
        EXPECT_EQ(std::memcmp(widest.data(), public_.data(), widest.size() * sizeof(float)), 0) << "m " << m;
    }
}

}  // namespace
