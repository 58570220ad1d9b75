/*
 * Checks the sixth-order low-pass tables behind LowPass20k and the DesignEllipticLowPass routine.
 * The rows at table indices 0 and 2 are compared with fixed coefficients, and the magnitude
 * response at every table rate is measured through filtertest::ResponseDb. A sine is filtered
 * through the IirFilter create, process, reset and destroy cycle. Rate lookup and rejected design
 * arguments are checked last. Tables are read by index from LowPass20k::Table, and the rate at
 * each index comes from LowPass20k::kRates.
 */
#include <gtest/gtest.h>

#include "dsp/EllipticLowPass.h"
#include "dsp/IirFilter.h"
#include "support/FilterTestHelpers.h"

namespace {

using filtertest::ResponseDb;

// At 48 and 96 kHz the tables are the published ten-decimal rows themselves.
TEST(EllipticLowPass, TablesAt48And96kHzAreThePublishedRows) {
    // One table index with its seven numerator (b) and seven denominator (a) coefficients; order 6
    // needs order + 1 = 7 of each.
    struct Row {
        int32_t index;
        double b[7];
        double a[7];
    };
    const Row rows[] = {
        {0,
         {0.3858721464, 2.2577948584, 5.5605516608, 7.3772437845, 5.5605516608, 2.2577948584, 0.3858721464},
         {1, 4.0062746160, 7.0363510201, 6.8215790380, 3.8419867482, 1.1915156891, 0.1633992108}},
        {2,
         {0.0209744753, 0.0696894593, 0.1313366687, 0.1592181244, 0.1313366687, 0.0696894593, 0.0209744753},
         {1, -1.7431326342, 2.5864468403, -2.1933459603, 1.3843713802, -0.5331036421, 0.1089682976}},
    };
    for (const auto& row : rows) {
        // Table gives null for an index outside the table, as the rate-index test shows for -1 and
        // 5, so the assert stops before the dereference below.
        const IirCoefficients* t = LowPass20k::Table(row.index);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->order, 6);
        for (int k = 0; k < 7; ++k) {
            EXPECT_NEAR(t->b[k], row.b[k], 1e-10) << row.index << " b" << k;
            EXPECT_NEAR(t->a[k], row.a[k], 1e-10) << row.index << " a" << k;
        }
        // The design rule of the other rates lands within 2e-7 of the rows (it
        // solves the degree equation exactly; the rows' edge gain is -0.1000001 dB).
        IirCoefficients designed;
        // Designs at the row's rate with the same numbers the table is checked against further
        // down: order 6, -0.1 dB at the 20200 Hz edge and -64 dB past the crossing.
        ASSERT_TRUE(DesignEllipticLowPass(6, 0.1, 64.0, 20200.0, LowPass20k::kRates[row.index], designed));
        for (int k = 0; k < 7; ++k) {
            EXPECT_NEAR(designed.b[k], row.b[k], 2e-7) << row.index << " b" << k;
            EXPECT_NEAR(designed.a[k], row.a[k], 2e-7) << row.index << " a" << k;
        }
    }
}

// The table's DC gain sits at -0.1 dB, the bottom of the ripple, unlike the odd-order design
// further down, which has 0 dB at DC.
TEST(EllipticLowPass, PassbandRippleAndStopbandAtEveryRate) {
    for (int32_t i = 0; i < LowPass20k::kRateCount; ++i) {
        const double fs = LowPass20k::kRates[i];
        SCOPED_TRACE(fs);
        const IirCoefficients& t = *LowPass20k::Table(i);
        EXPECT_NEAR(ResponseDb(t, 0.0, fs), -0.1, 1e-6);
        EXPECT_NEAR(ResponseDb(t, 20200.0, fs), -0.1, 1e-6);
        // The 50 Hz steps sample the passband, and ASSERT stops at the first frequency out of
        // range.
        for (double f = 0.0; f <= 20200.0; f += 50.0) {
            const double g = ResponseDb(t, f, fs);
            ASSERT_LE(g, 1e-6) << f;
            ASSERT_GE(g, -0.1 - 1e-6) << f;
        }
        // Past the first -64 dB crossing the gain never rises above -64 dB,
        // and that crossing sits at the same pre-warped ratio at every rate.
        double lo = 20200.0, hi = fs / 2;
        // Bisection keeps lo where the gain is above -64 dB and hi where it is not. At 48 kHz the
        // 3800 Hz interval shrinks to about 3800 / 2^60 Hz, so hi ends just past the crossing.
        for (int it = 0; it < 60; ++it) {
            const double mid = 0.5 * (lo + hi);
            (ResponseDb(t, mid, fs) > -64.0 ? lo : hi) = mid;
        }
        // The 23 Hz steps scan from the crossing up to Nyquist.
        for (double f = hi; f < fs / 2; f += 23.0) ASSERT_LE(ResponseDb(t, f, fs), -64.0 + 1e-6) << f;
        // tan(pi f / fs) is the pre-warped frequency, so this ratio compares the crossing with the
        // edge on one scale that is shared by all rates.
        const double ratio = std::tan(filtertest::kPi * hi / fs) / std::tan(filtertest::kPi * 20200.0 / fs);
        EXPECT_NEAR(ratio, 1.6433, 0.0001);
        if (i == 0) {
            EXPECT_NEAR(hi, 21657.26, 0.05);
        }
    }
}

// The table filter at index 0 runs on one second each of a 1 kHz and a 22 kHz sine at 48 kHz, in
// place. The reset between the two runs makes the second start from cleared history.
TEST(EllipticLowPass, FilteredSineAbove20kIsRemovedAt48k) {
    const IirCoefficients& t = *LowPass20k::Table(0);
    IirFilter* f = CreateIirFilter(t.b, t.a, t.order);
    auto pass = filtertest::Sine(48000, 1000.0, 48000.0);
    auto stop = filtertest::Sine(48000, 22000.0, 48000.0);
    ProcessIirFilter(f, pass.data(), pass.data(), 48000);
    ResetIirFilter(f, 0.0f);
    ProcessIirFilter(f, stop.data(), stop.data(), 48000);
    DestroyIirFilter(f);
    float peakPass = 0.0f, peakStop = 0.0f;
    for (size_t i = 24000; i < 48000; ++i) {  // after the filter has settled
        peakPass = std::max(peakPass, std::fabs(pass[i]));
        peakStop = std::max(peakStop, std::fabs(stop[i]));
    }
    // 20 log10(0.98) is about -0.18 dB, which leaves margin below the 0.1 dB ripple.
    EXPECT_GT(peakPass, 0.98f);
    // 10^(-64/20) is about 0.000631, so 0.00064 is a hair above the exact -64 dB amplitude.
    EXPECT_LT(peakStop, 0.00064f);  // below -64 dB
}

// RateIndex maps the five table rates to 0 through 4 and every other rate, including 0, to -1.
// Table refuses -1 and 5, which is one past the last index.
TEST(EllipticLowPass, RateIndexAndRejectedDesigns) {
    const int32_t expected[][2] = {{48000, 0},  {88200, 1},  {96000, 2},  {176400, 3},
                                   {192000, 4}, {44100, -1}, {32000, -1}, {0, -1}};
    for (const auto& e : expected) EXPECT_EQ(LowPass20k::RateIndex(e[0]), e[1]) << e[0];
    EXPECT_EQ(LowPass20k::Table(-1), nullptr);
    EXPECT_EQ(LowPass20k::Table(5), nullptr);
    IirCoefficients out;
    EXPECT_FALSE(DesignEllipticLowPass(6, 0.1, 64.0, 25000.0, 48000.0, out));  // edge above Nyquist
    // Orders 0 and 15 are both refused.
    EXPECT_FALSE(DesignEllipticLowPass(0, 0.1, 64.0, 1000.0, 48000.0, out));
    EXPECT_FALSE(DesignEllipticLowPass(15, 0.1, 64.0, 1000.0, 48000.0, out));
    // An odd order designs too, with 0 dB at DC.
    ASSERT_TRUE(DesignEllipticLowPass(5, 0.5, 40.0, 1000.0, 48000.0, out));
    EXPECT_NEAR(ResponseDb(out, 0.0, 48000.0), 0.0, 1e-6);
    // The edge gain equals the 0.5 dB ripple that was asked for.
    EXPECT_NEAR(ResponseDb(out, 1000.0, 48000.0), -0.5, 1e-6);
}

}  // namespace
