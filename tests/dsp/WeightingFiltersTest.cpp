/*
 * Checks the stored A, B and C weighting coefficient tables against reference rows at 44.1 and 48
 * kHz, then checks their orders and their gains at every supported rate, and finally the lookups
 * and designs that must fail. Table(type, rate) gives a pointer to a stored coefficient set or
 * nullptr. Design fills an IirCoefficients and returns whether it could. PassThrough is an order-0
 * unit filter.
 */
#include <gtest/gtest.h>

#include "dsp/WeightingFilters.h"
#include "support/FilterTestHelpers.h"

namespace {

using filtertest::ResponseDb;

// One reference filter: b is the numerator and a the denominator with a[0] = 1. Both hold order +
// 1 entries, so the A rows have 7, the B rows 6 and the C rows 5.
struct CheckRow {
    int32_t rate;
    int32_t type;
    std::vector<double> b;
    std::vector<double> a;
};

// The C rows' odd numerator taps are exactly zero; the tolerance check still compares them like
// any other tap.
const CheckRow kCheckRows[] = {
    {44100,
     Weighting::kA,
     {0.2557411252, -0.5114822504, -0.2557411252, 1.0229645008, -0.2557411252, -0.5114822504, 0.2557411252},
     {1, -4.0195761811, 6.1894064429, -4.4531989035, 1.4208429496, -0.1418254738, 0.0043511772}},
    {44100,
     Weighting::kB,
     {0.2172729374, -0.2172729374, -0.4345458749, 0.4345458749, 0.2172729374, -0.2172729374},
     {1, -3.1123446763, 3.3663405915, -1.4003254939, 0.1511288319, -0.0047990875}},
    {44100,
     Weighting::kC,
     {0.2170085619, 0, -0.4340171239, 0, 0.2170085619},
     {1, -2.1346749637, 1.2793335332, -0.1495598461, 0.0049087002}},
    {48000,
     Weighting::kA,
     {0.2343017923, -0.4686035846, -0.2343017923, 0.9372071692, -0.2343017923, -0.4686035846, 0.2343017923},
     {1, -4.1130434088, 6.5531217527, -4.9908492942, 1.7857373029, -0.2461905953, 0.0112242500}},
    {48000,
     Weighting::kB,
     {0.1983080991, -0.1983080991, -0.3966161983, 0.3966161983, 0.1983080991, -0.1983080991},
     {1, -3.1986383342, 3.6287390096, -1.6737513489, 0.2559321346, -0.0122813437}},
    {48000,
     Weighting::kC,
     {0.1978871200, 0, -0.3957742401, 0, 0.1978871200},
     {1, -2.2191729141, 1.4551358789, -0.2484960739, 0.0125388231}},
};

TEST(WeightingFilters, TablesMatchCheckRowsToTenDecimals) {
    for (const auto& row : kCheckRows) {
        SCOPED_TRACE(testing::Message() << row.rate << " type " << row.type);
        const IirCoefficients* t = Weighting::Table(row.type, row.rate);
        ASSERT_NE(t, nullptr);
        // The loop below reads a[k] for every index of b, so this length check also covers a,
        // because each row's a has the same size as its b.
        ASSERT_EQ(t->order + 1, static_cast<int>(row.b.size()));
        for (size_t k = 0; k < row.b.size(); ++k) {
            // The rows are written to ten decimals, so they may carry up to 5e-11 rounding error;
            // 6e-11 leaves a little margin on top of that.
            EXPECT_NEAR(t->b[k], row.b[k], 6e-11) << "b" << k;
            EXPECT_NEAR(t->a[k], row.a[k], 6e-11) << "a" << k;
        }
    }
}

TEST(WeightingFilters, GainsAtEverySupportedRate) {
    // Covers every rate the header lists, not only the two rates that have reference rows.
    for (int32_t rate : Weighting::kSupportedRates) {
        SCOPED_TRACE(rate);
        const auto* a = Weighting::Table(Weighting::kA, rate);
        const auto* b = Weighting::Table(Weighting::kB, rate);
        const auto* c = Weighting::Table(Weighting::kC, rate);
        ASSERT_TRUE(a && b && c);
        // These orders agree with the b lengths of kCheckRows: 7, 6 and 5 taps.
        EXPECT_EQ(a->order, 6);
        EXPECT_EQ(b->order, 5);
        EXPECT_EQ(c->order, 4);
        // Each weighting must read 0 dB at 1 kHz within 0.02 dB when evaluated by ResponseDb at
        // this rate.
        for (const auto* t : {a, b, c}) EXPECT_NEAR(ResponseDb(*t, 1000.0, rate), 0.0, 0.02);
        // The usual reference points: A at 100 Hz is near -19.1 dB, and C at 31.5 Hz is near -3
        // dB, each within 0.1 dB.
        EXPECT_NEAR(ResponseDb(*a, 100.0, rate), -19.1, 0.1);
        EXPECT_NEAR(ResponseDb(*c, 31.5, rate), -3.0, 0.1);
    }
}

TEST(WeightingFilters, SupportedRatesAndUnsupportedLookups) {
    for (int32_t rate : {32000, 44100, 48000, 88200, 96000, 176400, 192000})
        EXPECT_TRUE(Weighting::IsRateSupported(rate));
    // The rejected rates are zero, a negative rate, a rate below the lowest listed, a rate one
    // short of 48000, and one above the highest listed. Even a valid type then gets nullptr from
    // Table.
    for (int32_t rate : {0, -48000, 22050, 47999, 384000}) {
        EXPECT_FALSE(Weighting::IsRateSupported(rate));
        EXPECT_EQ(Weighting::Table(Weighting::kA, rate), nullptr);
    }
    // Type values 0 and 4 are rejected even at a supported rate.
    EXPECT_EQ(Weighting::Table(0, 48000), nullptr);
    EXPECT_EQ(Weighting::Table(4, 48000), nullptr);
    IirCoefficients out;
    // On failure, Design returns false; the test does not inspect out afterwards.
    EXPECT_FALSE(Weighting::Design(Weighting::kA, 0.0, out));
    EXPECT_FALSE(Weighting::Design(7, 48000.0, out));
    // PassThrough has order 0 and b[0] = 1, which is a unit-gain filter.
    EXPECT_EQ(Weighting::PassThrough().order, 0);
    EXPECT_EQ(Weighting::PassThrough().b[0], 1.0);
}

}  // namespace
