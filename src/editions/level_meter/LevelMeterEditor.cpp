/*
 * Builds the level meter edition's editor from a fixed size and a builder. The builder registers
 * the edition's and the meters' pictures, then stacks the header, the vertical meter panel at
 * kPanelY and the master alarm and global strips into the main frame. Both functions are handed
 * out through one static hook record.
 */
#include "editions/level_meter/LevelMeterEditor.h"

#include "editions/level_meter/KavrelVerticalMeterFrame.h"
#include "editions/level_meter/LevelMeterPicture.h"
#include "meters/level/LevelMeterAlarms.h"
#include "meters/pictures/MeterPictures.h"
#include "product/editor/EditionStrips.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace LevelMeterEdition {

namespace {

// The flag is ignored, so the size is always 321 x 649.
EditorSize EditionMainFrameSize(bool) { return EditorSize{kEditorWidth, kEditorHeight}; }

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    LevelMeterPicture::Register();
    Pictures::RegisterMeterPictures();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kEditorWidth, 0, LevelMeterPicture::kHeaderSourceY,
                       LevelMeterPicture::kPictureId);
    // The panel's meter container registers the alarms the master alarm groups.
    new KavrelVerticalMeterFrame(core, mainFrame, 0, kPanelY);
    AddMasterAlarmAndGlobalStrips(core, mainFrame, kMasterAlarmY, kEditorWidth, LevelMeterAlarmNames());
}

}  // namespace

const EditionEditor& GetEditionEditor() {
    // A function-local static, built once on the first call, so every caller gets the same record.
    static const EditionEditor editor{&EditionMainFrameSize, &EditionMainFrameBuilder};
    return editor;
}

}  // namespace LevelMeterEdition
