// The real FFT against FFTW's single-precision real-to-complex transform, same
// sizes, same run. FFTW is linked into this benchmark only.
#include "dsp/RealFft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> RandomFrame(int32_t n) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) v = dist(rng);
    return x;
}

// The largest difference between our packed spectrum and FFTW's of the same
// frame, relative to FFTW's largest bin magnitude.
double ErrorAgainstFftw(const std::vector<float>& input, const std::vector<float>& packed) {
    const auto n = static_cast<int32_t>(input.size());
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    std::copy(input.begin(), input.end(), in);
    fftwf_execute(plan);
    double largest = 0.0, error = 0.0;
    for (int32_t k = 0; k <= n / 2; ++k) largest = std::max(largest, std::hypot(double{out[k][0]}, double{out[k][1]}));
    error = std::max(std::fabs(packed[0] - double{out[0][0]}), std::fabs(packed[1] - double{out[n / 2][0]}));
    for (int32_t k = 1; k < n / 2; ++k) {
        error = std::max(error, std::hypot(packed[static_cast<size_t>(2 * k)] - double{out[k][0]},
                                           packed[static_cast<size_t>(2 * k + 1)] - double{out[k][1]}));
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    return error / largest;
}

void BM_KvlRealFft(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<float> table(static_cast<size_t>(Kvl::Spectrum::FftCosineTableSize(n)));
    int32_t m = 0;
    InitFftCosineTable(&m, n, table.data());
    const std::vector<float> input = RandomFrame(n);
    // The frame sits in memory aligned as FFTW's own allocator aligns its buffers.
    float* work = fftwf_alloc_real(static_cast<size_t>(n));
    std::copy(input.begin(), input.end(), work);
    RealFftInPlace(work, m, 1, table.data());
    // Reported beside the time: the accuracy the speed was bought with.
    state.counters["error_vs_fftw"] = ErrorAgainstFftw(input, std::vector<float>(work, work + n));
    for (auto _ : state) {
        // Re-filling keeps values bounded; FFTW's run below copies the same amount.
        std::copy(input.begin(), input.end(), work);
        RealFftInPlace(work, m, 1, table.data());
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_free(work);
}

void BM_FftwRealFft(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<float> input = RandomFrame(n);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), in);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

}  // namespace

BENCHMARK(BM_KvlRealFft)->RangeMultiplier(2)->Range(512, 8192);
BENCHMARK(BM_FftwRealFft)->RangeMultiplier(2)->Range(512, 8192);
