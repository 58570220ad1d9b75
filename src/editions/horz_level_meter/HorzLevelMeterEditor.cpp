#include "editions/horz_level_meter/HorzLevelMeterEditor.h"

#include "editions/horz_level_meter/HorzLevelMeterPicture.h"
#include "editions/horz_level_meter/KavrelHorMeterFrame.h"
#include "meters/level/LevelMeterAlarms.h"
#include "meters/pictures/MeterPictures.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace HorzLevelMeterEdition {

namespace {

// The master alarm fills the global strip's height but for its top and
// bottom lines.
const int kMasterAlarmHeight = KVLGlobalFrame::GetFrameHeight() - 2;

EditorSize MainFrameSize(bool) { return EditorSize{kWidth, kHeight}; }

void BuildMainFrame(Kavrel* core, KavrelMainFrame* mainFrame) {
    HorzMeterPicture::Register();
    Pictures::RegisterMeterPictures();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kWidth, 0, HorzMeterPicture::kHeaderSourceY,
                       HorzMeterPicture::kPictureId);
    // The panel's meter container registers the alarms the master alarm
    // groups, so the panel comes first.
    new KavrelHorMeterFrame(core, mainFrame, 0, kPanelY);
    auto* global = new KVLGlobalFrame(core, mainFrame, 0, kGlobalY, kWidth, false);
    new KVLMasterAlarmFrame(core, global, kMasterAlarmX, kMasterAlarmY, kMasterAlarmWidth, LevelMeterAlarmNames(),
                            kMasterAlarmHeight, 0, 0);
}

}  // namespace

const EditionEditor& GetEditionEditor() {
    static const EditionEditor editor{&MainFrameSize, &BuildMainFrame};
    return editor;
}

}  // namespace HorzLevelMeterEdition
