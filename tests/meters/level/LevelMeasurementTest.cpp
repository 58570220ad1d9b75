#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "dsp/KVLWeightingProcessor.h"
#include "meters/kernels/LevelKernel.h"
#include "meters/level/LevelMeasurement.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

uint32_t FixedTick() { return 4242; }

// Every irregular block fits a measurement prepared for this many frames.
const int32_t kLongestBlock =
    *std::max_element(variedsignal::IrregularBlocks().begin(), variedsignal::IrregularBlocks().end());

struct Rig {
    KVLWeightingProcessor weighting;
    LevelMeasurement level{&FixedTick};
    LevelMeasurement::BlockSettings settings;
    explicit Rig(float rate = 48000.0f, int32_t block = 512) {
        level.Prepare(rate, block, 2);
        weighting.BuildFilters(2, static_cast<int32_t>(rate));
    }
    void Feed(const std::vector<float>& l, const std::vector<float>& r, int32_t block = 512) {
        for (size_t pos = 0; pos < l.size(); pos += block) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(block, l.size() - pos));
            const float* ch[2] = {l.data() + pos, r.empty() ? nullptr : r.data() + pos};
            level.Process(AudioBlock(ChannelPointers{ch[0], ch[1]}.data(), n), settings, weighting);
        }
    }
    std::vector<float> Levels() {
        std::vector<float> v;
        level.GetLevels(v);
        return v;
    }
};

TEST(LevelMeasurement, FullScaleSineReadsPeakOneAndRmsHalfRootTwo) {
    Rig rig;
    const auto sine = filtertest::Sine(48000, 1000.0, 48000.0);
    const auto half = filtertest::Sine(48000, 1000.0, 48000.0, 0.5);
    rig.Feed(sine, half);
    const auto v = rig.Levels();
    EXPECT_NEAR(v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(v[1], 0.5f, 1e-6f);
    EXPECT_NEAR(v[2], 0.70711f, 2e-4f);
    EXPECT_NEAR(v[3], 0.35355f, 1e-4f);
    std::vector<float> out;
    EXPECT_EQ(rig.level.GetLevels(out), 4242u);
}

TEST(LevelMeasurement, PublishCadenceFollowsUpdateIntervalAndWindows) {
    Rig rig;
    EXPECT_EQ(rig.level.GetUpdateIntervalSamples(), 2400);
    const std::vector<float> block(512, 0.1f);
    for (int i = 1; i <= 4; ++i) {
        rig.Feed(block, block);
        EXPECT_EQ(rig.level.GetPublishCount(), 0) << i;
    }
    rig.Feed(block, block);
    EXPECT_EQ(rig.level.GetPublishCount(), 1);

    Rig shortWindow;
    shortWindow.settings.rmsWindow = 0.01f;  // 480 samples: every 512 block completes one
    for (int i = 1; i <= 3; ++i) {
        shortWindow.Feed(block, block);
        EXPECT_EQ(shortWindow.level.GetPublishCount(), i);
    }
    std::vector<float> out;
    Rig before;
    EXPECT_EQ(before.level.GetLevels(out), 0u);  // no publish yet
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

TEST(LevelMeasurement, UnreadSnapshotsMergeByMaximumAndReadOnesAreReplaced) {
    Rig rig;
    rig.settings.rmsWindow = 0.01f;
    rig.Feed(std::vector<float>(512, 0.8f), std::vector<float>(512, 0.2f));
    rig.Feed(std::vector<float>(512, 0.3f), std::vector<float>(512, 0.4f));
    auto v = rig.Levels();  // both periods merged
    EXPECT_FLOAT_EQ(v[0], 0.8f);
    EXPECT_FLOAT_EQ(v[1], 0.4f);
    rig.Feed(std::vector<float>(512, 0.1f), std::vector<float>(512, 0.1f));
    v = rig.Levels();  // read before: replaced by smaller values
    EXPECT_FLOAT_EQ(v[0], 0.1f);
    EXPECT_FLOAT_EQ(v[1], 0.1f);
    EXPECT_LT(v[2], 0.3f);  // the window straddling the blocks holds some 0.3 samples
    EXPECT_GT(v[2], 0.1f);
}

TEST(LevelMeasurement, GuiReadingMeanwhileNeitherStopsNorTearsAPublish) {
    // Both channels get the same blocks, so every snapshot the GUI sees holds
    // equal left and right values; the audio side publishes every block.
    Rig rig;
    rig.settings.rmsWindow = 0.01f;
    constexpr int kBlocks = 400;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int b = 0; b < kBlocks; ++b) {
            const std::vector<float> x(512, (b % 2 == 0) ? 0.25f : 0.5f);
            rig.Feed(x, x);
        }
        done.store(true);
    });
    int torn = 0;
    while (!done.load()) {
        const auto v = rig.Levels();
        torn += (v[0] != v[1] || v[2] != v[3]) ? 1 : 0;
    }
    audio.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(rig.level.GetPublishCount(), kBlocks);
    EXPECT_FLOAT_EQ(rig.Levels()[0], 0.5f);
}

TEST(LevelMeasurement, LowPassActsOnlyAtItsRatesAndOnlyOnRms) {
    struct Case {
        float rate;
        bool expectCut;
    };
    for (const Case c : {Case{48000.0f, true}, Case{96000.0f, false}, Case{44100.0f, false}, Case{32000.0f, false}}) {
        SCOPED_TRACE(c.rate);
        Rig rig(c.rate);
        rig.settings.lowPass20k = true;
        // 22.5 kHz lies in the stopband at 48 kHz; the other rates get a tone
        // the low-pass would pass or that it does not filter at all.
        const float freq = c.rate == 48000.0f ? 22500.0f : c.rate == 96000.0f ? 1000.0f : 0.45f * c.rate;
        const auto x = filtertest::Sine(static_cast<size_t>(c.rate), freq, c.rate);
        rig.Feed(x, x);
        rig.Levels();  // the filter's onset is read and gone
        const std::vector<float> tail(x.end() - 9600, x.end());
        rig.Feed(tail, tail);
        const auto v = rig.Levels();
        EXPECT_GT(v[0], 0.99f);  // the peak is unfiltered
        if (c.expectCut) {
            EXPECT_LT(v[2], 0.001f);
        } else {
            EXPECT_NEAR(v[2], 0.7071f, 0.01f);
        }
    }
    EXPECT_EQ(Rig(44100.0f).level.GetLowPassRateIndex(), -1);
    EXPECT_EQ(Rig(192000.0f).level.GetLowPassRateIndex(), 4);
}

TEST(LevelMeasurement, AWeightingAt100HzReadsAbout19dBDown) {
    Rig rig;
    rig.weighting.SetWeightingType(1);
    const auto x = filtertest::Sine(96000, 100.0, 48000.0);
    rig.Feed(x, x);
    rig.Levels();
    rig.Feed(std::vector<float>(x.begin(), x.begin() + 4800), std::vector<float>(x.begin(), x.begin() + 4800));
    const auto v = rig.Levels();
    EXPECT_NEAR(20.0 * std::log10(v[2] / 0.70711), -19.1, 0.15);
    EXPECT_NEAR(v[0], 1.0f, 1e-3f);
}

TEST(LevelMeasurement, MonoMeasuresChannelZeroOnly) {
    Rig rig;
    rig.settings.mono = true;
    rig.Feed(std::vector<float>(4800, 0.5f), {});  // channel 1 is never read
    const auto v = rig.Levels();
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_EQ(rig.level.GetHeadroom(1), 1000.0);
}

TEST(LevelMeasurement, HeadroomAndFullScaleRunsWithResets) {
    Rig rig;
    EXPECT_EQ(rig.level.GetHeadroom(0), 1000.0);
    const std::vector<float> l = {1.0f, -1.0f, 1.0f, 0.5f};
    const std::vector<float> r = {0.5f, 0.25f, 0.0f, 1.5f};
    rig.Feed(l, r);
    EXPECT_NEAR(rig.level.GetHeadroom(0), 0.0, 1e-9);
    EXPECT_NEAR(rig.level.GetHeadroom(1), -3.5218, 1e-3);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(0), 3u);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(1), 1u);
    rig.level.ResetHeadroom(0);
    EXPECT_EQ(rig.level.GetHeadroom(0), 1000.0);
    EXPECT_NE(rig.level.GetHeadroom(1), 1000.0);
    rig.level.ResetHeadroom(-1);
    EXPECT_EQ(rig.level.GetHeadroom(1), 1000.0);
    rig.level.ResetFullScaleRuns(-1);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(0), 0u);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(1), 0u);
    // The run in progress on channel 1 (one sample) goes on into the next block.
    rig.Feed({0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(1), 3u);
    EXPECT_EQ(rig.level.GetHeadroom(7), 1000.0);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(-3), 0u);
}

TEST(LevelMeasurement, ResetClearsValuesButKeepsRuns) {
    Rig rig;
    rig.settings.rmsWindow = 0.01f;
    rig.Feed(std::vector<float>(512, 1.0f), std::vector<float>(512, 1.0f));
    rig.level.Reset();
    EXPECT_EQ(rig.Levels(), std::vector<float>(4, 0.0f));
    EXPECT_EQ(rig.level.GetHeadroom(0), 1000.0);
    EXPECT_EQ(rig.level.GetMaxFullScaleRun(0), 512u);
    // A reset also clears a snapshot the GUI has not read: the next publish
    // does not keep the larger value from before the reset.
    rig.Feed(std::vector<float>(512, 0.7f), std::vector<float>(512, 0.7f));
    rig.level.Reset();
    rig.Feed(std::vector<float>(512, 0.1f), std::vector<float>(512, 0.1f));
    EXPECT_FLOAT_EQ(rig.Levels()[0], 0.1f);
}

TEST(LevelMeasurement, BlockAsLongAsPreparedIsMeasuredWhole) {
    Rig rig(48000.0f, 4800);
    const auto x = filtertest::Sine(4800, 1000.0, 48000.0);
    rig.level.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 4800), rig.settings, rig.weighting);
    const auto v = rig.Levels();
    EXPECT_NEAR(v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(v[2], 0.70711f, 2e-4f);
    LevelMeasurement unprepared;
    unprepared.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 4800), rig.settings,
                       rig.weighting);  // nothing measured
    std::vector<float> out;
    unprepared.GetLevels(out);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

// A block longer than prepared is the caller's fault (the core never hands one):
// it is refused by the assertion, on the plain and on the filtered path, rather
// than overrunning the filter buffers.
TEST(LevelMeasurementDeathTest, BlockLongerThanPreparedIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserted in Debug builds only";
#else
    const std::vector<float> x(4800, 0.5f);
    for (const int32_t weighting : {0, 1}) {
        Rig rig(48000.0f, 64);
        rig.weighting.SetWeightingType(weighting);
        EXPECT_DEATH(
            rig.level.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 65), rig.settings, rig.weighting),
            "prepared")
            << weighting;
    }
#endif
}

// A stereo measurement (both channels measured side by side) reads, channel by channel,
// bit for bit what a mono measurement of that channel alone reads: peaks, RMS, headroom
// and full-scale runs, whatever the window, weighting or low-pass, over every kind of
// sample in irregular blocks.
TEST(LevelMeasurement, StereoReadsWhatEachChannelMeasuredAloneReads) {
    const std::vector<float> input[2] = {variedsignal::Make(11), variedsignal::Make(12)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    struct Setting {
        float rmsWindow;
        int32_t weighting;
        bool lowPass;
    };
    for (const Setting setting : {Setting{0.05f, 0, false}, Setting{0.001f, 0, false}, Setting{0.0f, 0, false},
                                  Setting{0.001f, 1, false}, Setting{0.002f, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "window " << setting.rmsWindow << " weighting " << setting.weighting
                                        << " low-pass " << setting.lowPass);
        Rig stereo(48000.0f, kLongestBlock), left(48000.0f, kLongestBlock), right(48000.0f, kLongestBlock);
        for (Rig* rig : {&stereo, &left, &right}) {
            rig->settings.rmsWindow = setting.rmsWindow;
            rig->settings.lowPass20k = setting.lowPass;
            rig->settings.mono = rig != &stereo;
            rig->weighting.SetWeightingType(setting.weighting);
        }
        const auto& blocks = variedsignal::IrregularBlocks();
        size_t next = 0;
        for (int32_t pos = 0; pos < size;) {
            const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
            const float* both[2] = {input[0].data() + pos, input[1].data() + pos};
            stereo.level.Process(AudioBlock(ChannelPointers{both[0], both[1]}.data(), n), stereo.settings,
                                 stereo.weighting);
            left.level.Process(AudioBlock(ChannelPointers{both[0], nullptr}.data(), n), left.settings, left.weighting);
            right.level.Process(AudioBlock(ChannelPointers{both[1], nullptr}.data(), n), right.settings,
                                right.weighting);
            const auto s = stereo.Levels(), l = left.Levels(), r = right.Levels();
            for (int c = 0; c < 2; ++c) {
                const auto& alone = c == 0 ? l : r;
                SCOPED_TRACE(testing::Message() << "at " << pos << " channel " << c);
                ASSERT_EQ(variedsignal::Bits(s[c]), variedsignal::Bits(alone[0]));
                ASSERT_EQ(variedsignal::Bits(s[2 + c]), variedsignal::Bits(alone[2]));
                const LevelMeasurement& one = (c == 0 ? left : right).level;
                ASSERT_EQ(stereo.level.GetHeadroom(c), one.GetHeadroom(0));
                ASSERT_EQ(stereo.level.GetMaxFullScaleRun(c), one.GetMaxFullScaleRun(0));
            }
            pos += n;
        }
    }
}

// The unfiltered measurement as it was before the usual stereo block took its own path
// (every block through the kernel's result records), kept as the reference.
struct ReferenceLevel {
    float rate = 48000.0f;
    int32_t maxBlock = 64;
    LevelChannelState state[2] = {};
    float pending[4] = {};
    float snapshot[4] = {};
    bool read = true;
    int32_t sinceUpdate = 0;
    int32_t windowsCompleted = 0;
    float headroom[2] = {};
    uint32_t longestRun[2] = {};
    int32_t publishes = 0;

    void Process(const float* const* channels, int32_t frames, bool mono, float rmsWindow) {
        const int32_t measured = mono ? 1 : 2;
        const int32_t window = static_cast<int32_t>(rmsWindow * rate);
        for (int32_t done = 0; done < frames;) {
            const int32_t piece = std::min(frames - done, maxBlock);
            const float* at[2] = {channels[0] + done, mono ? nullptr : channels[1] + done};
            LevelBlockResult results[2];
            if (measured == 2) {
                MeasureLevelPair(at, at, piece, window, state, results);
            } else {
                results[0] = MeasureLevelChannel(at[0], at[0], piece, window, state[0]);
            }
            for (int32_t c = 0; c < measured; ++c) {
                const LevelBlockResult& r = results[c];
                if (r.windowsCompleted > 0) {
                    pending[2 + c] = std::max(pending[2 + c], r.maxRms);
                    windowsCompleted += r.windowsCompleted;
                }
                pending[c] = std::max(pending[c], r.peak);
                headroom[c] = std::max(headroom[c], r.peak);
                longestRun[c] = std::max(longestRun[c], r.maxFullScaleRun);
            }
            done += piece;
        }
        sinceUpdate += frames;
        if (sinceUpdate >= static_cast<int32_t>(rate * 0.05f) || windowsCompleted != 0) Publish();
    }
    void Publish() {
        sinceUpdate = 0;
        for (int i = 0; i < 4; ++i) {
            if (i >= 2 && windowsCompleted == 0) break;
            if (read || pending[i] > snapshot[i]) snapshot[i] = pending[i];
            pending[i] = 0.0f;
        }
        windowsCompleted = 0;
        read = false;
        ++publishes;
    }
};

// Stereo blocks give bit for bit what they gave before the usual block's own path: over
// every kind of sample in irregular blocks, mono stretches
// that put the channels' windows out of step, windows that end inside, at the end of or
// beyond a block, a window shortened under a window in progress, and snapshots the GUI
// reads only now and then (so that unread ones merge).
TEST(LevelMeasurement, StereoBlocksMatchTheReferenceBitForBit) {
    const std::vector<float> input[2] = {variedsignal::Make(13), variedsignal::Make(14)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    const auto& blocks = variedsignal::IrregularBlocks();
    for (const float window : {0.05f, 0.001f, 0.0f, 0.0005f}) {
        Rig rig(48000.0f, kLongestBlock);
        ReferenceLevel reference;
        reference.maxBlock = kLongestBlock;
        size_t next = 0;
        for (int32_t pos = 0; pos < size;) {
            const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
            const float* both[2] = {input[0].data() + pos, input[1].data() + pos};
            rig.settings.mono = next % 13 == 6;
            // Now and then a much shorter window, under counts already past its end.
            rig.settings.rmsWindow = next % 17 == 9 ? window / 16.0f : window;
            rig.level.Process(AudioBlock(ChannelPointers{both[0], both[1]}.data(), n), rig.settings, rig.weighting);
            reference.Process(both, n, rig.settings.mono, rig.settings.rmsWindow);
            SCOPED_TRACE(testing::Message() << "window " << window << " at " << pos << " block " << n);
            ASSERT_EQ(rig.level.GetPublishCount(), reference.publishes);
            for (int c = 0; c < 2; ++c) {
                const double peak = reference.headroom[c];
                ASSERT_EQ(rig.level.GetHeadroom(c), peak < 1e-10 ? 1000.0 : -20.0 * std::log10(peak)) << c;
                ASSERT_EQ(rig.level.GetMaxFullScaleRun(c), reference.longestRun[c]) << c;
            }
            if (next % 3 == 0) {
                const auto got = rig.Levels();
                reference.read = true;
                for (int i = 0; i < 4; ++i) {
                    ASSERT_EQ(variedsignal::Bits(got[i]), variedsignal::Bits(reference.snapshot[i])) << i;
                }
            }
            pos += n;
        }
    }
}

// The reference for the peaks told to the services after the level meter: the largest
// magnitude of the block from 0, NaN samples passed over (what the clip counter took).
float ReferencePeak(const float* x, int32_t n) {
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// After every block the peaks are either unknown or the block's own, bit for bit, over
// every kind of sample in irregular blocks, mono stretches and windows ending inside
// blocks; they were marked known before each block, so a block
// that leaves them unknown must say so.
TEST(LevelMeasurement, SharedBlockPeaksAreTheBlocksOwnOrUnknown) {
    const std::vector<float> input[2] = {variedsignal::Make(21), variedsignal::Make(22)};
    const int32_t size = static_cast<int32_t>(std::min(input[0].size(), input[1].size()));
    const auto& blocks = variedsignal::IrregularBlocks();
    Rig rig(48000.0f, kLongestBlock);
    BlockPeaks shared;
    rig.level.ShareBlockPeaks(&shared);
    int32_t known = 0;
    int32_t unknown = 0;
    size_t next = 0;
    for (int32_t pos = 0; pos < size;) {
        const int32_t n = std::min(blocks[next++ % blocks.size()], size - pos);
        const float* both[2] = {input[0].data() + pos, input[1].data() + pos};
        rig.settings.mono = next % 13 == 6;
        rig.settings.rmsWindow = next % 5 == 2 ? 0.0005f : 0.05f;
        shared = BlockPeaks{true, {-1.0f, -1.0f}};
        rig.level.Process(AudioBlock(ChannelPointers{both[0], both[1]}.data(), n), rig.settings, rig.weighting);
        if (shared.known) {
            ++known;
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(variedsignal::Bits(shared.peak[c]), variedsignal::Bits(ReferencePeak(both[c], n)))
                    << "at " << pos << " block " << n << " channel " << c;
            }
        } else {
            ++unknown;
        }
        pos += n;
    }
    EXPECT_GT(known, 20);
    EXPECT_GT(unknown, 10);
}

}  // namespace
