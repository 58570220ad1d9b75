/*
 * Times the per-block DSP kernels behind the meters on one fixed random stereo block of 512
 * frames. The weighting, 20 kHz low-pass and a run-time designed IIR filter each run once per
 * channel; the level, clip, correlation, scope-capture and balance kernels follow, the level and
 * clip kernels both one channel at a time and as a pair. Each kernel keeps its state objects
 * across iterations, as in a live stream, and every benchmark reports time per stereo frame
 * through ReportPerFrame.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "dsp/EllipticLowPass.h"
#include "dsp/IirFilter.h"
#include "dsp/WeightingFilters.h"
#include "meters/kernels/BalanceKernel.h"
#include "meters/kernels/ClipKernel.h"
#include "meters/kernels/CorrelationKernel.h"
#include "meters/kernels/LevelKernel.h"

namespace {

using meterbench::kBlock;
using meterbench::ReportPerFrame;
using meterbench::StereoBlock;

// Builds one filter per channel from the same coefficients so each keeps its own history, runs
// both over the block each iteration, and destroys them before the per-frame counter is set.
void RunStereoFilter(benchmark::State& state, const IirCoefficients& c) {
    StereoBlock in;
    std::vector<float> outL(kBlock), outR(kBlock);
    IirFilter* fl = CreateIirFilter(c.b, c.a, c.order);
    IirFilter* fr = CreateIirFilter(c.b, c.a, c.order);
    for (auto _ : state) {
        ProcessIirFilter(fl, in.left.data(), outL.data(), kBlock);
        ProcessIirFilter(fr, in.right.data(), outR.data(), kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    DestroyIirFilter(fl);
    DestroyIirFilter(fr);
    ReportPerFrame(state);
}

// The table for 48000 Hz matches the rate the shared block is reported at (meterbench::kRate).
void BM_WeightingA(benchmark::State& state) { RunStereoFilter(state, *Weighting::Table(Weighting::kA, 48000)); }
BENCHMARK(BM_WeightingA);

void BM_WeightingC(benchmark::State& state) { RunStereoFilter(state, *Weighting::Table(Weighting::kC, 48000)); }
BENCHMARK(BM_WeightingC);

void BM_LowPass20k(benchmark::State& state) { RunStereoFilter(state, *LowPass20k::Table(0)); }
BENCHMARK(BM_LowPass20k);

void BM_IirGenericOrder8(benchmark::State& state) {
    IirCoefficients c;
    // A coefficient set designed at run time, of order 8, rather than read from a stored table.
    DesignEllipticLowPass(8, 0.5, 60.0, 5000.0, 48000.0, c);
    RunStereoFilter(state, c);
}
BENCHMARK(BM_IirGenericOrder8);

void BM_LevelKernel(benchmark::State& state) {
    StereoBlock in;
    LevelChannelState l, r;
    for (auto _ : state) {
        // The channel's own samples go in as both sample arguments, and l and r carry over between
        // iterations, so each call continues from the previous block's state.
        benchmark::DoNotOptimize(MeasureLevelChannel(in.left.data(), in.left.data(), kBlock, 2400, l));
        benchmark::DoNotOptimize(MeasureLevelChannel(in.right.data(), in.right.data(), kBlock, 2400, r));
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_LevelKernel);

// Both channels side by side (what the level service runs on a stereo block).
void BM_LevelKernelPair(benchmark::State& state) {
    StereoBlock in;
    LevelChannelState channels[2];
    LevelBlockResult results[2];
    const float* both[2] = {in.left.data(), in.right.data()};
    for (auto _ : state) {
        // The same pair of pointers serves as both sample sets, as in the single-channel version
        // above.
        MeasureLevelPair(both, both, kBlock, 2400, channels, results);
        benchmark::DoNotOptimize(results);
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_LevelKernelPair);

void BM_ClipKernel(benchmark::State& state) {
    StereoBlock in;
    // A default clip definition; each channel keeps its own run state from block to block.
    ClipDefinition def;
    ClipRunState l, r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountClips(in.left.data(), kBlock, def, l));
        benchmark::DoNotOptimize(CountClips(in.right.data(), kBlock, def, r));
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_ClipKernel);

// Both channels side by side (what the clip statistics run on a stereo block).
void BM_ClipKernelPair(benchmark::State& state) {
    StereoBlock in;
    ClipDefinition def;
    ClipRunState runs[2];
    ClipBlockCounts counts[2];
    const float* both[2] = {in.left.data(), in.right.data()};
    for (auto _ : state) {
        CountClipsPair(both, kBlock, def, runs, counts);
        benchmark::DoNotOptimize(counts);
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_ClipKernelPair);

void BM_CorrelationKernel(benchmark::State& state) {
    StereoBlock in;
    CorrelationSums sums;
    CorrelationReadings readings;
    for (auto _ : state) {
        ProcessCorrelation(in.left.data(), in.right.data(), kBlock, 2400, 0.13f, 0.03f, sums, readings);
        benchmark::DoNotOptimize(readings);
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_CorrelationKernel);

void BM_ScopeCapture(benchmark::State& state) {
    StereoBlock in;
    std::vector<float> bl(2048), br(2048);
    int32_t fill = 0;
    float peak = 0.0f;
    for (auto _ : state) {
        // Wraps fill back to 0 once it has reached the 2048-pair buffer length, so each capture
        // starts inside bl and br.
        if (fill >= 2048) fill = 0;
        CaptureScopePairs(in.left.data(), in.right.data(), kBlock, bl.data(), br.data(), 2048, fill, peak);
        benchmark::DoNotOptimize(bl.data());
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_ScopeCapture);

void BM_BalanceKernels(benchmark::State& state) {
    StereoBlock in;
    RmsWindowState l, r;
    MidSideState ms;
    float sink = 0.0f;
    for (auto _ : state) {
        // Each value the window accumulator hands to the callback is added to sink, and sink goes
        // to DoNotOptimize after the loop so the callbacks cannot be dropped.
        AccumulateRmsWindows(in.left.data(), kBlock, 2400, l, [&](float v) { sink += v; });
        AccumulateRmsWindows(in.right.data(), kBlock, 2400, r, [&](float v) { sink += v; });
        benchmark::DoNotOptimize(MeasureMidSide(in.left.data(), in.right.data(), kBlock, 4800, 0.07f, ms,
                                                [&](float m, float) { sink += m; }));
    }
    benchmark::DoNotOptimize(sink);
    ReportPerFrame(state);
}
BENCHMARK(BM_BalanceKernels);

}  // namespace
