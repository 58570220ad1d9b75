// Each edition's VST 2 plug-in, loaded as a host loads it, processing stereo audio at
// 48 kHz in 512-frame blocks through processReplacing with every service running (no
// editor is open, so no service is switched off). Reported per block, as nanoseconds per
// stereo frame and as the real-time factor (seconds of audio per second of CPU time).

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/vst2/Opcodes.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/TestSignal.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockFrames = 512;

void ProcessReplacing(benchmark::State& state, const std::string& path) {
  std::string error;
  auto plugin = VstHost::PluginModule::Load(path, &error);
  if (!plugin) {
    state.SkipWithError(error.c_str());
    return;
  }
  Vst2::AEffect* effect = plugin->Effect();
  plugin->Dispatch(Vst2::effOpen);
  plugin->Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
  plugin->Dispatch(Vst2::effSetBlockSize, 0, kBlockFrames);
  plugin->Dispatch(Vst2::effMainsChanged, 0, 1);

  // One second of music-like input (a sine over noise), played in a loop.
  const int64_t frames = static_cast<int64_t>(kSampleRate);
  auto input = VstHost::MakeSignal(VstHost::SignalKind::Sine, 2, frames, kSampleRate);
  const auto noise = VstHost::MakeSignal(VstHost::SignalKind::Noise, 2, frames, kSampleRate);
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t i = 0; i < input[c].size(); ++i) {
      input[c][i] += 0.1f * noise[c][i];
    }
  }
  std::vector<float> outLeft(kBlockFrames);
  std::vector<float> outRight(kBlockFrames);
  float* out[2] = {outLeft.data(), outRight.data()};
  const int64_t blocks = frames / kBlockFrames;
  int64_t block = 0;
  for (auto _ : state) {
    float* in[2] = {input[0].data() + block * kBlockFrames, input[1].data() + block * kBlockFrames};
    effect->processReplacing(effect, in, out, kBlockFrames);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::ClobberMemory();
    block = (block + 1) % blocks;
  }
  plugin->Dispatch(Vst2::effMainsChanged, 0, 0);

  const double processed = static_cast<double>(state.iterations()) * kBlockFrames;
  // Seconds of CPU time per stereo frame (shown with an SI prefix, e.g. 970p = 0.97 ns), and
  // seconds of audio per second of CPU time (the real-time factor, e.g. 21.5k/s).
  state.counters["frame_time"] =
      benchmark::Counter(processed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_factor"] =
      benchmark::Counter(processed / kSampleRate, benchmark::Counter::kIsRate);
}

// One benchmark per edition's plug-in; the build passes them as "key=path,key=path,...".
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
    benchmark::RegisterBenchmark(("ProcessReplacing/" + key).c_str(),
                                 [path](benchmark::State& state) { ProcessReplacing(state, path); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
