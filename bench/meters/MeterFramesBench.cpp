// The meter frames redrawn headless on every tick with changing values: the level-meter
// panel (stereo, 3-segment meters, holds) and the phase scope in each display mode.
// Time per tick (the panel: its timers and the redraw of what they changed) and per
// redraw (the scope).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/gui/HeadlessUIRoot.h"
#include "framework/pictures/CommonPictures.h"
#include "framework/serialization/XMLArchive.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/KavrelPhaseFrame.h"
#include "meters/phase/KavrelPhaseService.h"
#include "meters/pictures/MeterPictures.h"
#include "platform/Clock.h"
#include "product/core/Kavrel.h"
#include "product/meta/EditionMetaClassFactory.h"
#include "product/meta/HVWKavrelMetaClass.h"
#include "support/FakePluginPlatform.h"

namespace {

std::atomic<uint64_t> gMilliseconds{1000 * 17};
uint64_t BenchClock() { return gMilliseconds.load(std::memory_order_relaxed); }

using BenchServices = ServiceListOf<KavrelLevelService, KavrelBalanceService, KavrelPhaseService>;
std::unique_ptr<ServiceList> MakeBenchServices() { return std::make_unique<BenchServices>(); }
PluginCore* CreateBenchCore(PluginPlatform* platform, const IOConfig& config) {
    return new Kavrel(platform, config, &MakeBenchServices);
}
HVWPluginMetaClass* CreateBenchMetaClass() {
    return CreateKavrelMetaClass(Edition::Multimeter, HostFormat::VST, &CreateBenchCore);
}

// A stereo editor over the meter services, drawn into memory, with its own clock.
struct BenchEditor {
    BenchEditor() {
        // A host that is processing with the editor open, and keeps no default settings.
        platform.mBlockSize = 512;
        platform.mProcessing = true;
        platform.mEditorOpen = true;
        platform.mDefaultSettingsWritable = false;
        SetTickSourceForTesting(&BenchClock);
        HVWPluginMetaClass::SetFactory(&CreateBenchMetaClass);
        meta = std::make_unique<MetaClassHolder>();
        core = std::make_unique<Kavrel>(&platform, IOConfig{2, 2}, &MakeBenchServices);
        Pictures::RegisterControlPicture();
        Pictures::RegisterMeterPictures();
        Raster::PictureRegistry::Instance().Register(9200, 140, 344, [](Raster::Canvas& c) {
            c.FillBox(Raster::Box{0, 0, 140, 344}, 0x33373D);
        });
        for (KavrelServiceBase* s : core->GetServiceList()->GetServices()) s->Prepare(44100.0f, 2205, 2);
        root = std::make_unique<HeadlessUIRoot>(core.get(), Rect{0, 0, 140, 344});
        root->Open();
        root->Paint();
    }
    ~BenchEditor() {
        root->Close();
        root.reset();
        core.reset();
        meta.reset();
        SetTickSourceForTesting(nullptr);
    }
    template <class T>
    T& Service() {
        return *core->GetServiceList()->GetService<T>();
    }
    // One service's share of a block of a sine pair whose amplitude changes with n.
    template <class T>
    void Feed(int n, int frames) {
        left.resize(static_cast<size_t>(frames));
        right.resize(static_cast<size_t>(frames));
        const float amplitude = 0.2f + 0.75f * std::fabs(std::sin(0.1f * static_cast<float>(n)));
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(n * frames + i);
            left[static_cast<size_t>(i)] = amplitude * std::sin(0.031f * t);
            right[static_cast<size_t>(i)] =
                amplitude * (0.6f * std::sin(0.031f * t + 0.9f) + 0.4f * std::sin(0.17f * t));
        }
        float* channels[2] = {left.data(), right.data()};
        Service<T>().Process(channels, frames);
    }

    FakePluginPlatform platform;
    std::unique_ptr<MetaClassHolder> meta;
    std::unique_ptr<Kavrel> core;
    std::unique_ptr<HeadlessUIRoot> root;
    std::vector<float> left;
    std::vector<float> right;
};

// The level-meter panel of the multimeter (120 x 324, stereo, Log type: separate peak and
// RMS meters of 3 segments with holds), one tick per iteration: the tick's timers (meters
// every tick, readouts every 6, alarm values every 30) and the redraw of what changed.
void BM_MeterContainerTick(benchmark::State& state) {
    BenchEditor e;
    PixMapRef panel(e.root.get(), 9200);
    auto* container =
        new KVLMeterContainerFrame(e.core.get(), e.root->GetMainFrame(), 10, 10, 120, 324, panel.GetWorld(), 0, 0);
    e.Service<KavrelLevelService>().GetConfig()->SetMeterType(static_cast<int32_t>(state.range(0)), true);
    e.root->Paint();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.Feed<KavrelLevelService>(n++, 2205);  // one 50 ms window: a new snapshot per tick
        state.ResumeTiming();
        gMilliseconds.fetch_add(17, std::memory_order_relaxed);
        e.root->HostIdle();
        UIUpdateScope flush(e.root.get(), true);
    }
    benchmark::DoNotOptimize(container->GetLevelsDb()[0]);
}
BENCHMARK(BM_MeterContainerTick)
    ->Arg(KVLLevelMeterConfig::kLog)
    ->Arg(KVLLevelMeterConfig::kK20)
    ->Unit(benchmark::kMicrosecond);

// The XY plot style has no setter: it comes with settings, as here.
void SetXYPlotStyle(KVLPhaseConfig& config, bool lines) {
    std::ostringstream out;
    {
        Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
        archive.BeginArchive();
        config.WriteObject(archive, "KVLPhaseConfig");
        archive.EndArchive();
    }
    std::string text = out.str();
    const std::string from = lines ? ">xysPoints<" : ">xysLines<";
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), lines ? ">xysLines<" : ">xysPoints<");
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    config.ReadObject(archive, "KVLPhaseConfig");
}

// The phase scope of the multimeter (120 x 120), one redraw per iteration with a new block
// of 2048 pairs. Modes: 0 XY points, 1 XY lines, 2 centred XY, 3 polar points, 4 polar
// bars, 5 polar lines; density and decay at their defaults for the type (6/6 for XY,
// 8/2 for polar) and at the maximum 10/10 (second argument 1).
void BM_PhaseScopeRedraw(benchmark::State& state) {
    BenchEditor e;
    const int mode = static_cast<int>(state.range(0));
    KVLPhaseConfig& config = *e.Service<KavrelPhaseService>().GetPhaseConfig();
    auto* scope = new KavrelPhaseFrame(e.core.get(), e.root->GetMainFrame(), 10, 10, 120, 120, 9200, 0, 0);
    SetXYPlotStyle(config, mode == 1);
    config.SetPlotType(mode <= 1 ? 0 : (mode == 2 ? 1 : 2), true);
    config.SetPolarPlotStyle(mode == 3 ? 0 : (mode == 5 ? 2 : 1), true);
    if (state.range(1) != 0) {
        config.SetPlotDensity(10, true);
        config.SetPlotDecay(10, true);
    }
    e.root->Paint();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.Feed<KavrelPhaseService>(n++, 2048);
        state.ResumeTiming();
        UIUpdateScope update(e.root.get(), false);
        scope->Redraw();
    }
    state.SetLabel(std::string(mode <= 2 ? "xy" : "polar") + " draw mode " + std::to_string(scope->GetDrawMode()));
}
BENCHMARK(BM_PhaseScopeRedraw)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
