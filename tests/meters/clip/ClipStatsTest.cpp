#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "meters/clip/ClipStatistics.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "../MeterTestSupport.h"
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

    config.SetClipDefSampleLen(0, true);
    EXPECT_EQ(config.GetClipDefSampleLen(), 1);
    config.SetClipDefSampleLen(150, true);
    EXPECT_EQ(config.GetClipDefSampleLen(), 99);
    config.SetClipDefThresholdDb(20, true);
    EXPECT_FLOAT_EQ(config.GetClipDefThreshold(), std::pow(10.0f, 12.0f / 20.0f));
    config.SetHiddenClipSampleRunLength(2, true);
    EXPECT_EQ(config.GetHiddenClipSampleRunLength(), 3);
    config.SetHiddenClipLevelThresholdDb(-30, true);
    EXPECT_FLOAT_EQ(config.GetHiddenClipLevelThreshold(), 0.1f);
    config.SetClipDefThresholdLogic(0, true);
    EXPECT_EQ(config.GetClipDefThresholdLogic(), 0);
    config.SetClipDefThresholdDb(-100, false);
    EXPECT_NEAR(config.GetClipDefThresholdDb(), -60.0f, 1e-4f);
    EXPECT_EQ(config.recorder.messages, (std::vector<metertest::Message>{Msg("hcds"), Msg("hcds"), Msg("hcdt"), Msg("hcrl"),
                                                                  Msg("hclt"), Msg("hcdL")}));
}

TEST(KVLClipStatsConfig, ArchiveRoundTripLogicStringsAndClampedReading) {
    KVLClipStatsConfig config(nullptr);
    config.SetClipDefSampleLen(5, false);
    config.SetClipDefThresholdDb(-1, false);
    config.SetClipDefThresholdLogic(0, false);
    const std::string text = WriteToText(config, "KVLClipStatsConfig");
    EXPECT_NE(text.find(">logAbove<"), std::string::npos);

    metertest::Recording<KVLClipStatsConfig> loaded;
    ReadFromText(loaded, "KVLClipStatsConfig", text);
    EXPECT_EQ(loaded.GetClipDefSampleLen(), 5);
    EXPECT_FLOAT_EQ(loaded.GetClipDefThreshold(), config.GetClipDefThreshold());
    EXPECT_EQ(loaded.GetClipDefThresholdLogic(), 0);
    EXPECT_EQ(loaded.recorder.messages, (std::vector<metertest::Message>{Msg("hcrl"), Msg("hclt"), Msg("hcds"), Msg("hcdt"),
                                                                  Msg("hcdL")}));

    struct Case {
        const char* logic;  // nullptr: attribute missing
        int32_t expected;
    };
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
    hostile = metertest::ReplaceAttribute(hostile, "mClipDefThreshold", "-1");
    KVLClipStatsConfig clamped(nullptr);
    ReadFromText(clamped, "KVLClipStatsConfig", hostile);
    EXPECT_EQ(clamped.GetClipDefSampleLen(), 1);
    EXPECT_EQ(clamped.GetHiddenClipSampleRunLength(), 3);
    EXPECT_NEAR(clamped.GetClipDefThresholdDb(), -60.0f, 1e-3f);
}

struct Stats : testing::Test {
    ClipStatistics stats;
    ClipDefinition def;
    void SetUp() override {
        stats.Prepare(2);
        def.hiddenThreshold = std::pow(10.0f, -3.0f / 20.0f);
    }
    void Feed(const std::vector<float>& l, const std::vector<float>& r, bool mono = false) {
        const float* ch[2] = {l.data(), r.empty() ? nullptr : r.data()};
        stats.Process(ch, static_cast<int32_t>(l.size()), mono, def);
    }
};

TEST_F(Stats, DefaultsCountClipsAndOversPerChannel) {
    Feed({1.0f, 1.0f, 0.5f}, {1.2f, 1.2f, 1.2f});
    EXPECT_EQ(stats.GetClipCount(0), 2u);
    EXPECT_EQ(stats.GetClipIncidents(0), 1u);
    EXPECT_EQ(stats.GetMaxClipRun(0, 1), 2u);
    EXPECT_EQ(stats.GetOverCount(0), 0u);
    EXPECT_EQ(stats.GetOverCount(1), 3u);
    EXPECT_EQ(stats.GetOverIncidents(1), 1u);
    Feed({0.0f, 0.0f}, {1.2f, 1.2f});  // the over run goes on across blocks
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(1), 5u);
    EXPECT_EQ(stats.GetOverIncidents(1), 1u);
    EXPECT_EQ(stats.GetClipCount(1), 5u);
    EXPECT_EQ(stats.GetClipCount(2), 0u);
    EXPECT_EQ(stats.GetClipCount(-1), 0u);
}

// Stereo blocks (counted as a pair) and mono ones add up to what the kernel counts
// channel by channel, over every kind of sample cut into irregular blocks.
TEST_F(Stats, StereoTotalsAreTheSumsOfTheChannelsCounts) {
    const std::vector<float> input[2] = {variedsignal::Make(9), variedsignal::Make(10)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    ClipRunState runs[2];
    ClipBlockCounts totals[2];
    uint32_t longestClip[2] = {}, longestOver[2] = {};
    const auto& blocks = variedsignal::IrregularBlocks();
    size_t next = 0;
    for (int32_t pos = 0; pos < size;) {
        const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
        const float* ch[2] = {input[0].data() + pos, input[1].data() + pos};
        stats.Process(ch, n, false, def);
        for (int c = 0; c < 2; ++c) {
            const ClipBlockCounts k = CountClips(ch[c], n, def, runs[c]);
            totals[c].clipCount += k.clipCount;
            totals[c].clipIncidents += k.clipIncidents;
            totals[c].overCount += k.overCount;
            totals[c].overIncidents += k.overIncidents;
            totals[c].hiddenClips += k.hiddenClips;
            longestClip[c] = std::max(longestClip[c], k.longestClipRun);
            longestOver[c] = std::max(longestOver[c], k.longestOverRun);
        }
        pos += n;
    }
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(totals[c].clipCount, 0u);
        EXPECT_GT(totals[c].hiddenClips, 0u);
        EXPECT_EQ(stats.GetClipCount(c), totals[c].clipCount);
        EXPECT_EQ(stats.GetClipIncidents(c), totals[c].clipIncidents);
        EXPECT_EQ(stats.GetOverCount(c), totals[c].overCount);
        EXPECT_EQ(stats.GetOverIncidents(c), totals[c].overIncidents);
        EXPECT_EQ(stats.GetHiddenClips(c), totals[c].hiddenClips);
        EXPECT_EQ(stats.GetMaxClipRun(c, 0), longestClip[c]);
        EXPECT_EQ(stats.GetMaxConsecutiveOvers(c), longestOver[c]);
    }
}

TEST_F(Stats, MaxClipRunReadsZeroBelowTheSampleLength) {
    def.sampleLength = 3;
    Feed({1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(stats.GetClipCount(0), 0u);
    EXPECT_EQ(stats.GetClipIncidents(0), 0u);
    EXPECT_EQ(stats.GetMaxClipRun(0, 3), 0u);
    EXPECT_EQ(stats.GetMaxClipRun(0, 2), 2u);
}

TEST_F(Stats, MonoCountsChannelZeroOnly) {
    Feed({1.0f, 1.0f}, {}, true);
    EXPECT_EQ(stats.GetClipCount(0), 2u);
    EXPECT_EQ(stats.GetClipCount(1), 0u);
}

TEST_F(Stats, ResetsClearOneCounterAndRunsContinue) {
    Feed(std::vector<float>(4, 1.2f), {0.0f, 0.0f, 0.0f, 0.0f});
    stats.ResetMaxConsecutiveOvers(0);
    stats.ResetOverCount(0);
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(0), 0u);
    EXPECT_EQ(stats.GetOverIncidents(0), 1u);  // untouched
    Feed({1.2f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(stats.GetOverCount(0), 1u);
    EXPECT_EQ(stats.GetMaxConsecutiveOvers(0), 5u);  // the run went on
    EXPECT_EQ(stats.GetOverIncidents(0), 1u);
}

TEST_F(Stats, PrepareKeepsCountersAndNewChannelsStartClean) {
    ClipStatistics one;
    one.Prepare(1);
    const std::vector<float> clip(3, 1.0f);
    const float* ch[2] = {clip.data(), clip.data()};
    one.Process(ch, 3, false, def);
    EXPECT_EQ(one.GetClipCount(0), 3u);
    EXPECT_EQ(one.GetClipCount(1), 0u);
    one.Prepare(2);
    EXPECT_EQ(one.GetClipCount(0), 3u);
    one.Process(ch, 3, false, def);
    EXPECT_EQ(one.GetClipCount(1), 3u);
    one.Prepare(9);
    EXPECT_EQ(one.GetChannelCount(), 2);
}

// A reset from the GUI while blocks are counted is never undone: after the
// last reset, the counters hold exactly what was counted since.
TEST_F(Stats, ResetsDuringProcessingAreNotLost) {
    const std::vector<float> block(64, 1.0f);
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        while (!stop.load()) stats.ResetClipCount(0);
    });
    for (int i = 0; i < 2000; ++i) Feed(block, block);
    stop.store(true);
    gui.join();
    stats.ResetClipCount(0);
    Feed(block, block);
    EXPECT_EQ(stats.GetClipCount(0), 64u);
    EXPECT_EQ(stats.GetClipCount(1), 2001u * 64u);
}

}  // namespace
