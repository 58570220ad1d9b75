/*
 * These tests check CountClips and CountClipsPair against a table of hand-counted cases. They also
 * check that a signal cut into blocks gives the same totals as one call. Finally they compare both
 * forms with ReferenceCountClips, a per-sample counter defined here. ClipRunState carries the
 * clip, over and hidden-clip runs from one call to the next. Each test therefore keeps one state
 * per channel and feeds its blocks in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/BlockMath.h"
#include "meters/kernels/ClipKernel.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

// The defaults are a threshold of 1.0, a clip length of 1 and at-or-above on. The hidden-clip
// level is -3 dB as an amplitude, about 0.708, and a hidden run needs 10 samples.
ClipDefinition Defaults() { return ClipDefinition{1.0f, 1, true, std::pow(10.0f, -3.0f / 20.0f), 10}; }

struct Case {
    const char* name;
    ClipDefinition def;
    std::vector<float> samples;
    ClipBlockCounts want;
};

// EXPECT rather than ASSERT reports every field that differs, not just the first.
void ExpectCounts(const ClipBlockCounts& got, const ClipBlockCounts& want) {
    EXPECT_EQ(got.clipCount, want.clipCount);
    EXPECT_EQ(got.clipIncidents, want.clipIncidents);
    EXPECT_EQ(got.longestClipRun, want.longestClipRun);
    EXPECT_EQ(got.overCount, want.overCount);
    EXPECT_EQ(got.overIncidents, want.overIncidents);
    EXPECT_EQ(got.longestOverRun, want.longestOverRun);
    EXPECT_EQ(got.hiddenClips, want.hiddenClips);
}

ClipDefinition WithLength(int32_t len) {
    auto d = Defaults();
    d.sampleLength = len;
    return d;
}
ClipDefinition Above() {
    auto d = Defaults();
    d.atOrAbove = false;
    return d;
}

std::vector<float> Repeat(float v, int n) { return std::vector<float>(n, v); }
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Worked cases: a run of 7 with length 3 completes groups at samples 3 and 6, so clips are 2,
// incidents 1 and the longest run 7. Length 0 never completes because the group fill is at least 1
// when checked. 1.2, 0, -1.1, 1.1 is both three clips and three overs, in two runs with the
// longest 2. A hidden clip is counted once, when a run of 0.8 reaches exactly 10, so 20 samples
// still give 1. 0.65 is below the hidden level, and 1.0 is not below 1.0, so either one restarts
// the run.
TEST(ClipKernel, CountsTableOfCases) {
    // Fields of want: clips, clip incidents, longest clip run, overs, over incidents, longest over run, hidden.
    const Case cases[] = {
        {"defaults two clips", Defaults(), {1.0f, 1.0f, 0.5f}, {2, 1, 2, 0, 0, 0, 0}},
        {"above: threshold itself not clipped", Above(), {1.0f, -1.0f}, {0, 0, 0, 0, 0, 0, 0}},
        {"at or above: threshold clipped", Defaults(), {-1.0f}, {1, 1, 1, 0, 0, 0, 0}},
        {"length 3, run of 7", WithLength(3), Join(Repeat(1.0f, 7), {0.0f}), {2, 1, 7, 0, 0, 0, 0}},
        {"length 3, run of 2", WithLength(3), {1.0f, 1.0f, 0.0f}, {0, 0, 2, 0, 0, 0, 0}},
        {"length 0 never completes", WithLength(0), Repeat(1.0f, 5), {0, 0, 5, 0, 0, 0, 0}},
        {"five overs at 1.2", Defaults(), Repeat(1.2f, 5), {5, 1, 5, 5, 1, 5, 0}},
        {"two over runs", Defaults(), {1.2f, 0.0f, -1.1f, 1.1f}, {3, 2, 2, 3, 2, 2, 0}},
        {"ten flat at 0.8: one hidden", Defaults(), Repeat(0.8f, 10), {0, 0, 0, 0, 0, 0, 1}},
        {"twenty flat: still one", Defaults(), Repeat(0.8f, 20), {0, 0, 0, 0, 0, 0, 1}},
        {"nine flat: none", Defaults(), Repeat(0.8f, 9), {0, 0, 0, 0, 0, 0, 0}},
        {"alternating signs flat",
         Defaults(),
         {0.8f, -0.8f, 0.8f, -0.8f, 0.8f, -0.8f, 0.8f, -0.8f, 0.8f, -0.80005f},
         {0, 0, 0, 0, 0, 0, 1}},
        {"0.65 breaks the run",
         Defaults(),
         Join(Join(Repeat(0.8f, 5), {0.65f}), Repeat(0.8f, 5)),
         {0, 0, 0, 0, 0, 0, 0}},
        {"1.0 breaks the run", Defaults(), Join(Join(Repeat(0.8f, 5), {1.0f}), Repeat(0.8f, 5)), {1, 1, 1, 0, 0, 0, 0}},
        {"drift beyond tolerance restarts",
         Defaults(),
         {0.8f, 0.80005f, 0.80009f, 0.80011f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f},
         {0, 0, 0, 0, 0, 0, 0}},
        {"empty block", Defaults(), {}, {0, 0, 0, 0, 0, 0, 0}},
    };
    // Each case starts from a fresh state, so no run leaks from one case into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRunState state;
        ExpectCounts(CountClips(c.samples.data(), static_cast<int32_t>(c.samples.size()), c.def, state), c.want);
    }
}

// Any cut of a signal into blocks counts the same as one block.
TEST(ClipKernel, RunsContinueAcrossBlockEdges) {
    // The 40 parts cycle through runs at 1.3 (1 to 7 samples), flat runs at 0.9 (2 to 14 samples)
    // and short noise segments. The flat runs lie between the hidden level and 1.0, so the longer
    // ones form hidden clips.
    std::vector<float> x;
    for (int i = 0; i < 40; ++i) {
        const auto part = i % 3 == 0   ? Repeat(1.3f, i % 7 + 1)
                          : i % 3 == 1 ? Repeat(0.9f, i % 13 + 2)
                                       : filtertest::Noise(5, i, 0.5f);
        x = Join(x, part);
    }
    const auto def = WithLength(2);
    ClipRunState whole;
    const auto want = CountClips(x.data(), static_cast<int32_t>(x.size()), def, whole);
    // Block sizes 1, 2, 3 and 17 split the runs at many different offsets.
    for (int32_t block : {1, 2, 3, 17}) {
        SCOPED_TRACE(block);
        ClipRunState state;
        ClipBlockCounts sum;
        for (size_t pos = 0; pos < x.size(); pos += block) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(block, x.size() - pos));
            const auto c = CountClips(x.data() + pos, n, def, state);
            // The counts are summed over the blocks, while the longest runs take the maximum. A
            // run that crosses a block edge is still reported at its full length, because the run
            // counter lives in the state.
            sum.clipCount += c.clipCount;
            sum.clipIncidents += c.clipIncidents;
            sum.overCount += c.overCount;
            sum.overIncidents += c.overIncidents;
            sum.hiddenClips += c.hiddenClips;
            sum.longestClipRun = std::max(sum.longestClipRun, c.longestClipRun);
            sum.longestOverRun = std::max(sum.longestOverRun, c.longestOverRun);
        }
        ExpectCounts(sum, want);
    }
    // This check makes sure the signal really produces hidden clips and clip incidents, so the
    // equality above is not met trivially by zeros.
    EXPECT_GT(want.hiddenClips, 0u);
    EXPECT_GT(want.clipIncidents, 0u);
}

// The kernel as it was before the stereo form, kept as the reference.
ClipBlockCounts ReferenceCountClips(const float* input, int32_t frames, const ClipDefinition& definition,
                                    ClipRunState& state) {
    ClipBlockCounts counts;
    const float threshold = definition.threshold;
    const bool atOrAbove = definition.atOrAbove;
    const int64_t sampleLength = definition.sampleLength;
    const float hiddenThreshold = definition.hiddenThreshold;
    const int64_t hiddenRunLength = definition.hiddenRunLength;
    // This is a shortcut for quiet blocks. If every sample is at or below the hidden level, below
    // the threshold and not over full scale, the per-sample loop would only reset runs. The
    // shortcut sets the same final state directly. frames > 0 keeps an empty block from resetting
    // the state.
    const float peak = blockmath::PeakMagnitude(input, frames, 0.0f);
    if (frames > 0 && peak <= hiddenThreshold && peak < threshold && peak <= 1.0f) {
        state.clipRun = 0;
        state.clipGroupFill = 0;
        state.overRun = 0;
        state.hiddenReference = 0.0f;
        state.hiddenRun = 1;
        return counts;
    }
    ClipRunState s = state;
    // Three trackers run side by side on each magnitude: overs above 1.0, clips against the
    // threshold, and hidden clips, which are flat levels below full scale.
    for (int32_t n = 0; n < frames; ++n) {
        const float a = std::fabs(input[n]);
        if (a > 1.0f) {
            ++counts.overCount;
            ++s.overRun;
            counts.longestOverRun = std::max(counts.longestOverRun, s.overRun);
            if (s.overRun == 1) ++counts.overIncidents;
        } else {
            s.overRun = 0;
        }
        if (a > threshold || (atOrAbove && a == threshold)) {
            ++s.clipGroupFill;
            ++s.clipRun;
            // clipCount counts each complete group of sampleLength samples. clipIncidents counts a
            // run once, at the moment it reaches sampleLength.
            if (s.clipGroupFill == sampleLength) {
                ++counts.clipCount;
                s.clipGroupFill = 0;
            }
            if (s.clipRun == sampleLength) ++counts.clipIncidents;
            counts.longestClipRun = std::max(counts.longestClipRun, s.clipRun);
        } else {
            s.clipRun = 0;
            s.clipGroupFill = 0;
        }
        // A hidden run is made of consecutive magnitudes strictly between the hidden level and
        // 1.0. Each must stay within kHiddenClipTolerance of the run's first sample, not of the
        // previous sample, so slow drift also restarts the run. It is counted once, when the run
        // equals hiddenRunLength.
        if (a > hiddenThreshold && a < 1.0f) {
            if (std::fabs(s.hiddenReference - a) < kHiddenClipTolerance) {
                ++s.hiddenRun;
                if (s.hiddenRun == hiddenRunLength) ++counts.hiddenClips;
            } else {
                // A sample outside the tolerance starts a new run, with itself as the reference
                // and a count of 1.
                s.hiddenReference = a;
                s.hiddenRun = 1;
            }
        } else {
            s.hiddenReference = 0.0f;
            s.hiddenRun = 1;
        }
    }
    state = s;
    return counts;
}

// hiddenReference goes through variedsignal::Bits rather than float equality, so a difference in
// the sign of a zero still shows.
void ExpectSameState(const ClipRunState& got, const ClipRunState& want) {
    EXPECT_EQ(got.clipRun, want.clipRun);
    EXPECT_EQ(got.clipGroupFill, want.clipGroupFill);
    EXPECT_EQ(got.overRun, want.overRun);
    EXPECT_EQ(variedsignal::Bits(got.hiddenReference), variedsignal::Bits(want.hiddenReference));
    EXPECT_EQ(got.hiddenRun, want.hiddenRun);
}

// Both forms of the kernel count what the old one counted and leave the same runs, over
// every kind of sample cut into irregular blocks, for definitions whose quiet blocks
// differ (a low hidden-clip level, a threshold above full scale, long clip lengths).
TEST(ClipKernel, BothFormsMatchTheReference) {
    // Two different varied signals feed the two channels, and only the length of the shorter one
    // is used.
    const std::vector<float> input[2] = {variedsignal::Make(7), variedsignal::Make(8)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    const auto& blocks = variedsignal::IrregularBlocks();
    const ClipDefinition definitions[] = {
        Defaults(),
        Above(),
        WithLength(3),
        WithLength(0),
        ClipDefinition{0.5f, 2, false, 0.1f, 3},
        ClipDefinition{1.5f, 1, true, 0.9f, 4},
    };
    // Each definition starts from zeroed states for the single form, the pair form and the
    // reference.
    for (size_t d = 0; d < std::size(definitions); ++d) {
        SCOPED_TRACE(testing::Message() << "definition " << d);
        ClipRunState single[2], pair[2], reference[2];
        size_t next = 0;
        for (int32_t pos = 0; pos < size;) {
            // Block sizes cycle through the irregular list, and the last block is cut to what
            // remains.
            const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
            const float* in[2] = {input[0].data() + pos, input[1].data() + pos};
            ClipBlockCounts pairCounts[2];
            // The pair form counts both channels in one call with its own states. Each channel's
            // result is then checked against the single form and the reference.
            CountClipsPair(in, n, definitions[d], pair, pairCounts);
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "at " << pos << " block " << n << " channel " << c);
                const auto want = ReferenceCountClips(in[c], n, definitions[d], reference[c]);
                ExpectCounts(CountClips(in[c], n, definitions[d], single[c]), want);
                ExpectCounts(pairCounts[c], want);
                ExpectSameState(single[c], reference[c]);
                ExpectSameState(pair[c], reference[c]);
                // The test stops at the first failure, so a divergence is reported at the block
                // where it starts.
                ASSERT_FALSE(HasFailure());
            }
            pos += n;
        }
    }
}

}  // namespace
