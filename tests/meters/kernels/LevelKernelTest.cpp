/*
 * Tests MeasureLevelChannel and MeasureLevelPair. For each block they report the peak magnitude,
 * the longest run of samples at or above magnitude 1, the largest RMS among completed windows and
 * how many windows completed. LevelChannelState carries the running square sum, sample count and
 * run from one call to the next, so blocks must be fed in order with the same state. Two
 * references check the kernels over signals cut into blocks: NaiveLevel works sample by sample,
 * and ReferenceLevelChannel works in segments and must match bit for bit. Further tests pin single
 * cases: a full-scale sine, runs that span blocks, an empty block, and a window shorter than the
 * count already held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/BlockMath.h"
#include "meters/kernels/LevelKernel.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

// Straight per-sample reference of the level arithmetic over a whole signal
// cut into blocks.
struct NaiveLevel {
    // sum, count and run play the roles of the state's rmsSum, rmsCount and fullScaleRun; count
    // and run are compared with the kernel's state once the whole signal has passed.
    float sum = 0.0f;
    int32_t count = 0;
    uint32_t run = 0;
    // A magnitude of 1 or more lengthens the run and anything smaller resets it to 0. Each squared
    // r sample joins the window, and once count reaches window the RMS is taken and a new window
    // starts. The caller passes at least 1, matching the kernel's treatment of a window of 0.
    LevelBlockResult Block(const float* x, const float* r, int32_t frames, int32_t window) {
        LevelBlockResult res;
        for (int32_t i = 0; i < frames; ++i) {
            const float a = std::fabs(x[i]);
            res.peak = std::max(res.peak, a);
            if (a >= 1.0f) {
                ++run;
                res.maxFullScaleRun = std::max(res.maxFullScaleRun, run);
            } else {
                run = 0;
            }
            sum += r[i] * r[i];
            ++count;
            if (count >= window) {
                res.maxRms = std::max(res.maxRms, std::sqrt(sum / count));
                ++res.windowsCompleted;
                sum = 0.0f;
                count = 0;
            }
        }
        return res;
    }
};

TEST(LevelKernel, MatchesNaiveReferenceOverBlockSizesAndWindows) {
    // Peak and runs come from x while RMS comes from r, so a kernel that mixed up the two inputs
    // would fail.
    auto x = filtertest::Noise(6000, 5, 1.2f);
    const auto r = filtertest::Noise(6000, 6, 0.7f);
    // Sizes that do not divide 6000 leave a short last block, for example 2401 gives 2401, 2401
    // and 1198. Window 0 is read as 1, and 5000 spans several blocks for most sizes.
    const int32_t blocks[] = {1, 7, 512, 2401, 6000};
    const int32_t windows[] = {0, 1, 3, 480, 2400, 5000};
    for (int32_t block : blocks) {
        for (int32_t window : windows) {
            SCOPED_TRACE(testing::Message() << "block " << block << " window " << window);
            LevelChannelState state;
            NaiveLevel naive;
            for (int32_t pos = 0; pos < 6000; pos += block) {
                const int32_t n = std::min(block, 6000 - pos);
                const auto got = MeasureLevelChannel(x.data() + pos, r.data() + pos, n, window, state);
                const auto want = naive.Block(x.data() + pos, r.data() + pos, n, std::max(window, 1));
                ASSERT_EQ(got.peak, want.peak);
                ASSERT_EQ(got.maxFullScaleRun, want.maxFullScaleRun);
                ASSERT_EQ(got.windowsCompleted, want.windowsCompleted);
                ASSERT_NEAR(got.maxRms, want.maxRms, 1e-6f);
            }
            // The carried state must also agree: for example window 480 completes 12 windows and
            // leaves count 0, while 5000 leaves count 1000.
            EXPECT_EQ(state.rmsCount, naive.count);
            EXPECT_EQ(state.fullScaleRun, naive.run);
        }
    }
}

// 4800 samples at a window of 2400 complete exactly 2 windows, and a unit sine's RMS is sqrt(1/2),
// about 0.70711.
TEST(LevelKernel, FullScaleSineReadsRmsOfHalfRootTwoAndPeakOne) {
    // 1 kHz at 48 kHz: a window of 2400 samples holds 50 whole periods, and the
    // peak sample sin(pi / 2) is hit exactly.
    const auto x = filtertest::Sine(4800, 1000.0, 48000.0);
    LevelChannelState state;
    const auto res = MeasureLevelChannel(x.data(), x.data(), 4800, 2400, state);
    EXPECT_EQ(res.windowsCompleted, 2);
    EXPECT_NEAR(res.maxRms, 0.70711f, 1e-4f);
    EXPECT_FLOAT_EQ(res.peak, 1.0f);
}

// The first block runs 1, -1, 1 to 3, then 0.5 resets it, so nothing is carried. The second block
// goes 0.2 (reset), then 1.5 and -1.0, a run of 2 carried out. In the third, 1.0 extends that run
// to 3 and 0.99999 ends it.
TEST(LevelKernel, FullScaleRunsCountExactlyOneAndAboveAndContinueAcrossBlocks) {
    LevelChannelState state;
    const float a[] = {1.0f, -1.0f, 1.0f, 0.5f};
    auto res = MeasureLevelChannel(a, a, 4, 100, state);
    EXPECT_EQ(res.maxFullScaleRun, 3u);
    EXPECT_EQ(state.fullScaleRun, 0u);

    const float b[] = {0.2f, 1.5f, -1.0f};
    res = MeasureLevelChannel(b, b, 3, 100, state);
    EXPECT_EQ(res.maxFullScaleRun, 2u);
    const float c[] = {1.0f, 0.99999f};
    res = MeasureLevelChannel(c, c, 2, 100, state);
    EXPECT_EQ(res.maxFullScaleRun, 3u);  // 2 from the previous block + 1
    EXPECT_EQ(state.fullScaleRun, 0u);
}

// A zero-length block reads no samples, so null pointers pass; the carried count and run stay, as
// in the reference, which resets the run only when frames > 0.
TEST(LevelKernel, EmptyBlockChangesNothing) {
    LevelChannelState state;
    state.rmsSum = 2.0f;
    state.rmsCount = 5;
    state.fullScaleRun = 4;
    const auto res = MeasureLevelChannel(nullptr, nullptr, 0, 10, state);
    EXPECT_EQ(res.peak, 0.0f);
    EXPECT_EQ(res.windowsCompleted, 0);
    EXPECT_EQ(state.rmsCount, 5);
    EXPECT_EQ(state.fullScaleRun, 4u);
}

// The state arrives with count 8 already beyond window 4. The 0.0 sample completes a window at
// once with sum 8 over count 9, and the 1.0 sample starts the next window with count 1.
TEST(LevelKernel, WindowShorterThanRunningCountCompletesOnNextSample) {
    LevelChannelState state;
    state.rmsSum = 8.0f;
    state.rmsCount = 8;
    const float x[] = {0.0f, 1.0f};
    const auto res = MeasureLevelChannel(x, x, 2, 4, state);
    EXPECT_EQ(res.windowsCompleted, 1);
    EXPECT_FLOAT_EQ(res.maxRms, std::sqrt(8.0f / 9.0f));
    EXPECT_EQ(state.rmsCount, 1);
}

// The one-channel kernel as it was before the stereo form, kept as the reference.
LevelBlockResult ReferenceLevelChannel(const float* input, const float* rmsInput, int32_t frames, int32_t windowSamples,
                                       LevelChannelState& state) {
    // First the block peak is found; only a peak of 1 or more needs the per-sample run scan.
    // Squares are then summed in segments that end exactly where a window completes, so each
    // window's sum builds on the carried state sum.
    LevelBlockResult result;
    const float peak = blockmath::PeakMagnitude(input, frames, 0.0f);
    result.peak = peak;
    // No sample reaches 1, so the block's longest run is 0 and a carried run is broken; an empty
    // block leaves it untouched.
    if (peak < 1.0f) {
        if (frames > 0) state.fullScaleRun = 0;
    } else {
        uint32_t run = state.fullScaleRun;
        uint32_t maxRun = 0;
        for (int32_t n = 0; n < frames; ++n) {
            run = std::fabs(input[n]) >= 1.0f ? run + 1 : 0;
            maxRun = std::max(maxRun, run);
        }
        state.fullScaleRun = run;
        result.maxFullScaleRun = maxRun;
    }
    const int32_t window = std::max<int32_t>(windowSamples, 1);
    float sum = state.rmsSum;
    int32_t count = state.rmsCount;
    int32_t n = 0;
    while (n < frames) {
        // With window 480, count 470 and 512 frames, the first segment is 10 and completes a
        // window, the next is 480, and the last 22 stay in state. If count already exceeds window,
        // max(..., 1) makes a one-sample segment that completes at once.
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - count, 1));
        sum = blockmath::SumOfSquares(rmsInput + n, segment, sum);
        n += segment;
        count += segment;
        if (count >= window) {
            // count may exceed window when the state came in over it, so the mean divides by
            // count, not by window.
            const float rms = std::sqrt(sum / static_cast<float>(count));
            result.maxRms = std::max(result.maxRms, rms);
            ++result.windowsCompleted;
            sum = 0.0f;
            count = 0;
        }
    }
    state.rmsSum = sum;
    state.rmsCount = count;
    return result;
}

// Floats are compared through Bits rather than by value. ASSERT lets the callers'
// ASSERT_NO_FATAL_FAILURE stop at the first difference.
void ExpectSameBits(const LevelBlockResult& got, const LevelBlockResult& want, const LevelChannelState& gotState,
                    const LevelChannelState& wantState) {
    using variedsignal::Bits;
    ASSERT_EQ(Bits(got.peak), Bits(want.peak));
    ASSERT_EQ(Bits(got.maxRms), Bits(want.maxRms));
    ASSERT_EQ(got.windowsCompleted, want.windowsCompleted);
    ASSERT_EQ(got.maxFullScaleRun, want.maxFullScaleRun);
    ASSERT_EQ(Bits(gotState.rmsSum), Bits(wantState.rmsSum));
    ASSERT_EQ(gotState.rmsCount, wantState.rmsCount);
    ASSERT_EQ(gotState.fullScaleRun, wantState.fullScaleRun);
}

// Both forms of the kernel give what the old one gave, bit for bit, over every kind of
// sample cut into irregular blocks: with the RMS taken from the input itself (one pass)
// or from another signal, with windows short and long, and with channels whose windows
// are out of step (one channel measured alone for a while).
TEST(LevelKernel, BothFormsMatchTheReferenceBitForBit) {
    const std::vector<float> input[2] = {variedsignal::Make(3), variedsignal::Make(4)};
    const std::vector<float> filtered[2] = {variedsignal::Make(5), variedsignal::Make(6)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    const auto& blocks = variedsignal::IrregularBlocks();
    for (int32_t window : {0, 1, 5, 31, 480, 2400}) {
        // true uses each channel's input as its own RMS source; false takes RMS from a separate
        // signal.
        for (bool ownRms : {true, false}) {
            for (int32_t leadIn : {0, 13}) {
                SCOPED_TRACE(testing::Message() << "window " << window << " own RMS " << ownRms << " lead " << leadIn);
                LevelChannelState single[2], pair[2], reference[2];
                // The lead-in measures channel 0 alone, as a mono stretch does.
                if (leadIn > 0) {
                    // All three channel-0 states take the same lead-in so they stay equal, while
                    // channel 1 starts later, leaving the pair's windows out of step.
                    MeasureLevelChannel(input[0].data(), input[0].data(), leadIn, window, single[0]);
                    MeasureLevelChannel(input[0].data(), input[0].data(), leadIn, window, pair[0]);
                    ReferenceLevelChannel(input[0].data(), input[0].data(), leadIn, window, reference[0]);
                }
                size_t next = 0;
                for (int32_t pos = leadIn; pos < size;) {
                    // Block sizes cycle through the irregular list, and the last one is trimmed to
                    // what remains.
                    const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
                    const float* in[2] = {input[0].data() + pos, input[1].data() + pos};
                    const float* rms[2] = {(ownRms ? input : filtered)[0].data() + pos,
                                           (ownRms ? input : filtered)[1].data() + pos};
                    LevelBlockResult pairResult[2];
                    // The pair call updates both pair states and fills both results in one call;
                    // the single and reference forms run afterwards per channel, each with its own
                    // state.
                    MeasureLevelPair(in, rms, n, window, pair, pairResult);
                    for (int c = 0; c < 2; ++c) {
                        SCOPED_TRACE(testing::Message() << "at " << pos << " block " << n << " channel " << c);
                        const auto want = ReferenceLevelChannel(in[c], rms[c], n, window, reference[c]);
                        const auto got = MeasureLevelChannel(in[c], rms[c], n, window, single[c]);
                        ASSERT_NO_FATAL_FAILURE(ExpectSameBits(got, want, single[c], reference[c]));
                        ASSERT_NO_FATAL_FAILURE(ExpectSameBits(pairResult[c], want, pair[c], reference[c]));
                    }
                    pos += n;
                }
            }
        }
    }
}

}  // namespace
