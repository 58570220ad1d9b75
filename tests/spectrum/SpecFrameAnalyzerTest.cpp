#include "spectrum/SpecFrameAnalyzer.h"

#include "framework/core/AppFrameException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rig {
    explicit Rig(int32_t fftSize = 2048, int32_t block = 512) : agent(32), analyser(agent) {
        agent.SetMode(SpecCaptureAgentDyn::kSlotMode);
        agent.Enable(true);
        analyser.Prepare(block, 2, fftSize);
    }
    // Feeds one block and returns how many spectra it produced (and releases them).
    int Feed(const std::vector<float>& left, const std::vector<float>& right, bool mono = false) {
        analyser.Process(
            AudioBlock(ChannelPointers{left.data(), right.data()}.data(), static_cast<int32_t>(left.size())), mono,
            nullptr);
        return Drain();
    }
    int Drain() {
        std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
        agent.Collect(slots);
        if (!slots.empty()) {
            const auto* s = slots.back();
            last.assign(s->GetChannel(0), s->GetChannel(0) + s->GetCount());
            last1.assign(s->GetChannel(1), s->GetChannel(1) + s->GetCount());
        }
        for (auto* s : slots) SpecCaptureAgentDyn::Release(s);
        return static_cast<int>(slots.size());
    }
    SpecCaptureAgentDyn agent;
    SpecFrameAnalyzer analyser;
    std::vector<float> last, last1;
};

double Magnitude(const std::vector<float>& packed, size_t k) { return std::hypot(packed[2 * k], packed[2 * k + 1]); }

std::vector<float> Sine(size_t n, double cyclesPerSample, size_t offset, double amp = 1.0) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amp * std::sin(2 * kPi * cyclesPerSample * static_cast<double>(i + offset)));
    return x;
}

// Transforms per block for N = 2048: blocks of 512 give the first transform in
// the fifth block, then one in every second block; blocks of 1024 the first in
// the second block, then one per block; blocks of several hops one per hop
// once the ring holds N frames.
TEST(SpecFrameAnalyzer, TransformSchedule) {
    struct Case {
        int32_t block;
        std::vector<int> perBlock;
    };
    const Case cases[] = {{512, {0, 0, 0, 0, 1, 0, 1, 0, 1}},
                          {1024, {0, 1, 1, 1, 1}},
                          {3072, {2, 3, 3}},
                          // The hop phase drifts; the unread count settles just above N.
                          {1000, {0, 0, 1, 1, 1, 1}}};
    for (const Case& c : cases) {
        Rig rig(2048, c.block);
        const std::vector<float> zeros(static_cast<size_t>(c.block), 0.0f);
        std::vector<int> got;
        for (size_t i = 0; i < c.perBlock.size(); ++i) got.push_back(rig.Feed(zeros, zeros));
        EXPECT_EQ(got, c.perBlock) << "block " << c.block;
    }
}

TEST(SpecFrameAnalyzer, BinCentredFullScaleSineReachesHalfNInEveryWindow) {
    const int32_t n = 2048;
    const double bin = 64.0;
    for (int32_t type = 0; type < 4; ++type) {
        Rig rig(n, 1024);
        rig.analyser.SetAnalysisMode(SpecFrameAnalyzer::kChBoth);
        rig.analyser.SetWindowType(type);
        for (size_t b = 0; b < 3; ++b) {
            const auto x = Sine(1024, bin / n, b * 1024);
            rig.Feed(x, x);
        }
        ASSERT_EQ(rig.last.size(), static_cast<size_t>(n));
        EXPECT_NEAR(Magnitude(rig.last, 64) / (n / 2), 1.0, 2e-3) << type;
        EXPECT_NEAR(Magnitude(rig.last1, 64) / (n / 2), 1.0, 2e-3) << type;
    }
}

// Modes: which channel carries which spectrum; in the sum mode a left-only
// signal shows at half amplitude (-6.02 dB) in channel 1.
TEST(SpecFrameAnalyzer, AnalysisModes) {
    const int32_t n = 1024;
    struct Case {
        int32_t mode;
        double ch0;  // expected |X[32]| / (N/2) in channel 0 (-1: not a spectrum)
        double ch1;
    };
    const Case cases[] = {{SpecFrameAnalyzer::kChLeft, 1.0, -1.0},
                          {SpecFrameAnalyzer::kChRight, 0.0, 0.0},
                          {SpecFrameAnalyzer::kChBoth, 1.0, 0.0},
                          {SpecFrameAnalyzer::kChSum, 0.0, 0.5},
                          {17, 0.0, 0.5}};  // unknown modes count as the sum
    for (const Case& c : cases) {
        Rig rig(n, 512);
        rig.analyser.SetAnalysisMode(c.mode);
        const std::vector<float> silence(512, 0.0f);
        for (size_t b = 0; b < 4; ++b) rig.Feed(Sine(512, 32.0 / n, b * 512), silence);
        ASSERT_FALSE(rig.last.empty());
        EXPECT_NEAR(Magnitude(rig.last, 32) / (n / 2), c.ch0, 2e-3) << c.mode;
        if (c.ch1 >= 0) {
            EXPECT_NEAR(Magnitude(rig.last1, 32) / (n / 2), c.ch1, 2e-3) << c.mode;
        }
    }
}

TEST(SpecFrameAnalyzer, WindowTypeChangeTakesEffectAtTheNextTransform) {
    const int32_t n = 1024;
    Rig rig(n, 1024);
    rig.analyser.SetAnalysisMode(SpecFrameAnalyzer::kChBoth);
    rig.analyser.SetWindowType(0);
    size_t offset = 0;
    auto feed = [&] {
        const auto x = Sine(1024, 32.0 / n, offset);
        offset += 1024;
        rig.Feed(x, x);
    };
    feed();
    feed();
    EXPECT_LT(Magnitude(rig.last, 33), 0.01 * n);  // rectangular: no leakage on a bin centre
    rig.analyser.SetWindowType(1);
    feed();
    EXPECT_NEAR(Magnitude(rig.last, 33), n / 4.0, 0.01 * n);  // Hann: half the peak in the neighbour
}

// A size the transform cannot table throws, changes nothing, and leaves the
// lock free: the audio thread (another thread) keeps producing spectra.
TEST(SpecFrameAnalyzer, FailedReconfigureReleasesTheLockAndKeepsTheSize) {
    Rig rig(1024, 512);
    EXPECT_THROW(rig.analyser.Reconfigure(3000), AppFrame::BadParameter);
    EXPECT_THROW(rig.analyser.Reconfigure(16384), AppFrame::BadParameter);
    EXPECT_EQ(rig.analyser.GetFftSize(), 1024);
    int produced = 0;
    std::thread audio([&] {
        const std::vector<float> zeros(512, 0.0f);
        for (int b = 0; b < 6; ++b)
            rig.analyser.Process(AudioBlock(ChannelPointers{zeros.data(), zeros.data()}.data(), 512), false, nullptr);
    });
    audio.join();
    produced = rig.Drain();
    EXPECT_EQ(produced, 5);  // N = 1024, hop 512: one per block from the second
}

// A block as long as prepared and inputs without a right channel are handled
// without overrunning anything; a block without a left channel is dropped.
TEST(SpecFrameAnalyzer, LongBlocksAndMissingInputs) {
    Rig rig(1024, 4096);
    const std::vector<float> big(4096, 0.25f);
    rig.analyser.Process(AudioBlock(ChannelPointers{big.data(), nullptr}.data(), 4096), false, nullptr);
    EXPECT_EQ(rig.Drain(), 7);  // eight hops of 512 frames, a transform after each from the second
    rig.analyser.Process(AudioBlock(ChannelPointers{nullptr, big.data()}.data(), 4096), false, nullptr);
    EXPECT_EQ(rig.Drain(), 0);
}

// A block longer than prepared is the caller's fault (the core never hands one):
// it is refused by the assertion rather than overrunning the filter buffers.
TEST(SpecFrameAnalyzerDeathTest, BlockLongerThanPreparedIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserted in Debug builds only";
#else
    struct PassFilter : SpecInputFilter {
        bool IsActive() const override { return true; }
        void Filter(const float* const in[2], float* const out[2], int32_t frames) override {
            for (int c = 0; c < 2; ++c) {
                if (in[c] && out[c]) std::copy(in[c], in[c] + frames, out[c]);
            }
        }
    };
    const std::vector<float> x(1024, 0.25f);
    Rig rig(1024, 256);
    PassFilter filter;
    EXPECT_DEATH(rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 257), false, &filter),
                 "prepared");
    EXPECT_DEATH(rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 1024), false, nullptr),
                 "prepared");
#endif
}

// Reconfiguring while the audio thread processes never lets it see buffers of
// two sizes (run under the sanitizers; a torn state would read out of bounds).
TEST(SpecFrameAnalyzer, ReconfigureWhileProcessing) {
    Rig rig(512, 512);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        const auto x = Sine(512, 0.01, 0);
        while (!stop.load())
            rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 512), false, nullptr);
    });
    const int32_t sizes[] = {8192, 512, 4096, 1024, 2048};
    for (int i = 0; i < 40; ++i) {
        rig.analyser.Reconfigure(sizes[i % 5]);
        rig.Drain();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(rig.analyser.GetFftSize(), 2048);
}

// A rate change on the host's thread leaves the frames that the reader holds
// alone (it may be reading them) and drops the others, which the reader lets
// go at its next Collect.
TEST(SpecFrameAnalyzer, PrepareOnAnotherThreadLeavesTheReadersSlotsAlone) {
    Rig rig(512, 512);
    const auto x = Sine(512, 0.01, 0);
    for (int i = 0; i < 4; ++i)
        rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 512), false, nullptr);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> held;
    ASSERT_TRUE(rig.agent.Collect(held));
    for (int i = 0; i < 4; ++i)
        rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 512), false, nullptr);

    std::thread host([&rig] { rig.analyser.Prepare(512, 2, 512); });
    host.join();
    for (const auto* slot : held) EXPECT_TRUE(slot->IsFull());
    for (auto* slot : held) SpecCaptureAgentDyn::Release(slot);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> waiting;
    EXPECT_FALSE(rig.agent.Collect(waiting));  // captured before the change
    for (int i = 0; i < 3; ++i)
        rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 512), false, nullptr);
    EXPECT_GT(rig.Drain(), 0);
}

// The reader collects, reads and releases on its thread while the host
// changes the rate on another and the audio thread captures (run under
// ThreadSanitizer: no slot is written while the reader reads it).
TEST(SpecFrameAnalyzer, PrepareWhileTheReaderReadsAndTheAudioThreadCaptures) {
    Rig rig(512, 256);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        const auto x = Sine(256, 0.01, 0);
        while (!stop.load())
            rig.analyser.Process(AudioBlock(ChannelPointers{x.data(), x.data()}.data(), 256), false, nullptr);
    });
    std::thread host([&] {
        for (int i = 0; i < 200 && !stop.load(); ++i) rig.analyser.Prepare(256, 2, 512);
    });
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    double sum = 0.0;
    for (int round = 0; round < 2000; ++round) {
        rig.agent.Collect(slots);
        for (auto* slot : slots) {
            for (int32_t i = 0; i < slot->GetCount(); ++i) sum += std::fabs(slot->GetChannel(1)[i]);
            SpecCaptureAgentDyn::Release(slot);
        }
    }
    stop.store(true);
    host.join();
    audio.join();
    EXPECT_GE(sum, 0.0);
}

}  // namespace
