/*
 * Tests the clip-statistics settings object and the per-channel clip counter. The settings tests
 * check defaults, clamping setters, the change messages that metertest::Recording captures, and
 * text-archive round trips, including how the threshold-logic attribute is read back. The counter
 * tests push blocks through ClipStatistics::Process via a two-channel fixture. They compare its
 * totals with per-block CountClips sums, with a counter that is handed block peaks, and with
 * itself across resets, Prepare calls and a reset thread running alongside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "../MeterTestSupport.h"
#include "meters/clip/ClipStatistics.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "support/VariedSignal.h"

namespace {

using metertest::Msg;

TEST(KVLClipStatsConfig, DefaultsAndClampingSetters) {
    metertest::Recording<KVLClipStatsConfig> config;
    EXPECT_EQ(config.GetHiddenClipSampleRunLength(), 10);
    EXPECT_NEAR(config.GetHiddenClipLevelThresholdDb(), -3.0f, 1e-5f);
    EXPECT_EQ(config.GetClipDefSampleLen(), 1);
    EXPECT_EQ(config.GetClipDefThreshold(), 1.0f);
    EXPECT_EQ(config.GetClipDefThresholdLogic(), 1);

    // Sample length is kept within 1..99: 0 reads back as 1 and 150 as 99.
    config.SetClipDefSampleLen(0, true);
    EXPECT_EQ(config.GetClipDefSampleLen(), 1);
    config.SetClipDefSampleLen(150, true);
    EXPECT_EQ(config.GetClipDefSampleLen(), 99);
    // Asking for +20 dB gives a linear threshold of 10^(12/20), so the clip threshold's upper
    // limit is +12 dB.
    config.SetClipDefThresholdDb(20, true);
    EXPECT_FLOAT_EQ(config.GetClipDefThreshold(), std::pow(10.0f, 12.0f / 20.0f));
    // A run length of 2 is raised to the minimum of 3.
    config.SetHiddenClipSampleRunLength(2, true);
    EXPECT_EQ(config.GetHiddenClipSampleRunLength(), 3);
    // -30 dB would be about 0.032 linear; reading 0.1 means the hidden-clip level floor is -20 dB.
    config.SetHiddenClipLevelThresholdDb(-30, true);
    EXPECT_FLOAT_EQ(config.GetHiddenClipLevelThreshold(), 0.1f);
    config.SetClipDefThresholdLogic(0, true);
    EXPECT_EQ(config.GetClipDefThresholdLogic(), 0);
    // With false the setter records no message, yet -100 dB is still clamped to the -60 dB floor.
    config.SetClipDefThresholdDb(-100, false);
    EXPECT_NEAR(config.GetClipDefThresholdDb(), -60.0f, 1e-4f);
    // One message per setter called with true, in call order, six in all. The first "hcds" is
    // recorded even though 0 clamps to 1, which equals the default.
    EXPECT_EQ(config.recorder.messages, (std::vector<metertest::Message>{Msg("hcds"), Msg("hcds"), Msg("hcdt"),
                                                                         Msg("hcrl"), Msg("hclt"), Msg("hcdL")}));
}

TEST(KVLClipStatsConfig, ArchiveRoundTripLogicStringsAndClampedReading) {
    KVLClipStatsConfig config(nullptr);
    config.SetClipDefSampleLen(5, false);
    config.SetClipDefThresholdDb(-1, false);
    config.SetClipDefThresholdLogic(0, false);
    // Threshold logic 0 is written as the text "logAbove".
    const std::string text = WriteToText(config, "KVLClipStatsConfig");
    EXPECT_NE(text.find(">logAbove<"), std::string::npos);

    metertest::Recording<KVLClipStatsConfig> loaded;
    ReadFromText(loaded, "KVLClipStatsConfig", text);
    EXPECT_EQ(loaded.GetClipDefSampleLen(), 5);
    EXPECT_FLOAT_EQ(loaded.GetClipDefThreshold(), config.GetClipDefThreshold());
    EXPECT_EQ(loaded.GetClipDefThresholdLogic(), 0);
    // Reading the archive notifies each field once, in archive order, not in the order the setters
    // were called above.
    EXPECT_EQ(loaded.recorder.messages,
              (std::vector<metertest::Message>{Msg("hcrl"), Msg("hclt"), Msg("hcds"), Msg("hcdt"), Msg("hcdL")}));

    struct Case {
        const char* logic;  // nullptr: attribute missing
        int32_t expected;
    };
    // Only the exact text "logAbove" or a missing attribute reads as 0. Anything else, including
    // the lower-case "logabove", reads as 1.
    for (const Case c : {Case{nullptr, 0}, Case{"logAtOrAbove", 1}, Case{"whatever", 1}, Case{"logabove", 1}}) {
        const std::string edited = c.logic ? metertest::ReplaceAttribute(text, "mClipDefThresholdLogic", c.logic)
                                           : metertest::RemoveAttribute(text, "mClipDefThresholdLogic");
        KVLClipStatsConfig x(nullptr);
        ReadFromText(x, "KVLClipStatsConfig", edited);
        EXPECT_EQ(x.GetClipDefThresholdLogic(), c.expected) << (c.logic ? c.logic : "missing");
    }

    // Settings values outside the setters' ranges are clamped like typed ones.
    std::string hostile = metertest::ReplaceAttribute(text, "mClipDefSampleLen", "0");
    hostile = metertest::ReplaceAttribute(hostile, "mHiddenClipSampleRunLength", "-5");
    // A linear threshold of -1 cannot be converted to dB, so it lands on the -60 dB floor.
    hostile = metertest::ReplaceAttribute(hostile, "mClipDefThreshold", "-1");
    KVLClipStatsConfig clamped(nullptr);
    ReadFromText(clamped, "KVLClipStatsConfig", hostile);
    EXPECT_EQ(clamped.GetClipDefSampleLen(), 1);
    // -5 is raised to the same minimum of 3 that the setter enforces.
    EXPECT_EQ(clamped.GetHiddenClipSampleRunLength(), 3);
    EXPECT_NEAR(clamped.GetClipDefThresholdDb(), -60.0f, 1e-3f);
}

// Two prepared channels; the hidden threshold is set to -3 dB linear, about 0.708, matching the
// settings default.
struct Stats : testing::Test {
    ClipStatistics stats;
    ClipDefinition def;
    void SetUp() override {
        stats.Prepare(2);
        def.hiddenThreshold = std::pow(10.0f, -3.0f / 20.0f);
    }
    // An empty right vector gives a null second channel, which only a mono call may pass.
    void Feed(const std::vector<float>& l, const std::vector<float>& r, bool mono = false) {
        const float* ch[2] = {l.data(), r.empty() ? nullptr : r.data()};
        stats.Process(ch, static_cast<int32_t>(l.size()), mono, def);
    }
};

// Default definition: 1.0 counts as a clip but not an over, and 1.2 counts as both.
TEST_F(Stats, DefaultsCountClipsAndOversPerChannel) {
    // Left: two clips in one incident, longest run 2. Right: three overs in one incident.
    Feed({1.0f, 1.0f, 0.5f}, {1.2f, 1.2f, 1.2f});
    EXPECT_EQ(stats.GetClipCount(0), 2u);
    EXPECT_EQ(stats.GetClipIncidents(0), 1u);
    EXPECT_EQ(stats.GetMaxClipRun(0, 1), 2u);
    EXPECT_EQ(stats.GetOverCount(0), 0u);
    EXPECT_EQ(stats.GetOverCount(1), 3u);
    EXPECT_EQ(stats.GetOverIncidents(1), 1u);
    // The right channel's over run carries across the block boundary: 3 + 2 gives a longest run of
    // 5 and still one incident.
    Feed({0.0f, 0.0f}, {1.2f, 1.2f});  // the over run goes on across blocks
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(1), 5u);
    EXPECT_EQ(stats.GetOverIncidents(1), 1u);
    EXPECT_EQ(stats.GetClipCount(1), 5u);
    // Channel indices outside 0..1 read as zero instead of failing.
    EXPECT_EQ(stats.GetClipCount(2), 0u);
    EXPECT_EQ(stats.GetClipCount(-1), 0u);
}

// Stereo blocks (counted as a pair) and mono ones add up to what the kernel counts
// channel by channel, after every block, over every kind of sample cut into irregular
// blocks and for definitions whose quiet blocks differ.
TEST_F(Stats, StereoTotalsAreTheSumsOfTheChannelsCounts) {
    std::vector<float> input[2] = {variedsignal::Make(9), variedsignal::Make(10)};
    // The shorter signal is padded with silence so both channels have equal length.
    input[1].resize(input[0].size(), 0.0f);
    const auto& blocks = variedsignal::IrregularBlocks();
    // Then whole blocks of clips, overs or flat runs between whole quiet blocks, the
    // channels out of turn: a quiet block must end the runs in progress.
    size_t cuts = 0;
    // Pads the signal to the end of a whole block in the cut cycle, so each chunk appended below
    // is exactly one processed block.
    size_t at = 0;
    while (at < input[0].size()) at += static_cast<size_t>(blocks[cuts++ % blocks.size()]);
    input[0].resize(at, 0.0f);
    input[1].resize(at, 0.0f);
    for (int k = 0; k < 80; ++k) {
        const size_t n = static_cast<size_t>(blocks[cuts++ % blocks.size()]);
        for (int c = 0; c < 2; ++c) {
            // Levels rotate through 1.0 (a clip), -1.2 (a negative over) and 0.8 (below the
            // default threshold).
            const float loud = k % 3 == 0 ? 1.0f : (k % 3 == 1 ? -1.2f : 0.8f);
            // Channels alternate: while one holds the loud level the other sits at 0.05, so each
            // channel's runs are ended by a quiet block.
            input[c].insert(input[c].end(), n, (k + c) % 2 == 0 ? loud : 0.05f);
        }
    }
    const int32_t size = static_cast<int32_t>(input[0].size());
    // Five definitions: the fixture's, the default one and three others that vary every field.
    const ClipDefinition definitions[] = {
        def,
        ClipDefinition{},
        ClipDefinition{1.0f, 3, false, 0.7f, 10},
        ClipDefinition{0.5f, 2, false, 0.1f, 3},
        ClipDefinition{1.5f, 1, true, 0.9f, 4},
    };
    for (size_t d = 0; d < std::size(definitions); ++d) {
        ClipStatistics counted;
        counted.Prepare(2);
        // Run state per channel lets CountClips carry runs across block boundaries, as Process
        // does internally.
        ClipRunState runs[2];
        ClipBlockCounts totals[2];
        bool seen[2] = {};
        size_t next = 0;
        for (int32_t pos = 0; pos < size;) {
            const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
            const float* ch[2] = {input[0].data() + pos, input[1].data() + pos};
            // Now and then a mono block, as a host's mono stretch gives.
            const bool mono = next % 11 == 5;
            counted.Process(ch, n, mono, definitions[d]);
            for (int c = 0; c < (mono ? 1 : 2); ++c) {
                const ClipBlockCounts k = CountClips(ch[c], n, definitions[d], runs[c]);
                totals[c].clipCount += k.clipCount;
                totals[c].clipIncidents += k.clipIncidents;
                totals[c].overCount += k.overCount;
                totals[c].overIncidents += k.overIncidents;
                totals[c].hiddenClips += k.hiddenClips;
                // Counts are summed across blocks, while longest runs take the maximum.
                totals[c].longestClipRun = std::max(totals[c].longestClipRun, k.longestClipRun);
                totals[c].longestOverRun = std::max(totals[c].longestOverRun, k.longestOverRun);
                // Records that each channel saw at least one clip or hidden clip, so the
                // comparison is not trivially zero.
                seen[c] = seen[c] || k.clipCount > 0 || k.hiddenClips > 0;
            }
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "definition " << d << " at " << pos << " channel " << c);
                // Checked after every block, so the first diverging block is reported with the
                // trace above.
                ASSERT_EQ(counted.GetClipCount(c), totals[c].clipCount);
                ASSERT_EQ(counted.GetClipIncidents(c), totals[c].clipIncidents);
                ASSERT_EQ(counted.GetOverCount(c), totals[c].overCount);
                ASSERT_EQ(counted.GetOverIncidents(c), totals[c].overIncidents);
                ASSERT_EQ(counted.GetHiddenClips(c), totals[c].hiddenClips);
                ASSERT_EQ(counted.GetMaxClipRun(c, 0), totals[c].longestClipRun);
                ASSERT_EQ(counted.GetMaxConsecutiveOvers(c), totals[c].longestOverRun);
            }
            pos += n;
        }
        EXPECT_TRUE(seen[0] && seen[1]) << "definition " << d;
    }
}

// Peaks told by the level meter count as the ones the counter takes itself, and are left
// unknown; over every kind of sample in irregular blocks, mono ones among them.
TEST_F(Stats, ToldBlockPeaksCountAsTheCountersOwn) {
    const std::vector<float> input[2] = {variedsignal::Make(31), variedsignal::Make(32)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    const auto& blocks = variedsignal::IrregularBlocks();
    for (const ClipDefinition& d : {def, ClipDefinition{0.5f, 2, false, 0.1f, 3}}) {
        ClipStatistics told;
        ClipStatistics own;
        told.Prepare(2);
        own.Prepare(2);
        size_t next = 0;
        for (int32_t pos = 0; pos < size;) {
            const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
            const float* ch[2] = {input[0].data() + pos, input[1].data() + pos};
            const bool mono = next % 11 == 5;
            // Peaks are the per-channel maximum absolute sample of the block, as the level meter
            // would report them.
            BlockPeaks peaks{true, {0.0f, 0.0f}};
            for (int c = 0; c < 2; ++c) {
                for (int32_t i = 0; i < n; ++i) peaks.peak[c] = std::max(peaks.peak[c], std::fabs(ch[c][i]));
            }
            told.Process(ch, n, mono, d, peaks);
            own.Process(ch, n, mono, d);
            // After a stereo block, Process must leave the peaks marked unknown; on a mono block
            // they may stay known.
            EXPECT_TRUE(mono || !peaks.known);
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "at " << pos << " channel " << c);
                ASSERT_EQ(told.GetClipCount(c), own.GetClipCount(c));
                ASSERT_EQ(told.GetClipIncidents(c), own.GetClipIncidents(c));
                ASSERT_EQ(told.GetOverCount(c), own.GetOverCount(c));
                ASSERT_EQ(told.GetOverIncidents(c), own.GetOverIncidents(c));
                ASSERT_EQ(told.GetHiddenClips(c), own.GetHiddenClips(c));
                ASSERT_EQ(told.GetMaxClipRun(c, 0), own.GetMaxClipRun(c, 0));
                ASSERT_EQ(told.GetMaxConsecutiveOvers(c), own.GetMaxConsecutiveOvers(c));
            }
            pos += n;
        }
        // Guards against a signal that never clips, which would make the comparison meaningless.
        EXPECT_GT(own.GetHiddenClips(0) + own.GetClipCount(0), 0u);
    }
}

TEST_F(Stats, MaxClipRunReadsZeroBelowTheSampleLength) {
    // With a sample length of 3, a run of two clips is too short to count.
    def.sampleLength = 3;
    Feed({1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(stats.GetClipCount(0), 0u);
    EXPECT_EQ(stats.GetClipIncidents(0), 0u);
    // The second argument is a run length: the two-sample run reads 0 when asked for length 3 and
    // 2 when asked for length 2.
    EXPECT_EQ(stats.GetMaxClipRun(0, 3), 0u);
    EXPECT_EQ(stats.GetMaxClipRun(0, 2), 2u);
}

TEST_F(Stats, MonoCountsChannelZeroOnly) {
    // Mono with a null second pointer leaves channel 1 untouched.
    Feed({1.0f, 1.0f}, {}, true);
    EXPECT_EQ(stats.GetClipCount(0), 2u);
    EXPECT_EQ(stats.GetClipCount(1), 0u);
}

TEST_F(Stats, ResetsClearOneCounterAndRunsContinue) {
    Feed(std::vector<float>(4, 1.2f), {0.0f, 0.0f, 0.0f, 0.0f});
    // Resets clear the longest-run and over-count counters but not the incidents counter or the
    // run in progress.
    stats.ResetMaxConsecutiveOvers(0);
    stats.ResetOverCount(0);
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(0), 0u);
    EXPECT_EQ(stats.GetOverIncidents(0), 1u);  // untouched
    Feed({1.2f, 0.0f}, {0.0f, 0.0f});
    // Only the one new over is counted after the reset, yet the run continues from 4 to 5 and
    // opens no new incident.
    EXPECT_EQ(stats.GetOverCount(0), 1u);
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(0), 5u);  // the run went on
    EXPECT_EQ(stats.GetOverIncidents(0), 1u);
}

TEST_F(Stats, PrepareKeepsCountersAndNewChannelsStartClean) {
    ClipStatistics one;
    one.Prepare(1);
    const std::vector<float> clip(3, 1.0f);
    // Both pointers point at the same three full-scale samples; only prepared channels are
    // counted.
    const float* ch[2] = {clip.data(), clip.data()};
    one.Process(ch, 3, false, def);
    EXPECT_EQ(one.GetClipCount(0), 3u);
    EXPECT_EQ(one.GetClipCount(1), 0u);
    // Growing to two channels keeps channel 0's count and starts channel 1 at zero.
    one.Prepare(2);
    EXPECT_EQ(one.GetClipCount(0), 3u);
    one.Process(ch, 3, false, def);
    EXPECT_EQ(one.GetClipCount(1), 3u);
    // Asking for nine channels still leaves two.
    one.Prepare(9);
    EXPECT_EQ(one.GetChannelCount(), 2);
}

// A reset from the GUI while blocks are counted is never undone: after the
// last reset, the counters hold exactly what was counted since.
TEST_F(Stats, ResetsDuringProcessingAreNotLost) {
    const std::vector<float> block(64, 1.0f);
    std::atomic<bool> stop{false};
    // Resets channel 0 continuously while the main thread processes blocks.
    std::thread gui([&] {
        while (!stop.load()) stats.ResetClipCount(0);
    });
    for (int i = 0; i < 2000; ++i) Feed(block, block);
    stop.store(true);
    gui.join();
    // After the final reset, only the next block counts: 64 clips on channel 0. Channel 1 was
    // never reset, so it holds 2001 blocks of 64.
    stats.ResetClipCount(0);
    Feed(block, block);
    EXPECT_EQ(stats.GetClipCount(0), 64u);
    EXPECT_EQ(stats.GetClipCount(1), 2001u * 64u);
}

}  // namespace
