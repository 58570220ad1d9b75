// One update and redraw of the spectrum analyser's 501 x 200 plot in each view,
// at N = 8192 with both channels shown, headless. Between iterations (not
// timed) the core takes one hop of a two-tone signal at 48 kHz, so the FFT
// service hands over one frame per update, and the clock moves on by one timer
// period. The time per iteration is the plot's cost per redraw.
#include "editions/common/EditionMetaClasses.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "platform/Clock.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"
#include "support/FakePluginPlatform.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::atomic<uint64_t> gMilliseconds{1000000};
uint64_t ReadClock() { return gMilliseconds.load(std::memory_order_relaxed); }

std::unique_ptr<ServiceList> MakeServices() {
    return std::make_unique<ServiceListOf<KVLGeneralSpecService, KavrelSpecService, Kavrel3rdOctAnalysisService>>();
}

class PlotCore : public Kavrel {
public:
    explicit PlotCore(PluginPlatform* platform) : Kavrel(platform, IOConfig{2, 2}, &MakeServices) {}
    Frame* CreateMainFrame(PluginUIRoot* root) override {
        plot = new KVLSpecPlotFrame(this, root->GetMainFrame(), 9, 33, 501, 200, 0x100, 0);
        return plot;
    }
    KVLSpecPlotFrame* plot = nullptr;
};

void BM_SpecPlotRedraw(benchmark::State& state) {
    SetTickSourceForTesting(&ReadClock);
    InstallEditionMetaClass(Edition::SpectrumAnalyzer, HostFormat::VST);
    HVWPluginMetaClass::AcquireInstance();
    {
        FakePluginPlatform platform;
        PlotCore core(&platform);
        core.SetBlockSize(512);
        core.SetSampleRate(48000.0f);
        KVLSpecConfig& config = *core.GetServiceList()->GetService<KVLGeneralSpecService>()->GetSpecConfig();
        HeadlessUIRoot root(&core, Rect{0, 0, 520, 245});
        if (!root.Open()) {
            state.SkipWithError("the editor did not open");
        } else {
            config.SetSpectrumView(static_cast<int32_t>(state.range(0)), true);
            config.SetFftSize(8192, true);
            config.SetAnalysisChannel(KVLSpecConfig::chBoth, true);
            root.Paint();
            const int32_t block = 512;
            const int32_t hop = 4096;
            std::vector<float> l(block), r(block), ol(block), orr(block);
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            double phase1 = 0.0, phase2 = 0.0;
            const auto feedHop = [&] {
                for (int32_t done = 0; done < hop; done += block) {
                    for (int32_t i = 0; i < block; ++i) {
                        l[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(phase1));
                        r[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(phase2));
                        phase1 = std::fmod(phase1 + 2.0 * M_PI * 1000.0 / 48000.0, 2.0 * M_PI);
                        phase2 = std::fmod(phase2 + 2.0 * M_PI * 6300.0 / 48000.0, 2.0 * M_PI);
                    }
                    core.Process(in, out, block, false, ProcessMode::kMeasure);
                }
            };
            for (int i = 0; i < 4; ++i) feedHop();  // the first frames fill the window
            for (auto _ : state) {
                state.PauseTiming();
                feedHop();
                gMilliseconds.fetch_add(3 * 17, std::memory_order_relaxed);
                state.ResumeTiming();
                root.HostIdle();
                UIUpdateScope paint(&root, true);  // the update asked for a redraw: draw it
            }
        }
    }
    HVWPluginMetaClass::ReleaseInstance();
    SetTickSourceForTesting(nullptr);
}

}  // namespace

// 0 FFT curves, 1 spectrogram, 2 third-octave bars.
BENCHMARK(BM_SpecPlotRedraw)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
