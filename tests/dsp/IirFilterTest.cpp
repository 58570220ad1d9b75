/*
 * Tests the C-style IirFilter interface: CreateIirFilter from coefficient arrays and an order,
 * block processing with ProcessIirFilter, strided filtering with IirFilterGenericKernel,
 * ResetIirFilter and DestroyIirFilter. Each filter is held in a unique_ptr whose deleter calls
 * DestroyIirFilter, so every test frees what it creates even when an ASSERT returns early. Outputs
 * are compared with filtertest::NaiveFilter on coefficients built by TestCoefficients. The fields
 * coefficientCount, kernel, inputHistory and outputHistory are inspected directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dsp/IirFilter.h"
#include "support/FilterTestHelpers.h"

namespace {

using filtertest::NaiveFilter;
using filtertest::Noise;

// Lets unique_ptr release filters through DestroyIirFilter, which also accepts null, as the create
// test shows.
struct FilterDeleter {
    void operator()(IirFilter* f) const { DestroyIirFilter(f); }
};
using FilterPtr = std::unique_ptr<IirFilter, FilterDeleter>;

// Stable coefficients for any order: a gentle low-pass made of the
// (1 + z^-1)^N numerator and poles all at 0.3 / 0.5 alternately.
struct TestCoefficients {
    // Sixteen entries cover the 15 coefficients of order 14 and the 16 read when order 15 is
    // passed to be refused; unused entries stay 0.
    double b[16] = {};
    double a[16] = {};
    explicit TestCoefficients(int order) {
        b[0] = 1.0;
        a[0] = 1.0;
        // Each pass multiplies the numerator by (1 + z^-1) and the denominator by (1 - p z^-1). k
        // runs downward so that b[k - 1] and a[k - 1] still hold the previous polynomial. Order 2
        // example: b = {1, 2, 1}, a = {1, 0.2, -0.15}.
        for (int i = 0; i < order; ++i) {
            const double p = (i % 2 == 0) ? 0.3 : -0.5;
            for (int k = i + 1; k > 0; --k) {
                b[k] += b[k - 1];
                a[k] -= p * a[k - 1];
            }
        }
        // The scaling turns the order 2 numerator into {0.01, 0.02, 0.01}.
        for (int k = 0; k <= order; ++k) b[k] *= 0.01;
    }
};

// Orders 15 and -1 and either null array give null. Order 14 is accepted with coefficientCount =
// order + 1 = 15. Destroy and Reset are called with null to show they return without touching
// memory.
TEST(IirFilter, CreateRejectsOrdersOutsideZeroToFourteenAndMissingTables) {
    const TestCoefficients c(14);
    EXPECT_EQ(CreateIirFilter(c.b, c.a, 15), nullptr);
    EXPECT_EQ(CreateIirFilter(c.b, c.a, -1), nullptr);
    EXPECT_EQ(CreateIirFilter(nullptr, c.a, 2), nullptr);
    EXPECT_EQ(CreateIirFilter(c.b, nullptr, 2), nullptr);
    FilterPtr f14(CreateIirFilter(c.b, c.a, 14));
    ASSERT_NE(f14, nullptr);
    EXPECT_EQ(f14->coefficientCount, 15);
    EXPECT_EQ(f14->kernel, nullptr);  // generic kernel serves order 14
    DestroyIirFilter(nullptr);
    ResetIirFilter(nullptr, 0.0f);
}

// EXPECT_EQ on float vectors demands every sample bit for bit, so the order-0 pair b0 = a0 = 1
// must copy with no rounding.
TEST(IirFilter, PassThroughPairCopiesInputExactly) {
    const double one = 1.0;
    FilterPtr f(CreateIirFilter(&one, &one, 0));
    const auto x = Noise(333, 1);
    std::vector<float> y(x.size());
    ProcessIirFilter(f.get(), x.data(), y.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(x, y);
}

// Every order against the naive equation, cut into blocks of several sizes
// (0, 1, odd, larger than one block), in place and out of place.
TEST(IirFilter, EveryOrderMatchesNaiveEquationAcrossBlockEdges) {
    const auto x = Noise(1500, 7);
    const int blockSizes[] = {1, 7, 64, 513, 1500};
    for (int order = 0; order <= 14; ++order) {
        const TestCoefficients c(order);
        const auto expected = NaiveFilter(c.b, c.a, order, x);
        for (int block : blockSizes) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << " block " << block << " in place " << inPlace);
                FilterPtr f(CreateIirFilter(c.b, c.a, static_cast<int16_t>(order)));
                ASSERT_NE(f, nullptr);
                // A dedicated kernel exists only for orders 1 through 6; orders 0 and 7 through 14
                // go through the generic path.
                EXPECT_EQ(f->kernel != nullptr, order >= 1 && order <= 6);
                std::vector<float> y = x;
                std::vector<float> out(x.size());
                ProcessIirFilter(f.get(), y.data(), y.data(), 0);  // empty block changes nothing
                // The last block may be short: 1500 samples in blocks of 513 are 513, 513 and 474.
                // In place, the destination is the source; out of place, y keeps holding x.
                for (size_t pos = 0; pos < x.size(); pos += block) {
                    const int32_t n = static_cast<int32_t>(std::min<size_t>(block, x.size() - pos));
                    float* dst = inPlace ? y.data() + pos : out.data() + pos;
                    ProcessIirFilter(f.get(), y.data() + pos, dst, n);
                }
                const auto& got = inPlace ? y : out;
                for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-6) << i;
            }
        }
    }
}

TEST(IirFilter, GenericKernelHonoursStridesAndLeavesOtherSamplesAlone) {
    const TestCoefficients c(3);
    const auto x = Noise(200, 3);
    const auto expected = NaiveFilter(c.b, c.a, 3, x);
    std::vector<float> interleavedIn(400, 9.0f);
    for (size_t i = 0; i < x.size(); ++i) interleavedIn[2 * i] = x[i];
    std::vector<float> out(600, -5.0f);
    FilterPtr f(CreateIirFilter(c.b, c.a, 3));
    // Input stride 2 reads only the even entries, so the 9.0 fillers must be ignored. Output
    // stride 3 writes every third entry, and the -5.0 fillers between must survive; 200 samples
    // span 400 and 600 floats.
    IirFilterGenericKernel(f.get(), interleavedIn.data(), 2, out.data(), 3, 200);
    for (size_t i = 0; i < 200; ++i) {
        ASSERT_NEAR(out[3 * i], expected[i], 1e-6);
        ASSERT_EQ(out[3 * i + 1], -5.0f);
        ASSERT_EQ(out[3 * i + 2], -5.0f);
    }
}

// Without the reset, the 100 noise samples left in the history would ring through the poles into
// the zeros.
TEST(IirFilter, ResetClearsHistoryAndSilenceThenGivesSilence) {
    const TestCoefficients c(6);
    FilterPtr f(CreateIirFilter(c.b, c.a, 6));
    auto x = Noise(100, 11);
    ProcessIirFilter(f.get(), x.data(), x.data(), 100);
    ResetIirFilter(f.get(), 0.0f);
    std::vector<float> zeros(50, 0.0f);
    ProcessIirFilter(f.get(), zeros.data(), zeros.data(), 50);
    for (float v : zeros) EXPECT_EQ(v, 0.0f);
}

// A reset to 0.5 fills order + 1 = 3 entries of each history, leaving index 3 at zero.
// inputHistory holds floats and outputHistory holds doubles.
TEST(IirFilter, ResetToValueFillsOnlyOrderPlusOneEntries) {
    const TestCoefficients c(2);
    FilterPtr f(CreateIirFilter(c.b, c.a, 2));
    ResetIirFilter(f.get(), 0.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f->inputHistory[k], 0.5f);
        EXPECT_EQ(f->outputHistory[k], 0.5);
    }
    EXPECT_EQ(f->inputHistory[3], 0.0f);
    EXPECT_EQ(f->outputHistory[3], 0.0);
}

}  // namespace
