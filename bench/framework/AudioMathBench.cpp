// Speed of the decibel conversions, the denormal noise and the metering
// manager's write, per value.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/audio/AudioMath.h"
#include "framework/audio/MeteringManager.h"

namespace {

// Each value is i/count plus 1e-7, so none is zero: for count 1024 they run from 1e-7 to about
// 0.999, about 0.00098 apart.
std::vector<float> Levels(size_t count) {
    std::vector<float> levels(count);
    for (size_t i = 0; i < count; ++i) {
        levels[i] = 1e-7f + static_cast<float>(i) / static_cast<float>(count);
    }
    return levels;
}

void BM_FastLinearToDB(benchmark::State& state) {
    const std::vector<float> levels = Levels(1024);
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : levels) {
            sum += FastLinearToDB(x);
        }
        // Handing the sum to DoNotOptimize keeps the compiler from dropping the conversions as
        // unused work.
        benchmark::DoNotOptimize(sum);
    }
    // Counting 1024 items per iteration makes the reported rate one per conversion rather than one
    // per pass over the levels.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(levels.size()));
}
BENCHMARK(BM_FastLinearToDB);

void BM_LinearToDB(benchmark::State& state) {
    const std::vector<float> levels = Levels(1024);
    for (auto _ : state) {
        double sum = 0.0;
        for (float x : levels) {
            sum += LinearToDB(x, 1e-6);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(levels.size()));
}
BENCHMARK(BM_LinearToDB);

void BM_DenormalNoise(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DenormalNoise());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DenormalNoise);

// A tick source that always returns 0, so the manager's clock never advances during the run.
uint32_t FixedTicks() { return 0; }

void BM_MeteringManagerUpdatePeak(benchmark::State& state) {
    MeteringManager manager(true, &FixedTicks);
    std::vector<std::unique_ptr<MeterValue>> readers;
    // range(0) readers (1 or 4) are created before timing and stay alive for the whole run, so
    // each write is timed with that many MeterValue objects existing.
    for (int64_t i = 0; i < state.range(0); ++i) {
        readers.emplace_back(manager.CreateMeterValue());
    }
    float value = 0.0f;
    for (auto _ : state) {
        manager.UpdatePeak(value);
        // Steps by 0.001 and wraps to 0 once past 1, so the written value keeps changing from call
        // to call.
        value = value > 1.0f ? 0.0f : value + 0.001f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeteringManagerUpdatePeak)->Arg(1)->Arg(4);

}  // namespace
