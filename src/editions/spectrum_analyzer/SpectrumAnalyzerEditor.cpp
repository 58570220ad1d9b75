/*
 * Builds the spectrum analyser editor from two callbacks: a fixed size and a builder that
 * registers the skin picture, then adds the header strip, the spectrum panel and the global strip
 * to the main frame and puts the master alarm over both band-level alarms. GetEditionEditor hands
 * out that one pair.
 */
#include "editions/spectrum_analyzer/SpectrumAnalyzerEditor.h"

#include <string>
#include <vector>

#include "editions/spectrum_analyzer/KVLSpecBandLevelAlarmFrame.h"
#include "editions/spectrum_analyzer/KavrelSpecFrame.h"
#include "editions/spectrum_analyzer/SpectrumAnalyzerPicture.h"
#include "product/alarms/MasterAlarm.h"
#include "product/core/Kavrel.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace SpectrumAnalyzerEdition {

namespace {

// The flag is ignored, so the size is always 588 x 429 (24 + 369 + 36).
EditorSize EditionMainFrameSize(bool) { return EditorSize{kEditorWidth, kEditorHeight}; }

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    // Registered first, because the header frame draws from kPictureId.
    SpectrumAnalyzerPicture::Register();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kEditorWidth, 0, SpectrumAnalyzerPicture::kHeaderSourceY,
                       SpectrumAnalyzerPicture::kPictureId);
    new KavrelSpecFrame(core, mainFrame, Point{0, kPanelY});
    RegisterMasterAlarm(core->GetAlarmManager(),
                        {KVLSpecBandLevelAlarmFrame::kLeftAlarm, KVLSpecBandLevelAlarmFrame::kRightAlarm});
    new KVLGlobalFrame(core, mainFrame, 0, kGlobalY, kEditorWidth, false);
}

}  // namespace

const EditionEditor& GetEditionEditor() {
    // A function-local static, built once on first call; every caller gets the same object.
    static const EditionEditor editor{&EditionMainFrameSize, &EditionMainFrameBuilder};
    return editor;
}

}  // namespace SpectrumAnalyzerEdition
