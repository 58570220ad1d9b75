#pragma once
// The horizontal level meter's editor, open headless over the edition's real
// core (its meta class and editor installed as a plug-in file installs them):
// helpers feed a sine through the core, tick the editor's timers one by one,
// click, find frames and write snapshots into the build tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "editions/horz_level_meter/HorzMeterEditor.h"
#include "editions/horz_level_meter/KavrelHorMeterFrame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/HeadlessWindowContext.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"

namespace HorzMeterTest {

// Installs the edition for the harness's lifetime.
struct EditionScope {
    EditionScope() { InstallEditionMetaClass(Edition::HorzLevelMeter, HostFormat::VST); }
    ~EditionScope() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

inline Kavrel* NewCore(PluginPlatform* platform, IOConfig config) {
    return dynamic_cast<Kavrel*>(GetEditionCoreFactory(Edition::HorzLevelMeter)(platform, config));
}

// Depth-first list of the frames of type T below frame.
template <class T>
void CollectFrames(Frame* frame, std::vector<T*>& out) {
    for (Frame* child : frame->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
        CollectFrames(child, out);
    }
}

class Harness {
public:
    static constexpr int kBlock = 480;
    static constexpr float kRate = 48000.0f;

    explicit Harness(IOConfig config = {2, 2})
        : core(NewCore(&platform, config)),
          root(core.get(), Rect{0, 0, HorzMeterEditor::kWidth, HorzMeterEditor::kHeight}) {
        core->SetSampleRate(kRate);
        core->SetBlockSize(kBlock);
    }
    ~Harness() { root.Close(); }

    bool Open() {
        const bool open = root.Open();
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }

    KVLAlarmManager& Alarms() { return *core->GetAlarmManager(); }
    KVLLevelMeterConfig& Config() { return *core->GetServiceList()->GetService<KavrelLevelService>()->GetConfig(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    template <class T>
    T* Find() {
        const std::vector<T*> frames = Frames<T>();
        return frames.empty() ? nullptr : frames.front();
    }
    KavrelHorMeterFrame* Panel() { return Find<KavrelHorMeterFrame>(); }

    // Feeds seconds of a 1 kHz sine of the given peak amplitudes in host blocks.
    void Feed(float left, float right, double seconds) {
        std::vector<float> l(kBlock), r(kBlock);
        float* channels[2] = {l.data(), r.data()};
        const auto blocks = static_cast<long>(seconds * kRate / kBlock);
        for (long b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i) {
                const double s = std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(mFrame++) / kRate);
                l[i] = left * static_cast<float>(s);
                r[i] = right * static_cast<float>(s);
            }
            core->Process(channels, channels, kBlock, false, 0);
        }
    }
    // The signal while the editor's timers run: one 10 ms block per tick.
    void Play(float left, float right, int ticks) {
        for (int t = 0; t < ticks; ++t) {
            Feed(left, right, 0.017);
            Tick();
        }
    }
    // Advances the clock tick by tick; after each the host's idle runs the
    // editor's timers and messages and the dirty frames are drawn (the meters
    // move their holds while they draw).
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.HostIdle();
            UIUpdateScope flush(&root, true);
        }
    }
    void Click(int32_t x, int32_t y) {
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
    }
    Raster::Pixel PixelAt(int32_t x, int32_t y) { return root.GetWindow()->GetSurface().GetPixel(x, y); }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    EditionScope edition;
    FakePluginPlatform platform;
    std::unique_ptr<Kavrel> core;
    HeadlessUIRoot root;

private:
    long mFrame = 0;
};

}  // namespace HorzMeterTest
