// Each edition's VST 2 plug-in, loaded as a host loads it, processing stereo audio at
// 48 kHz through processReplacing with every service running (no editor is open, so no
// service is switched off), swept over host block sizes: a cost per frame that grows at
// small blocks is a fixed cost per host call. The multimeter and the spectrum analyser
// run once more with their spectrum settings switched to the third-octave view (through
// their preset chunk, as a host restores a session). Reported per block, as time per stereo
// frame and as the real-time factor (seconds of audio per second of CPU time).
// The fixed cost per host call is read from one run: the time per call at 32 frames less
// 32 times the time per frame at 8192 frames (where a call's fixed part is spread thin).
// Compare builds within one run (--benchmark_repetitions=5, medians, pinned to a core):
// the figures move with the machine's load.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vst2/Opcodes.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/TestSignal.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int64_t kBlockSizes[] = {32, 64, 512, 2048, 8192};
// The spectrum configuration's view in the settings; 2 is the third-octave view.
constexpr std::string_view kViewAttribute = "<att name=\"mSpectrumView\" type=\"i\">";

// The host's buffers (two input channels of a second, two output channels of a block) in one
// allocation at fixed offsets: each starts on a cache line, a page apart plus a few lines so
// that no two alias in the caches. Two builds of a plug-in then meet the same buffer layout
// whatever their own allocations did to the heap.
class HostBuffers {
public:
    HostBuffers(int64_t inputFrames, int64_t outputFrames)
        : mInputStride(Stride(inputFrames)),
          mOutputStride(Stride(outputFrames)),
          mMemory(static_cast<float*>(std::aligned_alloc(kPage, Bytes(2 * mInputStride + 2 * mOutputStride))),
                  &std::free) {}
    float* Input(int c) { return mMemory.get() + c * mInputStride; }
    float* Output(int c) { return mMemory.get() + 2 * mInputStride + c * mOutputStride; }

private:
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t kLine = 64;
    static std::size_t Bytes(std::size_t floats) { return (floats * sizeof(float) + kPage - 1) / kPage * kPage; }
    // Whole pages, then three lines more, counted in floats.
    static std::size_t Stride(int64_t frames) {
        return (Bytes(static_cast<std::size_t>(frames)) + 3 * kLine) / sizeof(float);
    }
    std::size_t mInputStride;
    std::size_t mOutputStride;
    std::unique_ptr<float[], decltype(&std::free)> mMemory;
};

// Rewrites the spectrum view in the plug-in's preset chunk; false when the plug-in has
// no spectrum settings or refuses the chunk.
bool SetSpectrumView(const VstHost::PluginModule& plugin, char view) {
    void* data = nullptr;
    const intptr_t size = plugin.Dispatch(Vst2::effGetChunk, 1, 0, &data);
    if (size <= 0 || data == nullptr) {
        return false;
    }
    std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    const std::size_t at = chunk.find(kViewAttribute);
    if (at == std::string::npos) {
        return false;
    }
    chunk[at + kViewAttribute.size()] = view;
    return plugin.Dispatch(Vst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()) != 0;
}

void ProcessReplacing(benchmark::State& state, const std::string& path, bool thirdOctave) {
    const int64_t blockFrames = state.range(0);
    std::string error;
    auto plugin = VstHost::PluginModule::Load(path, &error);
    if (!plugin) {
        state.SkipWithError(error.c_str());
        return;
    }
    Vst2::AEffect* effect = plugin->Effect();
    plugin->Dispatch(Vst2::effOpen);
    if (thirdOctave && !SetSpectrumView(*plugin, '2')) {
        state.SkipWithError("the plug-in took no third-octave view");
        return;
    }
    plugin->Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    plugin->Dispatch(Vst2::effSetBlockSize, 0, blockFrames);
    plugin->Dispatch(Vst2::effMainsChanged, 0, 1);

    // One second of music-like input (a sine over noise), played in a loop.
    const int64_t frames = static_cast<int64_t>(kSampleRate);
    const auto sine = VstHost::MakeSignal(VstHost::SignalKind::Sine, 2, frames, kSampleRate);
    const auto noise = VstHost::MakeSignal(VstHost::SignalKind::Noise, 2, frames, kSampleRate);
    HostBuffers buffers(frames, blockFrames);
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
            buffers.Input(c)[i] = sine[c][i] + 0.1f * noise[c][i];
        }
    }
    float* out[2] = {buffers.Output(0), buffers.Output(1)};
    const int64_t blocks = frames / blockFrames;
    int64_t block = 0;
    for (auto _ : state) {
        float* in[2] = {buffers.Input(0) + block * blockFrames, buffers.Input(1) + block * blockFrames};
        effect->processReplacing(effect, in, out, static_cast<int32_t>(blockFrames));
        benchmark::DoNotOptimize(out[0]);
        benchmark::ClobberMemory();
        block = (block + 1) % blocks;
    }
    plugin->Dispatch(Vst2::effMainsChanged, 0, 0);

    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blockFrames);
    // Seconds of CPU time per stereo frame (shown with an SI prefix, e.g. 970p = 0.97 ns), and
    // seconds of audio per second of CPU time (the real-time factor, e.g. 21.5k/s).
    state.counters["frame_time"] =
        benchmark::Counter(processed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter(processed / kSampleRate, benchmark::Counter::kIsRate);
}

void Register(const std::string& name, const std::string& path, bool thirdOctave) {
    auto* b = benchmark::RegisterBenchmark(
        ("ProcessReplacing/" + name).c_str(),
        [path, thirdOctave](benchmark::State& state) { ProcessReplacing(state, path, thirdOctave); });
    b->ArgName("frames")->Unit(benchmark::kMicrosecond);
    for (const int64_t frames : kBlockSizes) {
        b->Arg(frames);
    }
}

// One sweep per edition's plug-in; the build passes them as "key=path,key=path,...".
[[maybe_unused]] const bool kRegistered = [] {
    std::string_view rest = KVL_VST_PLUGINS;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string key(entry.substr(0, equals));
        const std::string path(entry.substr(equals + 1));
        Register(key, path, false);
        if (key == "multimeter" || key == "spectrum_analyzer") {
            Register(key + "_third_octave", path, true);
        }
    }
    return true;
}();

}  // namespace
