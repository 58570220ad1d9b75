#include "spectrum/ThirdOctAnalyser.h"

#include "dsp/KVLWeightingProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rig {
    Rig(float rate, int32_t block) : analyser(weighting), rate(rate), block(block) { analyser.Prepare(rate, block, 2); }
    // Feeds `blocks` blocks of a sine of frequency f (left) and g * that (right).
    void Sine(double f, int blocks, double rightGain = 1.0, int32_t blockFrames = 0) {
        const int32_t n = blockFrames > 0 ? blockFrames : block;
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        for (int b = 0; b < blocks; ++b) {
            for (int32_t i = 0; i < n; ++i) {
                const double x = std::sin(2 * kPi * f * static_cast<double>(position + static_cast<uint64_t>(i)) / rate);
                l[static_cast<size_t>(i)] = static_cast<float>(x);
                r[static_cast<size_t>(i)] = static_cast<float>(x * rightGain);
            }
            position += static_cast<uint64_t>(n);
            const float* ch[2] = {l.data(), r.data()};
            analyser.Process(ch, n, true);
        }
    }
    float Rms(int32_t channel, int32_t band) { return analyser.GetRmsMeter(channel, band - 13)->GetCurrentValue(); }
    float Peak(int32_t channel, int32_t band) { return analyser.GetPeakMeter(channel, band - 13)->GetCurrentValue(); }
    KVLWeightingProcessor weighting;
    ThirdOctAnalyser analyser;
    float rate;
    int32_t block;
    uint64_t position = 0;
};

// A full-scale 1 kHz sine reads about 0.707 RMS in band 30 at every supported
// rate, also through the pre-decimation of the high rates.
TEST(ThirdOctAnalyser, FullScaleSineAt1kAtEveryRate) {
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
        Rig rig(rate, 512);
        ASSERT_TRUE(rig.analyser.IsRateSupported()) << rate;
        rig.Sine(1000.0, static_cast<int>(rate / 512 * 1.5));
        EXPECT_NEAR(rig.Rms(0, 30), 1.0 / std::sqrt(2.0), 0.02) << rate;
        EXPECT_GT(rig.Peak(0, 30), 0.86f) << rate;
        EXPECT_LT(rig.Rms(0, 26), 0.01f) << rate;
        int32_t bands[2];
        float levels[2];
        rig.analyser.GetLoudestBands(bands, levels);
        EXPECT_EQ(bands[0], 30) << rate;
        EXPECT_EQ(bands[1], 30) << rate;
    }
}

TEST(ThirdOctAnalyser, BandCountsAndBankInputPerRate) {
    struct Case {
        float rate;
        int32_t bands;
        int32_t bankInputPer512;
    };
    for (const Case& c : {Case{32000, 30, 512}, Case{44100, 31, 512}, Case{96000, 31, 256}, Case{192000, 31, 128}}) {
        Rig rig(c.rate, 512);
        EXPECT_EQ(rig.analyser.GetBandCount(), c.bands) << c.rate;
        rig.Sine(100.0, 1);
        EXPECT_EQ(rig.analyser.GetLastBankInputCount(), c.bankInputPer512) << c.rate;
    }
}

// Blocks whose length is not a multiple of the decimation factor: every D-th
// sample still reaches the bank, none is lost at the block edges.
TEST(ThirdOctAnalyser, PreDecimationKeepsEveryDthSampleAcrossOddBlocks) {
    for (float rate : {96000.0f, 192000.0f}) {
        Rig rig(rate, 1024);
        const int32_t factor = rate > 100000 ? 4 : 2;
        int64_t total = 0;
        const int32_t sizes[] = {511, 3, 1, 1023, 77, 1024, 5};
        int64_t frames = 0;
        for (int32_t s : sizes) {
            rig.Sine(500.0, 1, 1.0, s);
            total += rig.analyser.GetLastBankInputCount();
            frames += s;
        }
        EXPECT_EQ(total, frames / factor) << rate;
    }
}

TEST(ThirdOctAnalyser, AverageSelectionMeasuresChannelZeroOnly) {
    Rig single(48000, 512), both(48000, 512);
    single.analyser.SetChannelSelection(0);
    both.analyser.SetChannelSelection(ThirdOctAnalyser::kSelectAverage);
    single.Sine(2000.0, 60);
    both.Sine(2000.0, 60);
    for (int32_t band : {30, 33, 36}) {
        EXPECT_NEAR(both.Rms(0, band), single.Rms(0, band), 1e-4) << band;
        EXPECT_EQ(both.Rms(1, band), 0.0f) << band;
        EXPECT_EQ(both.Peak(1, band), 0.0f) << band;
    }
}

TEST(ThirdOctAnalyser, LoudestBandFollowsTheRange) {
    Rig rig(44100, 512);
    rig.analyser.SetBandRange(13, 25);  // 20 Hz .. 315 Hz: the 1 kHz band is outside
    rig.analyser.ResetLoudestBands();
    rig.Sine(1000.0, 80);
    int32_t bands[2];
    float levels[2];
    rig.analyser.GetLoudestBands(bands, levels);
    EXPECT_GE(bands[0], 13);
    EXPECT_LE(bands[0], 25);
    EXPECT_LT(levels[0], 0.05f);

    rig.analyser.SetBandRange(30, 20);  // first above second: no band counts
    rig.analyser.ResetLoudestBands();
    rig.Sine(1000.0, 10);
    rig.analyser.GetLoudestBands(bands, levels);
    EXPECT_EQ(bands[0], -1);
    EXPECT_EQ(levels[0], 0.0f);
    EXPECT_GT(rig.Rms(0, 30), 0.5f);  // the meters still run
}

// A-weighting is -19.1 dB at 100 Hz and 0 dB at 1 kHz.
TEST(ThirdOctAnalyser, WeightingRunsAtTheBankRate) {
    for (float rate : {44100.0f, 96000.0f}) {
        Rig rig(rate, 512);
        rig.weighting.SetWeightingType(1);
        rig.Sine(100.0, static_cast<int>(rate / 512 * 2));
        EXPECT_NEAR(20 * std::log10(rig.Rms(0, 20) * std::sqrt(2.0)), -19.1, 0.4) << rate;
    }
}

// At a rate without a bank nothing is built, nothing is measured and a chosen
// weighting is neither reset nor run on filters that do not exist.
TEST(ThirdOctAnalyser, UnsupportedRateWithWeighting) {
    Rig rig(22050, 512);
    rig.weighting.SetWeightingType(1);
    EXPECT_FALSE(rig.analyser.IsRateSupported());
    EXPECT_EQ(rig.analyser.GetBandCount(), 0);
    EXPECT_EQ(rig.analyser.GetPeakMeter(0, 0), nullptr);
    rig.Sine(1000.0, 4);
    rig.weighting.SetWeightingType(3);
    rig.Sine(1000.0, 4);
    rig.analyser.ResetBandMeters();
}

TEST(ThirdOctAnalyser, DisabledAnalysisFeedsZeroAndOversizedBlocksAreSafe) {
    Rig rig(48000, 256);
    rig.Sine(1000.0, 400);
    ASSERT_GT(rig.Rms(0, 30), 0.5f);
    std::vector<float> big(4096, 0.5f);
    const float* ch[2] = {big.data(), big.data()};
    rig.analyser.Process(ch, 4096, false);
    EXPECT_EQ(rig.Rms(0, 30), 0.0f);
    EXPECT_EQ(rig.Peak(1, 30), 0.0f);
    rig.analyser.Process(ch, 4096, true);  // longer than the prepared block
    const float* none[2] = {nullptr, nullptr};
    rig.analyser.Process(none, 16, true);
}

}  // namespace
