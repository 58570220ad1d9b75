/*
 * Supplies the stereo analyser's editor record: a fixed main-frame size and a builder that
 * registers the pictures and then stacks the header, the phase and balance panel, and the master
 * alarm and global strips.
 */
#include "editions/stereo_analyzer/StereoAnalyzerEditor.h"

#include "editions/stereo_analyzer/KavrelPhaseAndBalanceMeterFrame.h"
#include "editions/stereo_analyzer/StereoAnalyzerPicture.h"
#include "meters/pictures/MeterPictures.h"
#include "product/editor/EditionStrips.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace StereoAnalyzerEdition {

namespace {

// The size is the same whatever the flag passed in.
EditorSize MainFrameSize(bool) { return EditorSize{kWidth, kHeight}; }

void BuildMainFrame(Kavrel* core, KavrelMainFrame* mainFrame) {
    // Pictures are registered before any frame that draws from them is created.
    StereoAnalyzerPicture::Register();
    Pictures::RegisterMeterPictures();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kWidth, 0, StereoAnalyzerPicture::kHeaderSourceY,
                       StereoAnalyzerPicture::kPictureId);
    // The panel registers the five alarms that the master alarm groups, so it
    // comes first.
    new KavrelPhaseAndBalanceMeterFrame(core, mainFrame, 0, kPanelY);
    AddMasterAlarmAndGlobalStrips(core, mainFrame, kMasterAlarmY, kWidth,
                                  KavrelPhaseAndBalanceMeterFrame::AlarmNames());
}

}  // namespace

const EditionEditor& GetEditionEditor() {
    // Built once on first call; every caller gets the same record.
    static const EditionEditor editor{&MainFrameSize, &BuildMainFrame};
    return editor;
}

}  // namespace StereoAnalyzerEdition
