#include "editions/level_meter/LevelMeterEditor.h"

#include "editions/level_meter/KavrelVerticalMeterFrame.h"
#include "editions/level_meter/LevelMeterPicture.h"
#include "meters/pictures/MeterPictures.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace LevelMeterEdition {

namespace {

constexpr int kMasterAlarmLeftInset = 30;
constexpr int kMasterAlarmRightInset = 10;

}  // namespace

const std::vector<std::string>& MasterAlarmMembers() {
    static const std::vector<std::string> names{ValueNames::kLevFullScaleSamL, ValueNames::kLevFullScaleSamR,
                                                ValueNames::kLevHeadroomL,     ValueNames::kLevHeadroomR,
                                                ValueNames::kLevOverloadL,     ValueNames::kLevOverloadR};
    return names;
}

EditorSize EditionMainFrameSize(bool) { return EditorSize{kEditorWidth, kEditorHeight}; }

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    LevelMeterPicture::Register();
    Pictures::RegisterMeterPictures();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kEditorWidth, 0, LevelMeterPicture::kHeaderSourceY,
                       LevelMeterPicture::kPictureId);
    // The panel's meter container registers the alarms the master alarm groups.
    new KavrelVerticalMeterFrame(core, mainFrame, 0, kPanelY);
    new KVLMasterAlarmFrame(core, mainFrame, 0, kMasterAlarmY, kEditorWidth, MasterAlarmMembers(), 0,
                            kMasterAlarmLeftInset, kMasterAlarmRightInset);
    new KVLGlobalFrame(core, mainFrame, 0, kGlobalY, kEditorWidth, true);
}

const EditionEditor& GetEditionEditor() {
    static const EditionEditor editor{&EditionMainFrameSize, &EditionMainFrameBuilder};
    return editor;
}

}  // namespace LevelMeterEdition
