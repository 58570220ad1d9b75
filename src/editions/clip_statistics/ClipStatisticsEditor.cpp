/*
 * Supplies the clip statistics edition's editor record: a fixed-size function and a builder that
 * registers the panel picture and then creates the header frame, the statistics panel and the
 * master alarm and global strips at their fixed y positions.
 */
#include "editions/clip_statistics/ClipStatisticsEditor.h"

#include <string>
#include <vector>

#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/clip_statistics/ClipStatisticsPicture.h"
#include "editions/clip_statistics/KVLLevelStatsFrame.h"
#include "product/ValueNames.h"
#include "product/editor/EditionStrips.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace ClipStatsEdition {

namespace {

// Left and right of every statistic, then the two section groups.
std::vector<std::string> MasterAlarmMembers() {
    // Seven rows give 14 channel names, left before right; the two group names make 16.
    std::vector<std::string> names;
    for (const ClipStatsLayout::StatisticRow& row : ClipStatsLayout::kRows) {
        names.emplace_back(row.left);
        names.emplace_back(row.right);
    }
    names.emplace_back(ValueNames::kClipGroup);
    names.emplace_back(ValueNames::kOverGroup);
    return names;
}

// The flag is ignored; the size is always 401 x 419.
EditorSize EditionMainFrameSize(bool) { return EditorSize{kEditorWidth, kEditorHeight}; }

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    // Registers the picture first; the header frame below is given its id and source row.
    ClipStatsPicture::Register();
    new KVLHeaderFrame(core, mainFrame, 0, 0, kEditorWidth, 0, ClipStatsPicture::kHeaderSourceY,
                       ClipStatsPicture::kPictureId);
    new KVLLevelStatsFrame(core, mainFrame, 0, kPanelY);
    AddMasterAlarmAndGlobalStrips(core, mainFrame, kMasterAlarmY, kEditorWidth, MasterAlarmMembers());
}

}  // namespace

const EditionEditor& GetEditionEditor() {
    static const EditionEditor editor{&EditionMainFrameSize, &EditionMainFrameBuilder};
    return editor;
}

}  // namespace ClipStatsEdition
