// The two spectrum analysers per stereo frame at 48 kHz, fed in host blocks of
// 512 frames (the third-octave analysis also in blocks of 32 and of 1, where a
// fixed cost per call shows): items are stereo frames, so the time per item is the cost of
// one frame of the analysis.
#include "dsp/KVLWeightingProcessor.h"
#include "spectrum/SpecCaptureAgentDyn.h"
#include "spectrum/SpecFrameAnalyzer.h"
#include "spectrum/ThirdOctAnalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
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

// Arguments: weighting type, host block size, and whether the GUI shows the
// bands (a peak and an RMS reader on every band meter).
void BM_ThirdOctaveStereo48k(benchmark::State& state) {
    const auto block = static_cast<int32_t>(state.range(1));
    KVLWeightingProcessor weighting;
    ThirdOctAnalyzer analyser(weighting);
    analyser.Prepare(48000.0f, block, 2);
    weighting.SetWeightingType(static_cast<int32_t>(state.range(0)));
    std::vector<std::unique_ptr<MeterValue>> readers;
    for (int32_t c = 0; state.range(2) != 0 && c < 2; ++c) {
        for (int32_t b = 0; b < analyser.GetBandCount(); ++b) {
            readers.emplace_back(analyser.GetPeakMeter(c, b)->CreateMeterValue());
            readers.emplace_back(analyser.GetRmsMeter(c, b)->CreateMeterValue());
        }
    }
    // A second of noise, played in a loop, so the lower bands see fresh input.
    const auto left = Noise(48000, 1), right = Noise(48000, 2);
    const int32_t blocks = 48000 / block;
    int32_t at = 0;
    for (auto _ : state) {
        analyser.Process(AudioBlock(ChannelPointers{left.data() + at * block, right.data() + at * block}.data(), block),
                         true);
        benchmark::ClobberMemory();
        at = (at + 1) % blocks;
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_FftSpectrumStereo48k(benchmark::State& state) {
    SpecCaptureAgentDyn agent(32);
    agent.SetMode(SpecCaptureAgentDyn::kSlotMode);
    agent.Enable(true);
    SpecFrameAnalyzer analyser(agent);
    analyser.SetAnalysisMode(SpecFrameAnalyzer::kChBoth);
    analyser.Prepare(kBlock, 2, static_cast<int32_t>(state.range(0)));
    const auto left = Noise(kBlock, 1), right = Noise(kBlock, 2);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    for (auto _ : state) {
        analyser.Process(AudioBlock(ChannelPointers{left.data(), right.data()}.data(), kBlock), false, nullptr);
        // The GUI's part: give the slots back so the writer keeps capturing.
        state.PauseTiming();
        agent.Collect(slots);
        for (auto* s : slots) SpecCaptureAgentDyn::Release(s);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The FFT analyser (N = 2048, the sum mode of the default settings) fed in host
// blocks of the given size from a second of noise, so the cost per call of small
// blocks shows against the cost per frame of large ones. The slots are given
// back once per second of audio (within the timing: a cheap scan), which is
// more often than 32 slots fill.
void BM_FftSpectrumBlocks(benchmark::State& state) {
    const auto block = static_cast<int32_t>(state.range(0));
    SpecCaptureAgentDyn agent(32);
    agent.SetMode(SpecCaptureAgentDyn::kSlotMode);
    agent.Enable(true);
    SpecFrameAnalyzer analyser(agent);
    analyser.Prepare(block, 2, 2048);
    const int32_t blocks = std::max(1, 16384 / block);
    const auto left = Noise(static_cast<size_t>(blocks * block), 1);
    const auto right = Noise(static_cast<size_t>(blocks * block), 2);
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    int32_t at = 0;
    for (auto _ : state) {
        analyser.Process(AudioBlock(ChannelPointers{left.data() + at * block, right.data() + at * block}.data(), block),
                         false, nullptr);
        if (++at == blocks) {
            at = 0;
            agent.Collect(slots);
            for (auto* s : slots) SpecCaptureAgentDyn::Release(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * block);
}

}  // namespace

BENCHMARK(BM_FftSpectrumBlocks)->ArgName("frames")->Arg(32)->Arg(8192);
BENCHMARK(BM_ThirdOctaveStereo48k)
    ->ArgNames({"weighting", "frames", "readers"})
    ->Args({0, 512, 0})
    ->Args({1, 512, 0})
    ->Args({0, 32, 0})
    ->Args({0, 1, 0})
    ->Args({0, 512, 1})
    ->Args({0, 32, 1});
BENCHMARK(BM_FftSpectrumStereo48k)->Arg(512)->Arg(2048)->Arg(8192);
