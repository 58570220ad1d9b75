#pragma once
// The stereo analyser's editor, open headless over the edition's real core
// (support/EditionHarness.h): what is its own here is its test signals
// (in phase, anti-phase, one channel, silence), played while the editor's
// timers run, and its balance and phase services.

#include "editions/common/EditionEditors.h"
#include "editions/stereo_analyzer/KavrelPhaseAndBalanceMeterFrame.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/editor/KavrelMainFrame.h"
#include "support/EditionHarness.h"

namespace StereoEditorTest {

enum class Signal { InPhase, AntiPhase, LeftOnly, Silence };

class StereoEditor : public EditionHarness<> {
public:
    static constexpr int kBlock = 512;

    StereoEditor() : EditionHarness(Edition::StereoAnalyzer, IOConfig{2, 2}, Size(), 44100.0f, kBlock) {}

    static EditorSize Size() { return GetEditionEditorOf(Edition::StereoAnalyzer)->EditionMainFrameSize(false); }

    // The edition's main frame (inside the UI root's top frame).
    KavrelMainFrame* Main() { return First<KavrelMainFrame>(); }
    KavrelPhaseAndBalanceMeterFrame* Panel() { return First<KavrelPhaseAndBalanceMeterFrame>(); }
    KVLPhaseConfig& Config() const { return *Phase().GetPhaseConfig(); }
    KavrelPhaseService& Phase() const { return Service<KavrelPhaseService>(); }
    KavrelBalanceService& Balance() const { return Service<KavrelBalanceService>(); }
    float AlarmValue(const char* name) const { return Alarms().FindAlarm(name)->currentValue; }

    // Feeds seconds of a 1 kHz sine at amplitude 0.5 in host blocks.
    void Feed(Signal signal, double seconds) {
        const double left = signal == Signal::Silence ? 0.0 : 0.5;
        const double right = signal == Signal::InPhase ? 0.5 : signal == Signal::AntiPhase ? -0.5 : 0.0;
        FeedSine(1000.0, left, right, static_cast<int>(seconds * 44100.0 / kBlock), kBlock);
    }
    // Feeds the signal in 51 ms pieces (3 ticks each) while the editor's
    // timers run, as a host would over that time.
    void Play(Signal signal, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.051) {
            Feed(signal, 0.051);
            Tick(3);
        }
    }
};

}  // namespace StereoEditorTest
