#pragma once
// The stereo analyser's editor, open headless over the edition's real core
// (balance and phase services): the edition's editor hook is installed, the
// UI root draws into memory, and helpers feed test signals, tick timers,
// click and write snapshots into the build tree.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editions/common/EditionEditors.h"
#include "editions/common/EditionMetaClasses.h"
#include "editions/stereo_analyzer/KavrelPhaseAndBalanceMeterFrame.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/KVLAlarmManager.h"
#include "product/core/Kavrel.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"
#include "support/ErrorRecorder.h"
#include "support/FakeClock.h"
#include "support/FakePluginPlatform.h"
#include "support/SnapshotPath.h"
#include "support/TestMetaClass.h"

namespace StereoEditorTest {

enum class Signal { InPhase, AntiPhase, LeftOnly, Silence };

class StereoEditor {
public:
    StereoEditor()
        : core(static_cast<Kavrel*>(GetEditionCoreFactory(Edition::StereoAnalyzer)(&platform, IOConfig{2, 2}))),
          root(core.get(), Rect{0, 0, Size().width, Size().height}) {
        Pictures::RegisterCommonPictures();
        InstallEditionEditor(GetEditionEditorOf(Edition::StereoAnalyzer));
        core->SetSampleRate(44100.0f);
        core->SetBlockSize(kBlock);
    }
    ~StereoEditor() {
        root.Close();
        InstallEditionEditor(nullptr);
    }

    static EditorSize Size() { return GetEditionEditorOf(Edition::StereoAnalyzer)->EditionMainFrameSize(false); }

    bool Open() {
        const bool open = root.Open();
        platform.mEditorOpen = open;
        if (open) root.Paint();
        return open;
    }
    // The edition's main frame (inside the UI root's top frame).
    KavrelMainFrame* Main() {
        for (Frame* child : root.GetMainFrame()->GetChildren()) {
            if (auto* main = dynamic_cast<KavrelMainFrame*>(child)) return main;
        }
        return nullptr;
    }
    KavrelPhaseAndBalanceMeterFrame* Panel() {
        if (Main() == nullptr) return nullptr;
        for (Frame* child : Main()->GetChildren()) {
            if (auto* panel = dynamic_cast<KavrelPhaseAndBalanceMeterFrame*>(child)) return panel;
        }
        return nullptr;
    }
    KVLPhaseConfig& Config() const {
        return *core->GetServiceList()->GetService<KavrelPhaseService>()->GetPhaseConfig();
    }
    KavrelPhaseService& Phase() const { return *core->GetServiceList()->GetService<KavrelPhaseService>(); }
    KavrelBalanceService& Balance() const { return *core->GetServiceList()->GetService<KavrelBalanceService>(); }
    KVLAlarmManager& Alarms() const { return *core->GetAlarmManager(); }
    float AlarmValue(const char* name) const { return Alarms().FindAlarm(name)->currentValue; }

    // Feeds seconds of a 1 kHz sine at amplitude 0.5 in host blocks.
    void Feed(Signal signal, double seconds) {
        std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        const auto blocks = static_cast<int>(seconds * 44100.0 / kBlock);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i) {
                const double t = static_cast<double>(mFrame++) / 44100.0;
                const float s = signal == Signal::Silence ? 0.0f : 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * t));
                left[i] = s;
                right[i] = signal == Signal::InPhase ? s : signal == Signal::AntiPhase ? -s : 0.0f;
            }
            core->Process(in, out, kBlock, false, 0);
        }
    }
    // Feeds the signal in 51 ms pieces (3 ticks each) while the editor's
    // timers run, as a host would over that time.
    void Play(Signal signal, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.051) {
            Feed(signal, 0.051);
            Tick(3);
        }
    }
    // Advances the clock by whole ticks and runs the editor's idle after each.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(17);
            root.Idle();
        }
    }
    void Click(int x, int y) {
        root.MouseDown(x, y);
        root.MouseUp(Point{x, y});
    }
    Raster::Pixel PixelAt(int x, int y) { return root.GetWindow()->GetSurface().GetPixel(x, y); }
    void Snapshot(const std::string& name) {
        root.Paint();
        std::string error;
        EXPECT_TRUE(root.WriteSnapshot(SnapshotPath(name), &error)) << error;
    }

    static constexpr int kBlock = 512;
    FakeClock clock{1000 * 17};
    ErrorRecorder errors;
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    std::unique_ptr<Kavrel> core;
    HeadlessUIRoot root;

private:
    long mFrame = 0;
};

}  // namespace StereoEditorTest
