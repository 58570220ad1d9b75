#pragma once
// The multimeter's editor, open headless over the edition's real core (its
// meta class and editor installed as a plug-in file installs them), in a
// window whose settings-file dialog answers from a script: helpers feed
// audio through the core, tick the editor's timers, click, type into the
// panel's fields, find frames and write snapshots into the build tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editions/common/EditionEditors.h"
#include "editions/common/EditionMetaClasses.h"
#include "editions/multimeter/KVLMiniComboFrame.h"
#include "editions/multimeter/MultimeterEditor.h"
#include "framework/gui/ErrorFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/core/Kavrel.h"
#include "product/editor/KavrelMainFrame.h"
#include "product/editor/ProductEditorHarness.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"

namespace MultimeterTest {

// Installs the edition for the harness's lifetime.
struct EditionScope {
    EditionScope() { InstallEditionMetaClass(Edition::Multimeter, HostFormat::VST); }
    ~EditionScope() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

inline Kavrel* NewCore(PluginPlatform* platform, IOConfig config) {
    return dynamic_cast<Kavrel*>(GetEditionCoreFactory(Edition::Multimeter)(platform, config));
}

inline EditorSize SizeOf(IOConfig config) { return MultimeterEdition::EditionMainFrameSize(config.inputs == 1); }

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
          root(core.get(), Rect{0, 0, static_cast<int16_t>(SizeOf(config).width),
                                static_cast<int16_t>(SizeOf(config).height)}) {
        core->SetSampleRate(48000.0f);
        core->SetBlockSize(kBlock);
    }
    ~Harness() { root.Close(); }

    bool Open() {
        const bool open = root.Open();
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }
    void Close() {
        root.Close();
        platform.mEditorOpen = false;
    }

    KVLAlarmManager& Alarms() { return *core->GetAlarmManager(); }
    const KVLAlarmManager::AlarmInfo& Alarm(const std::string& name) {
        const KVLAlarmManager::AlarmInfo* record = Alarms().FindAlarm(name);
        EXPECT_NE(record, nullptr) << name;
        static const KVLAlarmManager::AlarmInfo none;
        return record != nullptr ? *record : none;
    }
    template <class T>
    T& Service() {
        return *core->GetServiceList()->GetService<T>();
    }
    KVLClipStatsConfig& ClipConfig() { return *Service<KVLClipStatsService>().GetClipStatsConfig(); }
    KVLLevelMeterConfig& LevelConfig() { return *Service<KavrelLevelService>().GetConfig(); }
    KVLPhaseConfig& PhaseConfig() { return *Service<KavrelPhaseService>().GetPhaseConfig(); }
    KVLSpecConfig& SpecConfig() { return *Service<KVLGeneralSpecService>().GetSpecConfig(); }

    ProductEditorTest::ScriptedWindow* Files() { return root.GetScriptedWindow(); }
    HeadlessWindowContext* Window() { return root.GetWindow(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    KVLMiniComboFrame* Panel() {
        const auto panels = Frames<KVLMiniComboFrame>();
        return panels.empty() ? nullptr : panels.front();
    }
    std::vector<ErrorFrame*> ErrorFrames() { return Frames<ErrorFrame>(); }

    // The panel's control of that id pressed (what its value change does).
    void Control(int32_t id, int times = 1) {
        for (int i = 0; i < times; ++i) Panel()->OnControlValueChanged(id, 1, nullptr);
    }
    // What a confirmed in-place edit of value field n hands to the panel.
    void Type(int32_t field, const std::string& text) { Panel()->GetValueField(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetValueField(field)->GetText(); }

    // Blocks through the core with every sample at the given levels.
    void Feed(float left, float right, int32_t frames) {
        std::vector<float> l(static_cast<size_t>(frames), left), r(static_cast<size_t>(frames), right);
        float* channels[2] = {l.data(), r.data()};
        core->Process(channels, channels, frames, false, 0);
    }
    // Seconds of a 1 kHz sine (amplitude 0.5, the right channel scaled) in host blocks.
    void FeedSine(double seconds, float rightGain = 1.0f) {
        std::vector<float> l(kBlock), r(kBlock);
        float* channels[2] = {l.data(), r.data()};
        const auto blocks = static_cast<int>(seconds * 48000.0 / kBlock);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i) {
                const double t = static_cast<double>(mFrame++) / 48000.0;
                l[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * t));
                r[static_cast<size_t>(i)] = rightGain * l[static_cast<size_t>(i)];
            }
            core->Process(channels, channels, kBlock, false, 0);
        }
    }
    // Advances the clock by whole ticks, idling the editor after each.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.Idle();
        }
    }
    Raster::Pixel PixelAt(int32_t x, int32_t y) { return Window()->GetSurface().GetPixel(x, y); }
    void Paint() { root.Paint(); }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    static constexpr int kBlock = 512;
    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    EditionScope edition;
    FakePluginPlatform platform;
    std::unique_ptr<Kavrel> core;
    ProductEditorTest::ScriptedUIRoot root;

private:
    long mFrame = 0;
};

}  // namespace MultimeterTest
