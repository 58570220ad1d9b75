/*
 * Checks BalanceMeasurement, which keeps a history of per-window RMS balance readings (right minus
 * left, in dB), their mean, a signed peak of that mean, and smoothed and peak mid/side levels. A
 * fixture prepares it at 44100 Hz and feeds alternating-sign tones. Point tests cover window
 * lengths, the -6.02 dB reading for a half-level right channel, how the peak keeps its largest
 * magnitude, exact window completion, and resets. ReferenceBalance rebuilds every reading from the
 * reference kernels, and the last test requires the measurement to match it after every block,
 * across rates, restarts, resets and missing channels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "framework/audio/AudioMath.h"
#include "meters/balance/BalanceMeasurement.h"
#include "meters/kernels/BalanceReference.h"
#include "support/VariedSignal.h"

namespace {

struct Balance : testing::Test {
    BalanceMeasurement balance;
    void SetUp() override { balance.Prepare(44100.0f, 2); }
    // Splits frames into blocks of the given size, with a shorter last block. The sign index
    // restarts at each Feed call, so every call begins with +1.
    void Feed(float left, float right, int32_t frames, int32_t block = 512) {
        std::vector<float> l(block), r(block);
        for (int32_t pos = 0; pos < frames; pos += block) {
            const int32_t n = std::min(block, frames - pos);
            for (int32_t i = 0; i < n; ++i) {
                // Alternating signs keep the RMS at the amplitude.
                const float s = (pos + i) % 2 == 0 ? 1.0f : -1.0f;
                l[i] = left * s;
                r[i] = right * s;
            }
            const float* ch[2] = {l.data(), r.data()};
            balance.Process(ch, n);
        }
    }
};

// At 44100 Hz, 2205 samples is 50 ms for a balance window and 4410 samples is 100 ms for a
// mid/side window.
TEST_F(Balance, WindowLengthsAndSmoothingCoefficient) {
    EXPECT_EQ(balance.GetWindowLength(), 2205);
    EXPECT_EQ(balance.GetMidSideWindowLength(), 4410);
    EXPECT_NEAR(balance.GetSmoothingCoefficient(), 0.070f, 0.002f);
}

TEST_F(Balance, RightAtHalfTheLeftReadsAboutMinusSixDb) {
    EXPECT_EQ(balance.GetBalanceHistory(nullptr), 0.0f);  // silent history
    // 59 windows of 2205 samples fill all 59 history slots. With right at half of left, each slot
    // reads 20·log10(0.5) ≈ -6.02 dB.
    Feed(0.5f, 0.25f, 2205 * 59);
    std::vector<float> values;
    const float avg = balance.GetBalanceHistory(&values);
    ASSERT_EQ(values.size(), 59u);
    EXPECT_NEAR(avg, -6.02f, 0.05f);
    EXPECT_NEAR(values[30], -6.02f, 0.05f);
    // The mean only grows in magnitude as slots fill toward -6.02, so the peak equals the final
    // mean.
    EXPECT_NEAR(balance.GetPeakBalance(), avg, 1e-5f);
    balance.ResetPeakBalance();
    EXPECT_EQ(balance.GetPeakBalance(), 0.0f);
}

TEST_F(Balance, PeakBalanceKeepsTheLargestMagnitudeWithSign) {
    // The first feed fills the history at -3 dB. At +2 dB the mean moves from -3 to +2 without
    // exceeding magnitude 3, so the peak keeps -3 with its sign. At +4 dB the mean passes
    // magnitude 3 and the peak becomes +4.
    Feed(0.5f, 0.5f * std::pow(10.0f, -3.0f / 20.0f), 2205 * 59);
    EXPECT_NEAR(balance.GetPeakBalance(), -3.0f, 0.05f);
    Feed(0.5f, 0.5f * std::pow(10.0f, 2.0f / 20.0f), 2205 * 59);
    EXPECT_NEAR(balance.GetPeakBalance(), -3.0f, 0.05f);
    Feed(0.5f, 0.5f * std::pow(10.0f, 4.0f / 20.0f), 2205 * 59);
    EXPECT_NEAR(balance.GetPeakBalance(), 4.0f, 0.05f);
}

TEST_F(Balance, FirstWindowCompletesAfterExactlyWindowSamplesHoweverCut) {
    // The block sizes fall below, at and above the window length, so completion must not depend on
    // where blocks end. Sizes 2205 and 4000 deliver all 2204 samples in one call.
    for (int32_t block : {1, 100, 2205, 4000}) {
        BalanceMeasurement b;
        b.Prepare(44100.0f, 2);
        std::vector<float> l(2204, 0.5f), r(2204, 0.25f);
        for (int32_t pos = 0; pos < 2204; pos += block) {
            const float* ch[2] = {l.data() + pos, r.data() + pos};
            b.Process(ch, std::min(block, 2204 - pos));
        }
        std::vector<float> values;
        b.GetBalanceHistory(&values);
        EXPECT_EQ(values[0], 0.0f) << block;  // both sides still silent
        const float one[1] = {0.5f};
        const float half[1] = {0.25f};
        const float* ch[2] = {one, half};
        b.Process(ch, 1);
        b.GetBalanceHistory(&values);
        EXPECT_NEAR(values[0], -6.02f, 0.05f) << block;  // the 2205th sample completes the window
        // Only slot 0 has been written, which shows the history fills from index 0 onward.
        EXPECT_EQ(values[1], 0.0f) << block;
    }
}

TEST_F(Balance, MidAndSidePeaks) {
    // The readers are created before feeding and deleted by the test at the end.
    std::vector<MeterValue*> readers = {balance.GetMidPeakMeter().CreateMeterValue(),
                                        balance.GetSidePeakMeter().CreateMeterValue()};
    Feed(0.25f, 0.25f, 512);
    // With 0.25 on both channels, the mid peak reads 0.5, twice the channel level, and the side
    // reads 0 because the channels are equal.
    EXPECT_NEAR(balance.GetMidPeakMeter().GetCurrentValue(), 0.5f, 1e-6f);
    EXPECT_EQ(balance.GetSidePeakMeter().GetCurrentValue(), 0.0f);
    for (auto* r : readers) delete r;
}

// The smoothed mid follows the peak of the whole 100 ms window; it used to
// pass on only the last block's peak.
TEST_F(Balance, SmoothedMidSeesPeaksEarlierInTheWindow) {
    BalanceMeasurement b;
    b.Prepare(10240.0f, 2);  // a mid/side window of 1024 samples: two blocks of 512
    std::vector<float> loud(512, 0.0f), quiet(512, 0.0f);
    loud[3] = 0.5f;
    const float* first[2] = {loud.data(), loud.data()};
    const float* second[2] = {quiet.data(), quiet.data()};
    b.Process(first, 512);
    b.Process(second, 512);
    // When the window completes, the smoothed mid takes one step from 0 toward the window peak of
    // 1.0 (0.5 on each channel), giving exactly the coefficient. The second block's own peak of 0
    // would instead give 0.
    EXPECT_NEAR(b.GetSmoothedMid(), 1.0f * b.GetSmoothingCoefficient(), 1e-6f);
}

TEST_F(Balance, ResetClearsHistoryPeakAndSmoothing) {
    // One second of unequal channels leaves a nonzero peak and a positive smoothed side for Reset
    // to clear.
    Feed(0.5f, 0.1f, 44100);
    EXPECT_NE(balance.GetPeakBalance(), 0.0f);
    EXPECT_GT(balance.GetSmoothedSide(), 0.0f);
    balance.Reset();
    EXPECT_EQ(balance.GetPeakBalance(), 0.0f);
    EXPECT_EQ(balance.GetBalanceHistory(nullptr), 0.0f);
    EXPECT_EQ(balance.GetSmoothedMid(), 0.0f);
    EXPECT_EQ(balance.GetSmoothedSide(), 0.0f);
}

// What the measurement passed on before it was written for speed, from the
// reference kernels: each channel's windows on their own, the mid/side
// windows, and the mean of the history converted from its RMS values on every
// change.
struct ReferenceBalance {
    // The lengths and the coefficient are copied from the measurement, so the test compares only
    // the processing, not how those values are derived.
    int32_t window = 1;
    int32_t midSideWindow = 1;
    float coefficient = 1.0f;
    // Each channel has its own ring and write index. A channel passed as null advances neither, so
    // the two rings can fall out of step.
    float history[2][BalanceMeasurement::kHistoryLength] = {};
    uint32_t writeIndex[2] = {};
    RmsWindowState windows[2];
    MidSideState midSide;
    // Holds the last mid/side block peaks; blocks that lack a channel leave them unchanged.
    MidSideBlockPeaks peaks;
    float peakBalance = 0.0f;

    void Process(const float* const* channels, int32_t frames) {
        for (int c = 0; c < 2; ++c) {
            if (channels[c] == nullptr) continue;
            // Each completed RMS window of this channel goes into the next slot of its ring,
            // wrapping after kHistoryLength.
            reference::AccumulateRmsWindows(channels[c], frames, window, windows[c], [&](float rms) {
                history[c][writeIndex[c]] = rms;
                writeIndex[c] = (writeIndex[c] + 1) % BalanceMeasurement::kHistoryLength;
            });
        }
        if (channels[0] != nullptr && channels[1] != nullptr) {
            peaks = reference::MeasureMidSide(channels[0], channels[1], frames, midSideWindow, coefficient, midSide,
                                              [](float, float) {});
        }
        // The mean is recomputed from the whole history after every block. The peak is replaced
        // only when the new magnitude is strictly larger, so a tie keeps the earlier sign.
        const float average = Average();
        if (std::fabs(average) > std::fabs(peakBalance)) peakBalance = average;
    }
    float Average() const {
        float sum = 0.0f;
        for (int32_t i = 0; i < BalanceMeasurement::kHistoryLength; ++i) {
            // Each slot adds its right-minus-left dB difference with equal weight, whatever its
            // age.
            sum += FastLinearToDB(history[1][i]) - FastLinearToDB(history[0][i]);
        }
        return sum / static_cast<float>(BalanceMeasurement::kHistoryLength);
    }
    // Clears the peak, the history and the mid/side smoothing, but keeps the write indices, the
    // partial RMS windows and the last block peaks.
    void Reset() {
        peakBalance = 0.0f;
        for (auto& channel : history) std::fill(std::begin(channel), std::end(channel), 0.0f);
        midSide = MidSideState{};
    }
};

// Every reading after every block, bit for bit, over the varied signal cut into
// irregular blocks; with a stretch where the host passes no right channel
// (the windows then run out of step), and resets, restarts and peak balance
// resets from the GUI on the way.
TEST(BalanceMeasurementReference, ReadingsMatchTheReferenceBitForBit) {
    using variedsignal::SameFloat;
    const auto x = variedsignal::VariedStereo();
    for (float rate : {48000.0f, 44100.0f, 2000.0f}) {
        BalanceMeasurement balance;
        balance.Prepare(rate, 2);
        ReferenceBalance ref;
        ref.window = balance.GetWindowLength();
        ref.midSideWindow = balance.GetMidSideWindowLength();
        ref.coefficient = balance.GetSmoothingCoefficient();
        int32_t block = 0;
        std::vector<float> values;
        variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
            ++block;
            // During blocks 40 to 42 only the left ring and window advance, and mid/side
            // processing is skipped.
            const bool noRight = block >= 40 && block < 43;
            const float* ch[2] = {x.left.data() + pos, noRight ? nullptr : x.right.data() + pos};
            // Every 31st block resets both sides, and this runs before any restart or peak reset
            // in the same block.
            if (block % 31 == 0) {
                balance.Reset();
                ref.Reset();
            }
            // The host restarts (at half the rate, then at the rate again) before a run of short blocks.
            if (block == 14 || block == 27) {
                balance.Prepare(block == 14 ? 0.5f * rate : rate, 2);
                ref.window = balance.GetWindowLength();
                ref.midSideWindow = balance.GetMidSideWindowLength();
                ref.coefficient = balance.GetSmoothingCoefficient();
                // A restart brings new lengths and clears only the partial RMS windows. History,
                // peak and smoothing carry over, and the measurement's Prepare must match that.
                ref.windows[0] = ref.windows[1] = RmsWindowState{};
            }
            if (block % 5 == 0) {  // the GUI resets the peak balance
                balance.ResetPeakBalance();
                ref.peakBalance = 0.0f;
            }
            // Both receive the same pointers and count, and then every public reading is compared.
            balance.Process(ch, n);
            ref.Process(ch, n);
            const float average = balance.GetBalanceHistory(&values);
            ASSERT_TRUE(SameFloat(average, ref.Average())) << rate << " block " << block;
            // GetBalanceHistory fills values in ring-slot order, so slot i is compared with
            // reference slot i.
            for (int32_t i = 0; i < BalanceMeasurement::kHistoryLength; ++i) {
                ASSERT_TRUE(SameFloat(values[i], FastLinearToDB(ref.history[1][i]) - FastLinearToDB(ref.history[0][i])))
                    << rate << " block " << block;
            }
            ASSERT_TRUE(SameFloat(balance.GetPeakBalance(), ref.peakBalance)) << rate << " block " << block;
            ASSERT_TRUE(SameFloat(balance.GetSmoothedMid(), ref.midSide.smoothedMid)) << rate << " block " << block;
            ASSERT_TRUE(SameFloat(balance.GetSmoothedSide(), ref.midSide.smoothedSide)) << rate << " block " << block;
            ASSERT_TRUE(SameFloat(balance.GetMidPeakMeter().GetCurrentValue(), ref.peaks.mid))
                << rate << " block " << block;
            ASSERT_TRUE(SameFloat(balance.GetSidePeakMeter().GetCurrentValue(), ref.peaks.side))
                << rate << " block " << block;
        });
    }
}

}  // namespace
