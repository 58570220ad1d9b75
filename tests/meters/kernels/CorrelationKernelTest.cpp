/*
 * These tests check the correlation kernel: identical, scaled, inverted, unrelated, silent and
 * constant channels, and equality across any block cut. They also compare WindowCorrelation with a
 * direct two-pass Pearson in double. ProcessCorrelation and CaptureScopePairs are checked bit for
 * bit against reference forms defined here, and the build's bodies against the plain:: bodies.
 * CorrelationSums holds the unfinished window between calls, and CorrelationReadings holds the
 * current, minimum and average values. A stream must use one of each and pass its blocks in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "meters/kernels/CorrelationKernel.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

constexpr float kMinCoef = 0.1307f;
constexpr float kAvgCoef = 0.0292f;

// The loop is bounded by l.size() only, so r must be at least as long as l. A trailing partial
// window stays in the local sums and is dropped.
CorrelationReadings RunCorrelation(const std::vector<float>& l, const std::vector<float>& r, int32_t window,
                                   int32_t block = 512) {
    CorrelationSums sums;
    CorrelationReadings readings;
    for (size_t pos = 0; pos < l.size(); pos += block) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(block, l.size() - pos));
        ProcessCorrelation(l.data() + pos, r.data() + pos, n, window, kMinCoef, kAvgCoef, sums, readings);
    }
    return readings;
}

std::vector<float> Scaled(const std::vector<float>& v, float k) {
    std::vector<float> o(v);
    for (auto& s : o) s *= k;
    return o;
}

// Pearson correlation ignores scale, so scaling by 0.25 still gives 1 and inverting gives -1. The
// 24000 samples make 10 windows of 2400.
TEST(CorrelationKernel, IdenticalUnrelatedAndInvertedChannels) {
    const auto l = filtertest::Noise(24000, 1, 0.5f);
    const auto other = filtertest::Noise(24000, 2, 0.5f);
    EXPECT_NEAR(RunCorrelation(l, l, 2400).correlation, 1.0f, 1e-4f);
    EXPECT_NEAR(RunCorrelation(l, Scaled(l, 0.25f), 2400).correlation, 1.0f, 1e-4f);
    EXPECT_NEAR(RunCorrelation(l, Scaled(l, -1.0f), 2400).correlation, -1.0f, 1e-4f);
    EXPECT_NEAR(RunCorrelation(l, other, 2400).correlation, 0.0f, 0.08f);
    const auto inverted = RunCorrelation(l, Scaled(l, -1.0f), 2400);
    // The minimum moves only downward, by kMinCoef of the gap per window. From 1 toward -1, ten
    // windows leave it near -1 + 2 * 0.8693^10, which is about -0.51.
    EXPECT_LT(inverted.minimum, 0.0f);  // followed 10 windows down from 1
    EXPECT_LT(inverted.average, 1.0f);
}

// With both channels silent every reading stays at 1. With one channel silent the correlation is
// 0. The average only updates when the left mean square reaches kCorrelationGateMeanSquare and the
// right one is nonzero, so here it stays at its start.
TEST(CorrelationKernel, SilenceAndOneSilentChannel) {
    const std::vector<float> silent(4800, 0.0f);
    const auto playing = filtertest::Noise(4800, 3, 0.5f);
    const auto both = RunCorrelation(silent, silent, 2400);
    EXPECT_EQ(both.correlation, 1.0f);
    EXPECT_EQ(both.minimum, 1.0f);
    EXPECT_EQ(both.average, 1.0f);
    const auto leftSilent = RunCorrelation(silent, playing, 2400);
    EXPECT_EQ(leftSilent.correlation, 0.0f);
    EXPECT_LT(leftSilent.minimum, 1.0f);
    EXPECT_EQ(leftSilent.average, 1.0f);  // gated by the silent left channel
}

// Constant channels have zero variance, but their float sums need not cancel exactly. The kernel
// must still return exactly 1 or 0, never a NaN or a value outside [-1, 1].
TEST(CorrelationKernel, ConstantChannelsNeverGiveNaNOrLeaveRange) {
    // Constants whose float sums do not cancel exactly.
    const std::vector<float> a(2205, 0.3f);
    const std::vector<float> b(2205, -0.7f);
    const auto r = RunCorrelation(a, b, 2205);
    EXPECT_EQ(r.correlation, 1.0f);  // both constant together
    const auto playing = filtertest::Noise(2205, 6, 0.1f);
    std::vector<float> offset(playing);
    for (auto& v : offset) v += 0.5f;
    EXPECT_EQ(RunCorrelation(a, offset, 2205).correlation, 0.0f);  // one constant
    EXPECT_NEAR(RunCorrelation(offset, offset, 2205).correlation, 1.0f, 1e-3f);
}

TEST(CorrelationKernel, WindowsCarryAcrossAnyBlockCut) {
    const auto l = filtertest::Noise(7000, 4);
    const auto r = filtertest::Noise(7000, 5);
    const auto whole = RunCorrelation(l, r, 1000, 7000);
    // Block sizes 1, 3, 999 and 1001 cut the 1000-sample windows before, at and after their edges.
    for (int32_t block : {1, 3, 999, 1001}) {
        const auto cut = RunCorrelation(l, r, 1000, block);
        EXPECT_NEAR(cut.correlation, whole.correlation, 1e-5f) << block;
        EXPECT_NEAR(cut.minimum, whole.minimum, 1e-5f) << block;
        EXPECT_NEAR(cut.average, whole.average, 1e-5f) << block;
    }
    // Window length 0 behaves as 1: each one-sample window has a zero variance.
    const auto single = RunCorrelation(l, r, 0, 5);
    EXPECT_EQ(single.correlation, 1.0f);
}

TEST(CorrelationKernel, WindowCorrelationMatchesNaivePearson) {
    const auto l = filtertest::Noise(500, 8);
    auto r = filtertest::Noise(500, 9);
    // r becomes 0.6 * l plus 0.4 times independent noise, so the expected correlation is strongly
    // positive but not 1.
    for (size_t i = 0; i < r.size(); ++i) r[i] = 0.6f * l[i] + 0.4f * r[i];
    // The five sums for one 500-sample window are built by hand. The window length is passed to
    // WindowCorrelation directly, so fill is not set.
    CorrelationSums s;
    double ml = 0, mr = 0;
    for (size_t i = 0; i < 500; ++i) {
        s.sumL += l[i];
        s.sumR += r[i];
        s.sumLR += l[i] * r[i];
        s.sumLL += l[i] * l[i];
        s.sumRR += r[i] * r[i];
        ml += l[i];
        mr += r[i];
    }
    ml /= 500;
    mr /= 500;
    double cov = 0, vl = 0, vr = 0;
    for (size_t i = 0; i < 500; ++i) {
        cov += (l[i] - ml) * (r[i] - mr);
        vl += (l[i] - ml) * (l[i] - ml);
        vr += (r[i] - mr) * (r[i] - mr);
    }
    // The float sums are compared with the double two-pass result, so the test uses a tolerance of
    // 1e-4.
    EXPECT_NEAR(WindowCorrelation(s, 500), cov / std::sqrt(vl * vr), 1e-4);
}

// Capacity is 8. Copying 0, then 3, then 5 frames fills it, and the fourth call finds no room.
// After the first 3 pairs the peak is the largest magnitude over both channels, |-0.7| = 0.7. The
// second run of 5 starts at fill 3, so bl[4] holds l[1] = -0.5 and br[7] holds r[4] = 0.9.
TEST(CorrelationKernel, ScopeCaptureFillsUpToCapacityAndTracksPeak) {
    std::vector<float> bl(8, -9.0f), br(8, -9.0f);
    const float l[] = {0.1f, -0.5f, 0.2f, 0.0f, 0.3f};
    const float r[] = {0.2f, 0.1f, -0.7f, 0.0f, 0.9f};
    int32_t fill = 0;
    float peak = 0.0f;
    EXPECT_EQ(CaptureScopePairs(l, r, 0, bl.data(), br.data(), 8, fill, peak), 0);
    EXPECT_EQ(CaptureScopePairs(l, r, 3, bl.data(), br.data(), 8, fill, peak), 3);
    EXPECT_EQ(fill, 3);
    EXPECT_FLOAT_EQ(peak, 0.7f);
    EXPECT_EQ(CaptureScopePairs(l, r, 5, bl.data(), br.data(), 8, fill, peak), 5);
    EXPECT_EQ(fill, 8);
    EXPECT_FLOAT_EQ(peak, 0.9f);
    EXPECT_EQ(CaptureScopePairs(l, r, 5, bl.data(), br.data(), 8, fill, peak), 0);  // block full
    EXPECT_EQ(bl[4], -0.5f);
    EXPECT_EQ(br[7], 0.9f);
}

// ProcessCorrelation as it was before it was written for speed.
void ReferenceCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                          float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                          CorrelationReadings& readings) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    const float invWindow = 1.0f / static_cast<float>(window);
    CorrelationSums s = sums;
    int32_t n = 0;
    while (n < frames) {
        // This uses the same segmenting as the balance kernels, so a window closes exactly at its
        // last sample even when it spans calls.
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - s.fill, 1));
        float sl = s.sumL, sr = s.sumR, slr = s.sumLR, sll = s.sumLL, srr = s.sumRR;
        for (int32_t i = 0; i < segment; ++i) {
            const float l = left[n + i];
            const float r = right[n + i];
            sl += l;
            sr += r;
            slr += l * r;
            sll += l * l;
            srr += r * r;
        }
        s.sumL = sl;
        s.sumR = sr;
        s.sumLR = slr;
        s.sumLL = sll;
        s.sumRR = srr;
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
            const float r = WindowCorrelation(s, window);
            readings.correlation = r;
            // The minimum is only approached from above. With a minimum of 1, r = -1 and
            // coefficient 0.1307, it moves to 1 - 2 * 0.1307 = 0.7386.
            if (r < readings.minimum) readings.minimum += (r - readings.minimum) * minimumCoefficient;
            // The average is gated. It updates only when the left mean square reaches
            // kCorrelationGateMeanSquare and the right one is not exactly zero.
            if (s.sumLL * invWindow >= kCorrelationGateMeanSquare && s.sumRR * invWindow != 0.0f) {
                readings.average += (r - readings.average) * averageCoefficient;
            }
            // Resetting to a fresh CorrelationSums clears all five sums and the fill for the next
            // window.
            s = CorrelationSums{};
        }
    }
    sums = s;
}

// The sums and readings after every block, bit for bit, over the varied signal
// cut into irregular blocks.
TEST(CorrelationKernel, MatchesTheReferenceBitForBit) {
    using variedsignal::SameFloat;
    const auto x = variedsignal::VariedStereo();
    // The window lengths cover the clamped length 0, a tiny window, a mid-sized one, and one
    // longer than most cuts.
    for (int32_t window : {0, 5, 100, 2400}) {
        CorrelationSums sums, refSums;
        CorrelationReadings readings, refReadings;
        variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
            const float* l = x.left.data() + pos;
            const float* r = x.right.data() + pos;
            ProcessCorrelation(l, r, n, window, kMinCoef, kAvgCoef, sums, readings);
            ReferenceCorrelation(l, r, n, window, kMinCoef, kAvgCoef, refSums, refReadings);
            ASSERT_TRUE(SameFloat(sums.sumL, refSums.sumL) && SameFloat(sums.sumR, refSums.sumR) &&
                        SameFloat(sums.sumLR, refSums.sumLR) && SameFloat(sums.sumLL, refSums.sumLL) &&
                        SameFloat(sums.sumRR, refSums.sumRR) && sums.fill == refSums.fill)
                << window << " at " << pos;
            ASSERT_EQ(std::bit_cast<uint32_t>(readings.correlation), std::bit_cast<uint32_t>(refReadings.correlation))
                << window << " at " << pos;
            ASSERT_EQ(std::bit_cast<uint32_t>(readings.minimum), std::bit_cast<uint32_t>(refReadings.minimum))
                << window << " at " << pos;
            ASSERT_EQ(std::bit_cast<uint32_t>(readings.average), std::bit_cast<uint32_t>(refReadings.average))
                << window << " at " << pos;
        });
    }
}

// CaptureScopePairs as it was before it was packed.
int32_t ReferenceCapture(const float* left, const float* right, int32_t frames, float* blockLeft, float* blockRight,
                         int32_t capacity, int32_t& fill, float& peak) {
    // The count is clamped to the room left, and to zero if fill already meets the capacity.
    const int32_t count = std::max<int32_t>(0, std::min(frames, capacity - fill));
    for (int32_t i = 0; i < count; ++i) {
        blockLeft[fill + i] = left[i];
        blockRight[fill + i] = right[i];
        // With a NaN left and a right of 50, std::max(NaN, 50) returns the NaN, and std::max(peak,
        // NaN) keeps peak, so 50 never reaches the peak. A right NaN beside -0.0 likewise leaves
        // peak unchanged.
        peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    }
    fill += count;
    return count;
}

// Copies, counts and the peak after every block, bit for bit, over the varied
// signal (with a NaN left beside a right above the peak, which the pair passes
// over) cut into irregular blocks, into small blocks that fill mid-call.
TEST(CorrelationKernel, ScopeCaptureMatchesTheReferenceBitForBit) {
    auto x = variedsignal::VariedStereo(700);
    x.left[5] = std::numeric_limits<float>::quiet_NaN();
    x.right[5] = 50.0f;
    x.left[6] = -0.0f;
    x.right[6] = std::numeric_limits<float>::quiet_NaN();
    // Capacities 5 and 37 fill up partway through a call, which checks the clamped count.
    for (const int32_t capacity : {5, 37, 2048}) {
        std::vector<float> bl(capacity, -9.0f), br(capacity, -9.0f), refL(bl), refR(br);
        int32_t fill = 0, refFill = 0;
        float peak = 0.0f, refPeak = 0.0f;
        variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
            const float* l = x.left.data() + pos;
            const float* r = x.right.data() + pos;
            const int32_t taken = CaptureScopePairs(l, r, n, bl.data(), br.data(), capacity, fill, peak);
            ASSERT_EQ(taken, ReferenceCapture(l, r, n, refL.data(), refR.data(), capacity, refFill, refPeak)) << pos;
            ASSERT_EQ(fill, refFill) << pos;
            ASSERT_EQ(std::bit_cast<uint32_t>(peak), std::bit_cast<uint32_t>(refPeak)) << capacity << " at " << pos;
            // The whole buffers are compared, including the -9 sentinels past fill, so any write
            // beyond the taken pairs would show up.
            ASSERT_EQ(std::memcmp(bl.data(), refL.data(), sizeof(float) * capacity), 0) << pos;
            ASSERT_EQ(std::memcmp(br.data(), refR.data(), sizeof(float) * capacity), 0) << pos;
            // Both fills reset together once the buffer is full, so the next cut starts a new
            // block in both forms.
            if (fill == capacity) fill = refFill = 0;  // the next block
        });
    }
}

// The bodies this build runs (SSE2 where it has them) end as the plain bodies, bit for
// bit: the five sums, the copied pairs and the peak, block after block.
TEST(CorrelationKernel, BuildBodiesMatchThePlainBodies) {
    using variedsignal::SameFloat;
    const auto x = variedsignal::VariedStereo(300);
    CorrelationSums sums, plainSums;
    float peak = 0.0f, plainPeak = 0.0f;
    variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
        const float* l = x.left.data() + pos;
        const float* r = x.right.data() + pos;
        // Here the sums grow over the whole signal with no windows, so any difference in summation
        // order would build up and be caught.
        correlationkernel::AccumulateSums(l, r, n, sums);
        correlationkernel::plain::AccumulateSums(l, r, n, plainSums);
        ASSERT_TRUE(SameFloat(sums.sumL, plainSums.sumL) && SameFloat(sums.sumR, plainSums.sumR) &&
                    SameFloat(sums.sumLR, plainSums.sumLR) && SameFloat(sums.sumLL, plainSums.sumLL) &&
                    SameFloat(sums.sumRR, plainSums.sumRR))
            << "at " << pos;
        // Fresh output vectors are used for each cut. Only the n pairs copied in this call are
        // compared.
        std::vector<float> out[2] = {std::vector<float>(n), std::vector<float>(n)};
        std::vector<float> plainOut[2] = {std::vector<float>(n), std::vector<float>(n)};
        // The peak is carried from call to call in both forms, like a running scope peak.
        peak = correlationkernel::CopyScopePairs(l, r, n, out[0].data(), out[1].data(), peak);
        plainPeak =
            correlationkernel::plain::CopyScopePairs(l, r, n, plainOut[0].data(), plainOut[1].data(), plainPeak);
        ASSERT_EQ(std::bit_cast<uint32_t>(peak), std::bit_cast<uint32_t>(plainPeak)) << "at " << pos;
        ASSERT_EQ(std::memcmp(out[0].data(), plainOut[0].data(), sizeof(float) * n), 0);
        ASSERT_EQ(std::memcmp(out[1].data(), plainOut[1].data(), sizeof(float) * n), 0);
    });
}

}  // namespace
