#pragma once
// The editor of a level meter edition (vertical or horizontal), open headless
// over the edition's real core (its meta class and editor installed as a
// plug-in file installs them): helpers click, type into fields, tick the
// editor's timers, feed a sine through the core and find frames. Snapshots
// land in the build tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "framework/gui/Frame.h"
#include "product/editor/EditionEditor.h"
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

namespace LevelMeterTest {

// Installs the edition for the harness's lifetime.
struct EditionScope {
    explicit EditionScope(Edition edition) { InstallEditionMetaClass(edition, HostFormat::VST); }
    ~EditionScope() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

inline Kavrel* NewCore(Edition edition, PluginPlatform* platform, IOConfig config) {
    return dynamic_cast<Kavrel*>(GetEditionCoreFactory(edition)(platform, config));
}

template <class T>
void CollectFrames(Frame* frame, std::vector<T*>& out) {
    for (Frame* child : frame->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
        CollectFrames(child, out);
    }
}

class Harness {
public:
    Harness(Edition edition, int width, int height, IOConfig config = {2, 2}, float sampleRate = 48000.0f)
        : edition(edition), core(NewCore(edition, &platform, config)), root(core.get(), Rect{0, 0, width, height}) {
        core->SetSampleRate(sampleRate);
        core->SetBlockSize(512);
    }
    ~Harness() { root.Close(); }

    bool Open() {
        const bool open = root.Open();
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }

    KVLAlarmManager& Alarms() { return *core->GetAlarmManager(); }
    KavrelLevelService& Service() { return *core->GetServiceList()->GetService<KavrelLevelService>(); }
    KVLLevelMeterConfig& Config() { return *Service().GetConfig(); }
    HeadlessWindowContext* Window() { return root.GetWindow(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    template <class T>
    T* First() {
        const auto frames = Frames<T>();
        return frames.empty() ? nullptr : frames.front();
    }
    // The strips of the main frame (header, panel, ...).
    const std::vector<Frame*>& Strips() { return root.GetMainFrame()->GetChildren().front()->GetChildren(); }

    Raster::Pixel PixelAt(int32_t x, int32_t y) { return Window()->GetSurface().GetPixel(x, y); }
    void Click(int32_t x, int32_t y, bool shift = false) {
        Window()->SetModifiers(false, shift);
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
        Window()->SetModifiers(false, false);
    }
    void Tick(uint64_t ticks = 1) {
        for (uint64_t i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.Idle();
        }
    }
    // A 1 kHz sine of the given peak on both channels (the right one at half
    // the level), through the core in 480-frame blocks.
    void FeedSine(float peak, int32_t frames) {
        std::vector<float> l(480), r(480);
        for (int32_t start = 0; start < frames; start += 480) {
            for (int i = 0; i < 480; ++i) {
                const float s = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * (start + i) / 48000.0));
                l[i] = peak * s;
                r[i] = 0.5f * peak * s;
            }
            float* channels[2] = {l.data(), r.data()};
            core->Process(channels, channels, 480, false, 0);
        }
    }

    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    Edition edition;
    EditionScope scope{edition};
    FakePluginPlatform platform;
    std::unique_ptr<Kavrel> core;
    HeadlessUIRoot root;
};

}  // namespace LevelMeterTest
