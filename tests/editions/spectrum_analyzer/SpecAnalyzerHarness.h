#pragma once
// The spectrum analyser edition's editor, open headless over the edition's
// real core (support/EditionHarness.h), with settings-file dialogs answered
// from a script: what is its own here is the panel's controls and fields, the
// error captions, and ticks that draw as the host's paint would.

#include <cstdint>
#include <string>
#include <vector>

#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"
#include "framework/controls/GenericControl.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"
#include "support/EditionHarness.h"
#include "support/ScriptedUIRoot.h"

namespace SpecAnalyzerTest {

class Harness : public EditionHarness<ScriptedUIRoot> {
public:
    explicit Harness(IOConfig config = {2, 2}, float rate = 48000.0f)
        : EditionHarness(Edition::SpectrumAnalyzer, config,
                         EditorSize{SpectrumAnalyzerEdition::kEditorWidth, SpectrumAnalyzerEdition::kEditorHeight},
                         rate, 512) {}

    KVLSpecConfig& Config() { return *Service<KVLGeneralSpecService>().GetSpecConfig(); }
    ScriptedWindow* Files() { return root.GetScriptedWindow(); }

    KavrelSpecFrame* Panel() { return First<KavrelSpecFrame>(); }
    // A control of the panel, as a value holder.
    GenericControl* Control(int32_t id) { return Panel()->GetControl(id); }
    // What a click on a control does: the value it reports.
    void Press(int32_t id, int32_t value) { Control(id)->ForceSetValue(value); }

    // Captions of the error frames shown in the editor, oldest first.
    std::vector<std::string> ShownErrors() {
        std::vector<std::string> captions;
        for (ErrorFrame* error : ErrorFrames()) captions.push_back(error->GetCaption());
        return captions;
    }

    // Advances the clock and runs the editor's timers, then draws what asked
    // for a redraw, as the host's paint would: the plot reads its band meters
    // when it draws, and a meter left unread past its hold falls back to rest.
    void Tick(uint64_t ticks = 1) {
        Leap(ticks);
        UIUpdateScope paint(&root, true);
    }
    void Type(int32_t field, const std::string& text) { Panel()->GetReadoutField(field)->EditFinished(&text); }
    std::string FieldText(int32_t field) { return Panel()->GetReadoutField(field)->GetText(); }

    // seconds of a sine (Hz, amplitude; the right input at half of it) through
    // the core from its start, in 512-frame blocks with the editor's ticks in between.
    void Feed(double seconds, double hz, double amplitude = 0.5) {
        const auto frames = static_cast<int64_t>(seconds * core->GetSampleRate());
        sineFrame = 0;
        FeedSine(hz, amplitude, 0.5 * amplitude, (frames + 511) / 512, 512, [this] { Tick(1); });
    }
};

}  // namespace SpecAnalyzerTest
