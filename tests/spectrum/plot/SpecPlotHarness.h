#pragma once
// An open headless editor holding one spectrum plot frame over a core with the
// spectrum services, for the plot tests (support/KavrelEditorHarness.h): what is
// its own here is the plot's place in a grey panel, a sine whose phase runs on
// across frequency changes, and idles that draw as a host's window update does.
#include "framework/core/Ticks.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"
#include "support/KavrelEditorHarness.h"
#include "support/TestMetaClass.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SpecPlotTest {

using SpectrumServices = ServiceListOf<KVLGeneralSpecService, KavrelSpecService, Kavrel3rdOctAnalysisService>;

inline std::unique_ptr<ServiceList> MakeSpectrumServices() { return std::make_unique<SpectrumServices>(); }

// A core whose main frame the test builds.
class PlotCore : public Kavrel {
public:
    PlotCore(PluginPlatform* platform, const IOConfig& config, std::function<Frame*(PluginUIRoot*)> build)
        : Kavrel(platform, config, &MakeSpectrumServices), mBuild(std::move(build)) {}
    Frame* CreateMainFrame(PluginUIRoot* root) override { return mBuild(root); }

private:
    std::function<Frame*(PluginUIRoot*)> mBuild;
};

// Fills its area with a neutral grey so snapshots show where the plot sits.
class PanelFrame : public Frame {
public:
    PanelFrame(Frame* parent, int w, int h) : Frame(parent, 0, 0, w, h, 0, 0) {}
    void Draw(DrawContext* context, const Rect* area) override {
        context->SetForeColor(HVWCanvas::ColorSpec{0x5050, 0x5050, 0x5858});
        context->FillRect(*area);
    }
};

struct Layout {
    int32_t x, y, w, h;
    int32_t windowW, windowH;
};
// The two places the panels put the plot.
inline constexpr Layout kNormal{9, 33, 501, 200, 520, 245};
inline constexpr Layout kSmall{10, 90, 269, 120, 290, 220};

struct Harness : KavrelEditorHarness<TestMetaClassScope> {
    explicit Harness(Layout layout = kNormal, float rate = 48000.0f, IOConfig io = IOConfig{2, 2})
        : KavrelEditorHarness(
              [this, io](PluginPlatform* platform) {
                  return new PlotCore(platform, io, [this](PluginUIRoot* r) { return BuildPanel(r); });
              },
              EditorSize{layout.windowW, layout.windowH}),
          mLayout(layout) {
        clock.SetMilliseconds(1000000);
        core->SetBlockSize(512);
        core->SetSampleRate(rate);
        // Opened without telling the platform, as the plot's tests always have.
        if (!root.Open()) throw std::runtime_error("editor did not open");
        root.Paint();
    }
    KVLSpecConfig& Config() { return *Service<KVLGeneralSpecService>().GetSpecConfig(); }
    KavrelSpecService& Fft() { return Service<KavrelSpecService>(); }
    Kavrel3rdOctAnalysisService& Oct() { return Service<Kavrel3rdOctAnalysisService>(); }

    // Feeds `seconds` of a sine (amplitude, Hz) to both inputs through the core.
    void Feed(double seconds, double hz, double amplitude = 1.0) {
        const int32_t block = 512;
        const auto frames = static_cast<int64_t>(seconds * core->GetSampleRate());
        std::vector<float> l(block), r(block), ol(block), orr(block);
        for (int64_t done = 0; done < frames; done += block) {
            for (int32_t i = 0; i < block; ++i) {
                // The phase runs on across calls, so a change of frequency makes no click.
                l[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(phase));
                r[static_cast<size_t>(i)] = l[static_cast<size_t>(i)];
                phase = std::fmod(phase + 2.0 * M_PI * hz / core->GetSampleRate(), 2.0 * M_PI);
                ++position;
            }
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            core->Process(in, out, block, false, ProcessMode::kMeasure);
        }
    }
    // Advances the clock by `ticks` and runs the editor's idle (timers), then
    // draws what asked for a redraw, as the host's paint would.
    void Idle(int32_t ticks = 3) {
        clock.Advance(static_cast<uint64_t>(ticks) * 17u);
        root.HostIdle();
        UIUpdateScope paint(&root, true);
    }
    // Feeds and idles in steps of 3 ticks for `seconds`.
    void Run(double seconds, double hz, double amplitude = 1.0) {
        const int steps = static_cast<int>(seconds / 0.051);
        for (int i = 0; i < steps; ++i) {
            Feed(0.051, hz, amplitude);
            Idle();
        }
    }
    // Pixel of the plot at local (x, y) as 0xRRGGBB.
    Raster::Pixel PlotPixel(int32_t x, int32_t y) { return PixelAt(mLayout.x + x, mLayout.y + y); }
    static Raster::Pixel ToPixel(const HVWCanvas::ColorSpec& c) {
        return Raster::MakePixel(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                                 static_cast<uint8_t>(c.blue));
    }
    bool Snapshot(const std::string& name) {
        std::string error;
        return root.WriteSnapshot(SnapshotPath(name), &error);
    }

    KVLSpecPlotFrame* plot = nullptr;
    uint64_t position = 0;
    double phase = 0.0;

private:
    Frame* BuildPanel(PluginUIRoot* r) {
        auto* panel = new PanelFrame(r->GetMainFrame(), mLayout.windowW, mLayout.windowH);
        plot = new KVLSpecPlotFrame(core.get(), panel, mLayout.x, mLayout.y, mLayout.w, mLayout.h, 0x100, 0);
        return panel;
    }

    Layout mLayout;
};

}  // namespace SpecPlotTest
