#include "spectrum/ThirdOctAnalyzer.h"

#include "dsp/KVLWeightingProcessor.h"
#include "framework/audio/AudioMath.h"
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

struct BankRig {
    BankRig(float rate, int32_t block) : analyser(weighting), rate(rate), block(block) {
        analyser.Prepare(rate, block, 2);
    }
    // Feeds `blocks` blocks of a sine of frequency f (left) and g * that (right).
    void Sine(double f, int blocks, double rightGain = 1.0, int32_t blockFrames = 0) {
        const int32_t n = blockFrames > 0 ? blockFrames : block;
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        for (int b = 0; b < blocks; ++b) {
            for (int32_t i = 0; i < n; ++i) {
                const double x = std::sin(2 * std::numbers::pi * f *
                                          static_cast<double>(position + static_cast<uint64_t>(i)) / rate);
                l[static_cast<size_t>(i)] = static_cast<float>(x);
                r[static_cast<size_t>(i)] = static_cast<float>(x * rightGain);
            }
            position += static_cast<uint64_t>(n);
            analyser.Process(AudioBlock(ChannelPointers{l.data(), r.data()}.data(), n), true);
        }
    }
    float Rms(int32_t channel, int32_t band) { return analyser.GetRmsMeter(channel, band - 13)->GetCurrentValue(); }
    float Peak(int32_t channel, int32_t band) { return analyser.GetPeakMeter(channel, band - 13)->GetCurrentValue(); }
    KVLWeightingProcessor weighting;
    ThirdOctAnalyzer analyser;
    float rate;
    int32_t block;
    uint64_t position = 0;
};

// A full-scale 1 kHz sine reads about 0.707 RMS in band 30 at every supported
// rate, also through the pre-decimation of the high rates.
TEST(ThirdOctAnalyzer, FullScaleSineAt1kAtEveryRate) {
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
        BankRig rig(rate, 512);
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

TEST(ThirdOctAnalyzer, BandCountsAndBankInputPerRate) {
    struct Case {
        float rate;
        int32_t bands;
        int32_t bankInputPer512;
    };
    for (const Case& c : {Case{32000, 30, 512}, Case{44100, 31, 512}, Case{96000, 31, 256}, Case{192000, 31, 128}}) {
        BankRig rig(c.rate, 512);
        EXPECT_EQ(rig.analyser.GetBandCount(), c.bands) << c.rate;
        rig.Sine(100.0, 1);
        EXPECT_EQ(rig.analyser.GetLastBankInputCount(), c.bankInputPer512) << c.rate;
    }
}

// Blocks whose length is not a multiple of the decimation factor: every D-th
// sample still reaches the bank, none is lost at the block edges.
TEST(ThirdOctAnalyzer, PreDecimationKeepsEveryDthSampleAcrossOddBlocks) {
    for (float rate : {96000.0f, 192000.0f}) {
        BankRig rig(rate, 1024);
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

TEST(ThirdOctAnalyzer, AverageSelectionMeasuresChannelZeroOnly) {
    BankRig single(48000, 512), both(48000, 512);
    single.analyser.SetChannelSelection(0);
    both.analyser.SetChannelSelection(ThirdOctAnalyzer::kSelectAverage);
    single.Sine(2000.0, 60);
    both.Sine(2000.0, 60);
    for (int32_t band : {30, 33, 36}) {
        EXPECT_NEAR(both.Rms(0, band), single.Rms(0, band), 1e-4) << band;
        EXPECT_EQ(both.Rms(1, band), 0.0f) << band;
        EXPECT_EQ(both.Peak(1, band), 0.0f) << band;
    }
}

TEST(ThirdOctAnalyzer, LoudestBandFollowsTheRange) {
    BankRig rig(44100, 512);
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
TEST(ThirdOctAnalyzer, WeightingRunsAtTheBankRate) {
    for (float rate : {44100.0f, 96000.0f}) {
        BankRig rig(rate, 512);
        rig.weighting.SetWeightingType(1);
        rig.Sine(100.0, static_cast<int>(rate / 512 * 2));
        EXPECT_NEAR(20 * std::log10(rig.Rms(0, 20) * std::sqrt(2.0)), -19.1, 0.4) << rate;
    }
}

// At a rate without a bank nothing is built, nothing is measured and a chosen
// weighting is neither reset nor run on filters that do not exist.
TEST(ThirdOctAnalyzer, UnsupportedRateWithWeighting) {
    BankRig rig(22050, 512);
    rig.weighting.SetWeightingType(1);
    EXPECT_FALSE(rig.analyser.IsRateSupported());
    EXPECT_EQ(rig.analyser.GetBandCount(), 0);
    EXPECT_EQ(rig.analyser.GetPeakMeter(0, 0), nullptr);
    rig.Sine(1000.0, 4);
    rig.weighting.SetWeightingType(3);
    rig.Sine(1000.0, 4);
    rig.analyser.ResetBandMeters();
}

TEST(ThirdOctAnalyzer, DisabledAnalysisFeedsZeroAndLongBlocksAreSafe) {
    BankRig rig(48000, 4096);
    rig.Sine(1000.0, 400, 1.0, 256);
    ASSERT_GT(rig.Rms(0, 30), 0.5f);
    std::vector<float> big(4096, 0.5f);
    rig.analyser.Process(AudioBlock(ChannelPointers{big.data(), big.data()}.data(), 4096), false);
    EXPECT_EQ(rig.Rms(0, 30), 0.0f);
    EXPECT_EQ(rig.Peak(1, 30), 0.0f);
    rig.analyser.Process(AudioBlock(ChannelPointers{big.data(), big.data()}.data(), 4096),
                         true);  // as long as prepared
    rig.analyser.Process(AudioBlock(ChannelPointers{nullptr, nullptr}.data(), 16), true);
    EXPECT_EQ(rig.analyser.GetLastBankInputCount(), 4096);
}

// A block longer than prepared is the caller's fault (the core never hands one):
// it is refused by the assertion rather than overrunning the buffers.
TEST(ThirdOctAnalyzerDeathTest, BlockLongerThanPreparedIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserted in Debug builds only";
#else
    BankRig rig(48000, 256);
    std::vector<float> big(257, 0.5f);
    EXPECT_DEATH(rig.analyser.Process(AudioBlock(ChannelPointers{big.data(), big.data()}.data(), 257), true),
                 "prepared");
#endif
}

// The GUI attaches, reads and detaches band meters, reads the loudest bands
// and changes the selection while the audio thread measures.
TEST(ThirdOctAnalyzer, GuiReadsBandMetersWhileAudioRuns) {
    BankRig rig(48000.0f, 256);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        rig.Sine(1000.0, 400);
        done.store(true);
    });
    int rounds = 0;
    while (!done.load() || rounds == 0) {
        std::vector<MeterValue*> readers;
        for (int32_t band = 0; band < rig.analyser.GetBandCount(); ++band) {
            readers.push_back(rig.analyser.GetPeakMeter(0, band)->CreateMeterValue());
            readers.push_back(rig.analyser.GetRmsMeter(1, band)->CreateMeterValue());
        }
        for (MeterValue* r : readers) EXPECT_LT(r->Read(), 6.0f);
        int32_t bands[2];
        float levels[2];
        rig.analyser.GetLoudestBands(bands, levels);
        rig.analyser.SetChannelSelection(rounds % 2 == 0 ? ThirdOctAnalyzer::kSelectAll
                                                         : ThirdOctAnalyzer::kSelectAverage);
        for (MeterValue* r : readers) delete r;
        ++rounds;
    }
    audio.join();
    EXPECT_GT(rounds, 0);
}

// Everything the GUI can see of the bands (every meter's current value, the
// values readers take now and then, the loudest bands) hashed over every host
// call, for a fixed input cut into blocks of several sizes. The expected hashes
// were taken from the analyser before it was made faster: a pure speed-up keeps
// every value bit for bit.
TEST(ThirdOctAnalyzer, BandLevelsStayBitForBitForEveryBlockSize) {
    struct Case {
        float rate;
        int32_t prepared;
        int32_t frames;
        int32_t selection;
        uint64_t expected;
    };
    const Case cases[] = {
        {48000.0f, 32, 32, ThirdOctAnalyzer::kSelectAll, 0xb0cc23abdd118a45},
        {48000.0f, 512, 512, ThirdOctAnalyzer::kSelectAll, 0x6fb82829688bfa1c},
        {48000.0f, 512, 100, ThirdOctAnalyzer::kSelectAverage, 0x4ca0d0c8d0f7bee3},
        {44100.0f, 64, 1000, 1, 0xd3be1be4961756b3},
        {96000.0f, 128, 77, ThirdOctAnalyzer::kSelectAll, 0xac3812bf105bf4b4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.frames);
        KVLWeightingProcessor weighting;
        ThirdOctAnalyzer analyser(weighting);
        analyser.Prepare(c.rate, c.prepared, 2);
        analyser.SetChannelSelection(c.selection);
        analyser.SetBandRange(20, 40);
        const int32_t bands = analyser.GetBandCount();
        std::vector<std::unique_ptr<MeterValue>> readers;
        for (int32_t b = 0; b < bands; ++b) {
            readers.emplace_back(analyser.GetPeakMeter(0, b)->CreateMeterValue());
            readers.emplace_back(analyser.GetRmsMeter(0, b)->CreateMeterValue());
        }
        uint64_t hash = 14695981039346656037ull;
        auto mix = [&](uint32_t bits) {
            for (int k = 0; k < 4; ++k) {
                hash = (hash ^ ((bits >> (8 * k)) & 0xFFu)) * 1099511628211ull;
            }
        };
        auto mixFloat = [&](float v) { mix(std::bit_cast<uint32_t>(v)); };
        // Sines at 50 Hz, 1 kHz and 12 kHz over a little noise; the right
        // channel a different mix.
        const auto total = static_cast<int32_t>(c.rate / 2);
        std::vector<float> l(static_cast<size_t>(total)), r(static_cast<size_t>(total));
        uint32_t seed = 12345;
        for (int32_t i = 0; i < total; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.02;
            const double t = i / static_cast<double>(c.rate);
            l[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 50 * t) +
                                                           0.2 * std::sin(2 * std::numbers::pi * 1000 * t) + noise);
            r[static_cast<size_t>(i)] = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 12000 * t) - noise);
        }
        int call = 0;
        for (int32_t at = 0; at < total; at += c.frames, ++call) {
            const int32_t n = std::min(c.frames, total - at);
            // A host block longer than prepared reaches the analyser in pieces, as the core cuts it.
            for (int32_t done = 0; done < n; done += c.prepared) {
                const int32_t piece = std::min(c.prepared, n - done);
                analyser.Process(AudioBlock(ChannelPointers{l.data() + at + done, r.data() + at + done}.data(), piece),
                                 true);
            }
            for (int32_t ch2 = 0; ch2 < 2; ++ch2) {
                for (int32_t b = 0; b < bands; ++b) {
                    mixFloat(analyser.GetPeakMeter(ch2, b)->GetCurrentValue());
                    mixFloat(analyser.GetRmsMeter(ch2, b)->GetCurrentValue());
                }
            }
            int32_t loudest[2];
            float levels[2];
            analyser.GetLoudestBands(loudest, levels);
            mix(static_cast<uint32_t>(loudest[0]));
            mix(static_cast<uint32_t>(loudest[1]));
            mixFloat(levels[0]);
            mixFloat(levels[1]);
            if (call % 7 == 0) {
                for (auto& reader : readers) mixFloat(reader->Read());
            }
        }
        EXPECT_EQ(hash, c.expected) << "0x" << std::hex << hash;
    }
}

// The channel selection changes between odd blocks, so one channel runs ahead
// of the other through the decimators and the two later run together again:
// every call, each taking-part channel's band levels equal those of the bank
// run stage by stage on that channel alone.
TEST(ThirdOctAnalyzer, ChannelsRunApartAndTogetherMatchTheBankAlone) {
    const float rate = 48000.0f;
    KVLWeightingProcessor weighting;
    ThirdOctAnalyzer analyser(weighting);
    analyser.Prepare(rate, 512, 2);
    Kvl::Spectrum::ThirdOctaveBank alone[2];
    for (auto& bank : alone) ASSERT_TRUE(Kvl::Spectrum::BuildThirdOctaveBank(48000, bank));
    const int32_t bands = analyser.GetBandCount();
    struct Piece {
        int32_t selection;
        int32_t frames;
        int32_t blocks;
    };
    const Piece pieces[] = {
        {ThirdOctAnalyzer::kSelectAll, 37, 5},  {0, 5, 3},  {ThirdOctAnalyzer::kSelectAll, 101, 20}, {1, 3, 7},
        {ThirdOctAnalyzer::kSelectAll, 512, 4}, {0, 64, 2}, {ThirdOctAnalyzer::kSelectAll, 32, 30}};
    uint32_t seed = 99;
    uint64_t position = 0;
    for (const Piece& piece : pieces) {
        analyser.SetChannelSelection(piece.selection);
        for (int b = 0; b < piece.blocks; ++b) {
            SCOPED_TRACE(testing::Message() << "selection " << piece.selection << ", frame " << position);
            std::vector<float> in[2], noisy[2];
            for (int32_t c = 0; c < 2; ++c) {
                in[c].resize(static_cast<size_t>(piece.frames));
                noisy[c].resize(static_cast<size_t>(piece.frames));
            }
            SetDenormalNoiseSeed(seed);
            for (size_t i = 0; i < in[0].size(); ++i, ++position) {
                const double t = static_cast<double>(position) / rate;
                in[0][i] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 70 * t) +
                                              0.1 * std::sin(2 * std::numbers::pi * 3000 * t));
                in[1][i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 400 * t + 1.0));
                const float n = DenormalNoise() * 10000.0f;
                noisy[0][i] = in[0][i] + n;
                noisy[1][i] = in[1][i] + n;
            }
            SetDenormalNoiseSeed(seed);
            analyser.Process(AudioBlock(ChannelPointers{in[0].data(), in[1].data()}.data(), piece.frames), true);
            seed = seed * 1664525u + 1013904223u;
            for (int32_t c = 0; c < 2; ++c) {
                if (piece.selection != ThirdOctAnalyzer::kSelectAll && piece.selection != c) continue;
                Kvl::Spectrum::ThirdOctaveBank& bank = alone[c];
                std::vector<float> work = noisy[c];
                int32_t count = piece.frames;
                size_t d = 0;
                for (const int32_t stage : bank.stages) {
                    if (stage < 0) {
                        count = ThirdOctDecimate(bank.decimators[d], work.data(), work.data(), count,
                                                 bank.decimatorPhases[d]);
                        ++d;
                        continue;
                    }
                    auto& record = bank.bands[static_cast<size_t>(stage)];
                    const float peak = bank.kernels[static_cast<size_t>(stage)](record, work.data(), count);
                    if (stage >= bands) continue;
                    ASSERT_EQ(std::bit_cast<uint32_t>(analyser.GetPeakMeter(c, stage)->GetCurrentValue()),
                              std::bit_cast<uint32_t>(peak))
                        << "channel " << c << ", band " << stage;
                    ASSERT_EQ(std::bit_cast<uint32_t>(analyser.GetRmsMeter(c, stage)->GetCurrentValue()),
                              std::bit_cast<uint32_t>(record.rmsLevel))
                        << "channel " << c << ", band " << stage;
                }
            }
        }
    }
}

}  // namespace

// The plot reads the band meters while the host changes the rate (44.1 kHz has
// 31 bands, 32 kHz fewer): a manager once handed out never moves or goes, and
// a reader attached to it keeps receiving its band's levels.
TEST(ThirdOctAnalyzerConcurrent, MeterReadersSurviveRateChangesThatChangeTheBandCount) {
    BankRig rig(44100.0f, 512);
    const int32_t bands441 = rig.analyser.GetBandCount();
    MeteringManager* band17 = rig.analyser.GetRmsMeter(0, 17);
    ASSERT_NE(band17, nullptr);
    std::unique_ptr<MeterValue> reader(band17->CreateMeterValue());

    std::atomic<bool> stop{false};
    std::atomic<int> polls{0};
    std::thread gui([&] {
        float sum = 0.0f;
        while (!stop.load()) {
            for (int32_t c = 0; c < 2; ++c) {
                for (int32_t b = 0; b < Kvl::Spectrum::kThirdOctaveBandCount; ++b) {
                    if (MeteringManager* m = rig.analyser.GetPeakMeter(c, b)) sum += m->GetCurrentValue();
                    if (MeteringManager* m = rig.analyser.GetRmsMeter(c, b)) sum += m->GetCurrentValue();
                }
            }
            polls.fetch_add(1);
        }
        EXPECT_GE(sum, 0.0f);
    });
    for (int round = 0; round < 20; ++round) {
        const int waitFor = polls.load() + 1;
        while (polls.load() < waitFor) std::this_thread::yield();
        rig.analyser.Prepare(round % 2 == 0 ? 32000.0f : 44100.0f, 512, 2);
    }
    stop.store(true);
    gui.join();

    rig.analyser.Prepare(32000.0f, 512, 2);
    rig.rate = 32000.0f;
    EXPECT_LT(rig.analyser.GetBandCount(), bands441);
    EXPECT_EQ(rig.analyser.GetRmsMeter(0, 17), band17) << "the band keeps its manager";
    EXPECT_EQ(reader->GetManager(), band17) << "the reader stays attached";
    rig.Sine(1000.0, 100);
    EXPECT_NEAR(band17->GetCurrentValue(), 0.707f, 0.02f) << "band 30 (1 kHz) measured at 32 kHz";
    EXPECT_GT(reader->Read(), -10.0f) << "the reader sees it";
}
