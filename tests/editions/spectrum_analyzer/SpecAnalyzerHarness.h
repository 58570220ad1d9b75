#pragma once
// The spectrum analyser edition's editor, open headless over the edition's
// real core (its meta class and editor installed as a plug-in file installs
// them), with settings-file dialogs answered from a script: helpers click,
// type into fields, tick the editor's timers, feed a sine through the core
// and find the panel's frames. Snapshots land in the build tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "framework/controls/GenericControl.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "product/editor/ProductEditorHarness.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"

namespace SpecAnalyzerTest {

// Installs the edition for the harness's lifetime.
struct EditionScope {
    EditionScope() { InstallEditionMetaClass(Edition::SpectrumAnalyzer, HostFormat::VST); }
    ~EditionScope() {
        InstallEditionEditor(nullptr);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

inline Kavrel* NewCore(PluginPlatform* platform, IOConfig config) {
    return dynamic_cast<Kavrel*>(GetEditionCoreFactory(Edition::SpectrumAnalyzer)(platform, config));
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
    explicit Harness(IOConfig config = {2, 2}, float rate = 48000.0f)
        : core(NewCore(&platform, config)),
          root(core.get(), Rect{0, 0, SpectrumAnalyzerEdition::kEditorWidth, SpectrumAnalyzerEdition::kEditorHeight}) {
        core->SetSampleRate(rate);
        core->SetBlockSize(512);
    }
    ~Harness() { root.Close(); }

    bool Open() {
        const bool open = root.Open();
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }

    KVLSpecConfig& Config() {
        return *core->GetServiceList()->GetService<KVLGeneralSpecService>()->GetSpecConfig();
    }
    KVLAlarmManager& Alarms() { return *core->GetAlarmManager(); }
    ProductEditorTest::ScriptedWindow* Files() { return root.GetScriptedWindow(); }

    template <class T>
    std::vector<T*> Frames() {
        std::vector<T*> frames;
        CollectFrames(root.GetMainFrame(), frames);
        return frames;
    }
    KavrelSpecFrame* Panel() {
        const auto panels = Frames<KavrelSpecFrame>();
        return panels.empty() ? nullptr : panels.front();
    }
    // A control of the panel, as a value holder.
    GenericControl* Control(int32_t id) { return Panel()->GetControl(id); }
    // What a click on a control does: the value it reports.
    void Press(int32_t id, int32_t value) { Control(id)->ForceSetValue(value); }

    // Captions of the error frames shown in the editor, oldest first.
    std::vector<std::string> ShownErrors() {
        std::vector<std::string> captions;
        for (Frame* child : root.GetMainFrame()->GetChildren()) {
            if (auto* error = dynamic_cast<ErrorFrame*>(child)) captions.push_back(error->GetCaption());
        }
        return captions;
    }

    Raster::Pixel PixelAt(int32_t x, int32_t y) { return root.GetWindow()->GetSurface().GetPixel(x, y); }
    void Paint() { root.Paint(); }
    void Click(int32_t x, int32_t y, bool shift = false) {
        root.GetWindow()->SetModifiers(false, shift);
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
        root.GetWindow()->SetModifiers(false, false);
    }
    // Advances the clock and runs the editor's timers, then draws what asked
    // for a redraw, as the host's paint would: the plot reads its band meters
    // when it draws, and a meter left unread past its hold falls back to rest.
    void Tick(uint64_t ticks = 1) {
        clock.Advance(ticks * 17);
        root.Idle();
        UIUpdateScope paint(&root, true);
    }
    void Type(int32_t field, const std::string& text) { Panel()->GetReadoutField(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetReadoutField(field)->GetText(); }

    // seconds of a sine (Hz, amplitude) on both inputs through the core, in
    // 512-frame blocks, with the editor's ticks in between.
    void Feed(double seconds, double hz, double amplitude = 0.5) {
        const int32_t block = 512;
        const auto frames = static_cast<int64_t>(seconds * core->GetSampleRate());
        std::vector<float> l(block), r(block);
        for (int64_t done = 0; done < frames; done += block) {
            for (int32_t i = 0; i < block; ++i) {
                const double t = static_cast<double>(done + i) / core->GetSampleRate();
                l[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * t));
                r[static_cast<size_t>(i)] = 0.5f * l[static_cast<size_t>(i)];
            }
            float* channels[2] = {l.data(), r.data()};
            core->Process(channels, channels, block, false, 0);
            Tick(1);
        }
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
    ProductEditorTest::ScriptedUIRoot root;
};

}  // namespace SpecAnalyzerTest
