// Each edition's VST 2 plug-in, loaded as a host loads it, processing stereo audio at
// 48 kHz in 512-frame blocks through processReplacing with every service running (no
// editor is open, so no service is switched off). Reported per block, as nanoseconds per
// stereo frame and as the real-time factor (seconds of audio per second of CPU time).

#include <benchmark/benchmark.h>

#include <string>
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
  state.counters["ns_per_frame"] =
      benchmark::Counter(processed * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] = benchmark::Counter(processed / kSampleRate, benchmark::Counter::kIsRate);
}

#define KVL_EDITION_BENCH(name, path)                                              \
  BENCHMARK_CAPTURE(ProcessReplacing, name, std::string(path))->Unit(benchmark::kMicrosecond)

KVL_EDITION_BENCH(multimeter, KVL_VST_MULTIMETER);
KVL_EDITION_BENCH(spectrum_analyzer, KVL_VST_SPECTRUM_ANALYZER);
KVL_EDITION_BENCH(level_meter, KVL_VST_LEVEL_METER);
KVL_EDITION_BENCH(stereo_analyzer, KVL_VST_STEREO_ANALYZER);
KVL_EDITION_BENCH(horz_level_meter, KVL_VST_HORZ_LEVEL_METER);
KVL_EDITION_BENCH(clip_statistics, KVL_VST_CLIP_STATISTICS);

}  // namespace
