// The plot's update and drawing on the GUI thread while an audio thread feeds
// the core: the capture slots and the band meters are the only data the two
// share (run under ThreadSanitizer in the tsan build).
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/SpecPlotHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using SpecPlotTest::Harness;

TEST(SpecPlotThreadsTest, ViewsUpdateAndDrawWhileTheAudioThreadFeeds) {
    Harness h;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(512), r(512), ol(512), orr(512);
        for (size_t i = 0; i < l.size(); ++i) {
            l[i] = static_cast<float>(std::sin(0.13 * static_cast<double>(i)));
            r[i] = 0.5f * l[i];
        }
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        // Bounded, whatever happens on the GUI side.
        for (int i = 0; i < 3000 && !stop.load(std::memory_order_relaxed); ++i) {
            h.core->Process(in, out, 512, false, ProcessMode::kMeasure);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int32_t view : {0, 1, 2, 0}) {
        h.Config().SetSpectrumView(view, true);
        for (int32_t channel : {2, 3}) {
            h.Config().SetAnalysisChannel(channel, true);
            for (int i = 0; i < 6; ++i) h.Idle();
        }
    }
    h.plot->GetFreezeController().SetValue(1);
    for (int i = 0; i < 5; ++i) h.Idle();
    h.plot->GetFreezeController().SetValue(0);
    for (int i = 0; i < 5; ++i) h.Idle();
    stop.store(true, std::memory_order_relaxed);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
}

// Opening the editor puts the capture agent into slot mode, which makes its
// slots; the audio thread captures meanwhile (run under ThreadSanitizer: the
// agent is never reconfigured while a capture runs).
TEST(SpecPlotThreadsTest, EditorOpensWhileTheAudioThreadCaptures) {
    Harness h;
    h.root.Close();
    h.Fft().SetMode(SpecCaptureAgentDyn::kPassive);  // no audio runs yet
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> l(256), r(256), ol(256), orr(256);
        for (size_t i = 0; i < l.size(); ++i) l[i] = r[i] = static_cast<float>(std::sin(0.2 * static_cast<double>(i)));
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        for (int i = 0; i < 20000 && !stop.load(std::memory_order_relaxed); ++i)
            h.core->Process(in, out, 256, false, ProcessMode::kMeasure);
    });
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(h.Fft().GetMode(), SpecCaptureAgentDyn::kSlotMode);
        for (int i = 0; i < 4; ++i) h.Idle();
        h.Close();
    }
    stop.store(true, std::memory_order_relaxed);
    audio.join();
}

}  // namespace
