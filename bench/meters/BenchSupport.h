#pragma once
// Shared set-up of the meter benchmarks: 48 kHz stereo in 512-frame blocks,
// reported per stereo frame.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace meterbench {

inline constexpr int kBlock = 512;
inline constexpr double kRate = 48000.0;

struct StereoBlock {
    std::vector<float> left;
    std::vector<float> right;
    StereoBlock() : left(kBlock), right(kBlock) {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> d(-0.9f, 0.9f);
        for (int i = 0; i < kBlock; ++i) {
            left[i] = d(rng);
            right[i] = 0.5f * left[i] + d(rng) * 0.5f;
        }
    }
};

// Adds the "per_frame" counter: wall time per stereo frame (shown with its unit).
inline void ReportPerFrame(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace meterbench
