#pragma once
// The clip statistics edition's editor, open headless over the edition's real
// core (its meta class and editor installed as a plug-in file installs them):
// helpers click, type into fields, tick the editor's timers, feed audio
// through the core, and find the panel's frames. Snapshots land in the build
// tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editions/clip_statistics/ClipStatsEditor.h"
#include "editions/clip_statistics/KVLCounterBarDisplay.h"
#include "editions/clip_statistics/KVLLevelStatsFrame.h"
#include "editions/common/EditionMetaClasses.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/HeadlessWindowContext.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/clip/KVLClipStatsService.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"

namespace ClipStatsTest {

// Installs the edition for the harness's lifetime.
struct EditionScope {
    EditionScope() { InstallEditionMetaClass(Edition::ClipStatistics, HostFormat::VST); }
    ~EditionScope() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

inline Kavrel* NewCore(PluginPlatform* platform, IOConfig config) {
    PluginCore* core = GetEditionCoreFactory(Edition::ClipStatistics)(platform, config);
    return dynamic_cast<Kavrel*>(core);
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
    explicit Harness(IOConfig config = {2, 2})
        : core(NewCore(&platform, config)),
          root(core.get(), Rect{0, 0, ClipStatsEdition::kEditorWidth, ClipStatsEdition::kEditorHeight}) {
        core->SetSampleRate(48000.0f);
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
    KVLClipStatsService& Service() { return *core->GetServiceList()->GetService<KVLClipStatsService>(); }
    KVLClipStatsConfig& Config() { return *Service().GetClipStatsConfig(); }
    HeadlessWindowContext* Window() { return root.GetWindow(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    KVLLevelStatsFrame* Panel() {
        const auto panels = Frames<KVLLevelStatsFrame>();
        return panels.empty() ? nullptr : panels.front();
    }
    KVLCounterBarDisplay* Bar(const std::string& valueName) {
        for (KVLCounterBarDisplay* bar : Frames<KVLCounterBarDisplay>()) {
            if (bar->GetValueName() == valueName) return bar;
        }
        return nullptr;
    }

    Raster::Pixel PixelAt(int32_t x, int32_t y) { return Window()->GetSurface().GetPixel(x, y); }
    void Paint() { root.Paint(); }
    void Click(int32_t x, int32_t y, bool shift = false) {
        Window()->SetModifiers(false, shift);
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
        Window()->SetModifiers(false, false);
    }
    // Advances the clock by whole ticks and runs the editor's idle.
    void Tick(uint64_t ticks = 1) {
        clock.Advance(ticks * 17);
        root.Idle();
    }
    // What a confirmed in-place edit of field n hands to the panel.
    void Type(int32_t field, const std::string& text) { Panel()->GetFieldText(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetFieldText(field)->GetText(); }

    // A block through the core with every sample at the given levels.
    void Feed(float left, float right, int32_t frames) {
        std::vector<float> l(frames, left), r(frames, right);
        float* channels[2] = {l.data(), r.data()};
        core->Process(channels, channels, frames, false, 0);
    }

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
};

}  // namespace ClipStatsTest
