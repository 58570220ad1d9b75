/*
 * Checks the spectrum window generator and its scaling through the real FFT: every window type
 * must sum to its length N and be mirror-symmetric, keep its raw end-to-middle shape, treat an
 * unknown type as Hann and handle lengths 0, 1 and 2, and a bin-centred unit sine must reach N/2
 * after windowing. The FFT test sizes a cosine table with FftCosineTableSize and fills it with
 * InitFftCosineTable, which also returns the m that RealFftInPlace then takes.
 */
#include "spectrum/kernels/SpectrumWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

#include "dsp/RealFft.h"

namespace {

using namespace Kvl::Spectrum;

TEST(SpectrumWindows, EveryWindowSumsToNAndIsSymmetric) {
    for (int32_t n : {2, 3, 512, 8192}) {
        for (int32_t type = 0; type < kWindowTypeCount; ++type) {
            std::vector<float> w(static_cast<size_t>(n));
            FillSpectrumWindow(type, w.data(), n);
            const double sum = std::accumulate(w.begin(), w.end(), 0.0);
            // The sum is held to one part in a thousand of N, e.g. 512 ± 0.512 for n = 512.
            EXPECT_NEAR(sum, n, 1e-3 * n) << "type " << type << " n " << n;
            // Only the first half is checked against its mirror; for odd n the middle sample pairs
            // with itself.
            for (int32_t i = 0; i < n / 2; ++i) {
                EXPECT_FLOAT_EQ(w[static_cast<size_t>(i)], w[static_cast<size_t>(n - 1 - i)]);
            }
        }
    }
}

TEST(SpectrumWindows, ShapesBeforeScaling) {
    const int32_t n = 9;
    std::vector<float> w(n);
    // Relative to the middle sample (x = 0.5) the ends show the raw shape.
    struct Case {
        int32_t type;
        double endOverMiddle;
    };
    // For a cosine-sum window each cosine term is -1 at the middle, so the middle is the plain sum
    // of the coefficients, while at the end the signs alternate.
    const double bhMiddle = 0.35875 + 0.48829 + 0.14128 + 0.01168;
    const double ftMiddle = 0.2810638602 + 0.5208971735 + 0.1980389663;
    const Case cases[] = {{kWindowRectangular, 1.0},
                          {kWindowHann, 0.0},
                          {kWindowBlackmanHarris, (0.35875 - 0.48829 + 0.14128 - 0.01168) / bhMiddle},
                          {kWindowFlatTop, (0.2810638602 - 0.5208971735 + 0.1980389663) / ftMiddle}};
    for (const Case& c : cases) {
        FillSpectrumWindow(c.type, w.data(), n);
        // Index 4 is the middle of nine samples, so the ratio cancels any normalising scale;
        // Hann's ends are zero and rectangular's equal the middle.
        EXPECT_NEAR(w[0] / w[4], c.endOverMiddle, 1e-6) << c.type;
    }
}

TEST(SpectrumWindows, UnknownTypeIsHannAndTinyLengthsAreSafe) {
    std::vector<float> hann(16), odd(16);
    FillSpectrumWindow(kWindowHann, hann.data(), 16);
    // 17 is not a known type, so the result must equal Hann exactly.
    FillSpectrumWindow(17, odd.data(), 16);
    EXPECT_EQ(hann, odd);
    float one = 0.0f;
    // A single sample must come out as 1, which is its sum N = 1.
    FillSpectrumWindow(kWindowHann, &one, 1);
    EXPECT_EQ(one, 1.0f);
    // Length 0 with a null buffer must return without writing anything.
    FillSpectrumWindow(kWindowHann, nullptr, 0);
}

}  // namespace

namespace {

// Hann over two samples is all zeros; normalising it used to divide by zero.
TEST(SpectrumWindows, ZeroSumWindowFallsBackToRectangular) {
    float w[2] = {-1.0f, -1.0f};
    // Both samples of a two-point Hann are zero, so the fill must give rectangular normalised to a
    // sum of 2.
    Kvl::Spectrum::FillSpectrumWindow(Kvl::Spectrum::kWindowHann, w, 2);
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1], 1.0f);
}

// A full-scale sine centred on a bin reaches N/2 under every window (coherent gain 1).
TEST(SpectrumWindows, BinCentredSineGivesHalfNAfterTheFft) {
    constexpr double kPi = 3.14159265358979323846;
    for (int32_t n : {512, 2048, 8192}) {
        std::vector<float> table(static_cast<size_t>(FftCosineTableSize(n)));
        int32_t m = 0;
        ASSERT_EQ(InitFftCosineTable(&m, n, table.data()), 0);
        std::vector<float> w(static_cast<size_t>(n));
        for (int32_t type = 0; type < kWindowTypeCount; ++type) {
            FillSpectrumWindow(type, w.data(), n);
            // Both bins are exact bin centres because bin * i / n completes whole cycles over n
            // samples.
            for (int32_t bin : {n / 16, n / 4 + 3}) {
                std::vector<float> x(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i) {
                    x[static_cast<size_t>(i)] =
                        static_cast<float>(std::sin(2 * kPi * bin * i / n)) * w[static_cast<size_t>(i)];
                }
                RealFftInPlace(x.data(), m, 1, table.data());
                // Bin k's real and imaginary parts sit at 2k and 2k+1; with the window summing to
                // N, a unit sine gives a magnitude of N/2, e.g. 256 for N = 512.
                const std::complex<double> packed(x[2 * static_cast<size_t>(bin)], x[2 * static_cast<size_t>(bin) + 1]);
                const double mag = std::abs(packed);
                // The symmetric window's sum over one period differs from N by a few 1e-4.
                EXPECT_NEAR(mag / (n / 2.0), 1.0, 2e-3) << "N " << n << " window " << type << " bin " << bin;
            }
        }
    }
}

}  // namespace
