/*
 * Times the full measurement classes on the shared 512-frame stereo block: level measurement with
 * and without A weighting and the 20 kHz low-pass, clip statistics on a quiet and a loud signal,
 * the phase measurement with its scope blocks, and the balance measurement. Each is prepared for
 * two channels at 48 kHz before its loop, and all report time per stereo frame.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "dsp/KVLWeightingProcessor.h"
#include "meters/balance/BalanceMeasurement.h"
#include "meters/clip/ClipStatistics.h"
#include "meters/level/LevelMeasurement.h"
#include "meters/phase/PhaseMeasurement.h"

namespace {

using meterbench::kBlock;
using meterbench::kRate;
using meterbench::ReportPerFrame;
using meterbench::StereoBlock;

// weighting: 0 none, 1 A; lowPass: the 20 kHz low-pass before the RMS.
void BM_LevelMeasurement(benchmark::State& state) {
    StereoBlock in;
    KVLWeightingProcessor weighting;
    // Filters are built for two channels at 48 kHz first; only then does range(0) select the
    // weighting type to apply.
    weighting.BuildFilters(2, static_cast<int32_t>(kRate));
    weighting.SetWeightingType(static_cast<int32_t>(state.range(0)));
    LevelMeasurement level;
    level.Prepare(static_cast<float>(kRate), kBlock, 2);
    LevelMeasurement::BlockSettings settings;
    settings.lowPass20k = state.range(1) != 0;
    const ChannelPointers channels{in.left.data(), in.right.data()};
    const AudioBlock block(channels.data(), kBlock);
    std::vector<float> levels;
    int32_t blocks = 0;
    for (auto _ : state) {
        level.Process(block, settings, weighting);
        // Reads the levels on every fourth block only, so most timed iterations measure processing
        // alone.
        if (++blocks % 4 == 0) level.GetLevels(levels);  // a GUI that reads now and then
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_LevelMeasurement)
    ->ArgNames({"weighting", "lp20k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1});

void BM_ClipStatistics(benchmark::State& state) {
    StereoBlock in;
    // With loud 0 both channels are halved, so samples peak at ±0.45 instead of ±0.9 (the right
    // channel is at most 0.5·0.9 + 0.5·0.9 = 0.9 before halving).
    if (state.range(0) == 0) {
        for (auto& v : in.left) v *= 0.5f;  // a quiet signal below the hidden-clip level
        for (auto& v : in.right) v *= 0.5f;
    }
    ClipStatistics stats;
    stats.Prepare(2);
    const ClipDefinition def;
    const float* ch[2] = {in.left.data(), in.right.data()};
    for (auto _ : state) stats.Process(ch, kBlock, false, def);
    ReportPerFrame(state);
}
BENCHMARK(BM_ClipStatistics)->ArgName("loud")->Arg(0)->Arg(1);

void BM_PhaseMeasurement(benchmark::State& state) {
    StereoBlock in;
    PhaseMeasurement phase;
    phase.Prepare(static_cast<float>(kRate), 0.13f, 0.03f);
    std::vector<PhaseMeasurement::ScopeBlock*> full;
    for (auto _ : state) {
        phase.Process(in.left.data(), in.right.data(), kBlock, true);
        // Every full block handed out is released through its flags within the same iteration, so
        // the release is part of the timed work.
        if (phase.GetFullBlocks(full)) {
            for (auto* b : full) b->flags.Release();
        }
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_PhaseMeasurement);

void BM_BalanceMeasurement(benchmark::State& state) {
    StereoBlock in;
    BalanceMeasurement balance;
    balance.Prepare(static_cast<float>(kRate), 2);
    const float* ch[2] = {in.left.data(), in.right.data()};
    for (auto _ : state) balance.Process(ch, kBlock);
    ReportPerFrame(state);
}
BENCHMARK(BM_BalanceMeasurement);

}  // namespace
