// The two spectrum analysers per stereo frame at 48 kHz, fed in host blocks of
// 512 frames: items are stereo frames, so the time per item is the cost of one
// frame of the analysis.
#include "dsp/KVLWeightingProcessor.h"
#include "spectrum/SpecCaptureAgentDyn.h"
#include "spectrum/SpecFrameAnalyser.h"
#include "spectrum/ThirdOctAnalyser.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;

std::vector<float> Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (float& v : x) v = dist(rng);
    return x;
}

void BM_ThirdOctaveStereo48k(benchmark::State& state) {
    KVLWeightingProcessor weighting;
    ThirdOctAnalyser analyser(weighting);
    analyser.Prepare(48000.0f, kBlock, 2);
    weighting.SetWeightingType(static_cast<int32_t>(state.range(0)));
    const auto left = Noise(kBlock, 1), right = Noise(kBlock, 2);
    const float* ch[2] = {left.data(), right.data()};
    for (auto _ : state) {
        analyser.Process(ch, kBlock, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_FftSpectrumStereo48k(benchmark::State& state) {
    SpecCaptureAgentDyn agent(32);
    agent.SetMode(SpecCaptureAgentDyn::kSlotMode);
    agent.Enable(true);
    SpecFrameAnalyser analyser(agent);
    analyser.SetAnalysisMode(SpecFrameAnalyser::kChBoth);
    analyser.Prepare(kBlock, 2, static_cast<int32_t>(state.range(0)));
    const auto left = Noise(kBlock, 1), right = Noise(kBlock, 2);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    for (auto _ : state) {
        analyser.Process(left.data(), right.data(), kBlock, false, nullptr);
        // The GUI's part: give the slots back so the writer keeps capturing.
        state.PauseTiming();
        agent.Collect(slots);
        for (auto* s : slots) SpecCaptureAgentDyn::Release(s);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

}  // namespace

BENCHMARK(BM_ThirdOctaveStereo48k)->Arg(0)->Arg(1);
BENCHMARK(BM_FftSpectrumStereo48k)->Arg(512)->Arg(2048)->Arg(8192);
