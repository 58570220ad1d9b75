// The host re-initialises an instance at a new sample rate while its audio
// thread keeps rendering: the renders meanwhile pass the audio through, and no
// render ever meets the core that the initialisation replaces.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/core/FourCharCode.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"

namespace {

TEST(RtasConcurrent, ReinitialisingAtNewRatesWhileRenderingIsSafe) {
    RtasTestEditionScope scope;
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    auto instance = host.NewInstance(FourCharCode("StRT"), 44100.0);
    ASSERT_NE(instance, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> renders{0};
    std::atomic<bool> allPassedThrough{true};
    std::thread audio([&] {
        RenderBuffers buffers(2, 2, 1000);
        for (size_t i = 0; i < 1000; ++i) {
            buffers.in[0][i] = static_cast<float>(i) * 1e-3f;
            buffers.in[1][i] = -static_cast<float>(i) * 1e-3f;
        }
        while (!stop.load()) {
            int32_t written = 0;
            if (Render(*instance, buffers, 1000, false, &written) != RtasErr::kNoErr || written != 1000 ||
                buffers.out != buffers.in) {
                allPassedThrough.store(false);
            }
            renders.fetch_add(1);
        }
    });
    const double rates[] = {96000.0, 32000.0, 48000.0, 192000.0};
    for (int round = 0; round < 16; ++round) {
        const int waitFor = renders.load() + 1;
        while (renders.load() < waitFor) {
            std::this_thread::yield();  // every initialisation meets a running render
        }
        EXPECT_EQ(instance->HostInitialize(rates[round % 4]), RtasErr::kNoErr);
    }
    stop.store(true);
    audio.join();

    EXPECT_TRUE(allPassedThrough.load());
    HostCoreInterface* core = Adapter(*instance).GetCore();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetSampleRate(), 192000.0f);
    EXPECT_EQ(core->GetBlockSize(), 4096);
}

}  // namespace
