/*
 * Sizes and builds the multimeter editor: the header frame on top, the panel below it at
 * kHeaderHeight, then the master alarm and global strips from the panel's bottom edge. The panel
 * height comes from MultimeterLayout and depends on the core's channel configuration, so the size
 * and the builder agree: with two channels 24 + 490 + 36 + 41 = 591, with one 24 + 360 + 36 + 41 =
 * 461. GetEditionEditor pairs the size function with the builder in one record.
 */
#include "editions/multimeter/MultimeterEditor.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editions/multimeter/KVLMiniComboFrame.h"
#include "editions/multimeter/MultimeterLayout.h"
#include "editions/multimeter/MultimeterPicture.h"
#include "framework/pictures/CommonPictures.h"
#include "meters/pictures/MeterPictures.h"
#include "product/ValueNames.h"
#include "product/core/Kavrel.h"
#include "product/editor/EditionStrips.h"
#include "product/editor/KVLHeaderFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace MultimeterEdition {

namespace {

constexpr int kHeaderHeight = 24;
constexpr int kGlobalHeight = 36;
constexpr int kMasterAlarmHeight = 41;

// Left/right pairs of the level and clip values plus correlation and balance; the hidden-clip rows
// of the panel are not among them.
std::vector<std::string> MasterAlarmMembers() {
    using namespace ValueNames;
    return {kLevFullScaleSamL, kLevFullScaleSamR,  kLevHeadroomL,       kLevHeadroomR,   kLevOverloadL,
            kLevOverloadR,     kClipIncidentsLeft, kClipIncidentsRight, kMaxClipRunLeft, kMaxClipRunRight,
            kClipsLeft,        kClipsRight,        kCorrelationAvg,     kBalanceLevel};
}

}  // namespace

EditorSize MultimeterPanelSize(bool mono) {
    return EditorSize{MultimeterLayout::kWidth, mono ? MultimeterLayout::kMonoHeight : MultimeterLayout::kStereoHeight};
}

EditorSize EditionMainFrameSize(bool mono) {
    const EditorSize panel = MultimeterPanelSize(mono);
    // The sum is at most 591, so the 16-bit casts lose nothing.
    return EditorSize{static_cast<int16_t>(panel.width),
                      static_cast<int16_t>(kHeaderHeight + panel.height + kGlobalHeight + kMasterAlarmHeight)};
}

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    // Both pictures are registered before any frame that draws from them is created.
    MultimeterPicture::Register();
    Pictures::RegisterMeterPictures();
    const EditorSize panel = MultimeterPanelSize(core->IsMonoConfiguration());
    new KVLHeaderFrame(core, mainFrame, 0, 0, panel.width, 0, MultimeterPicture::kHeaderSourceY,
                       MultimeterPicture::kPictureId);
    // The panel registers the alarms the master alarm strip groups, so it comes first.
    new KVLMiniComboFrame(core, mainFrame, 0, kHeaderHeight);
    // The panel's bottom edge in the main frame: 24 + 490 = 514 with two channels, 24 + 360 = 384
    // with one.
    const int masterY = kHeaderHeight + panel.height;
    AddMasterAlarmAndGlobalStrips(core, mainFrame, masterY, panel.width, MasterAlarmMembers());
}

const EditionEditor& GetEditionEditor() {
    // A function-local static, built once on first call, so every caller gets the same record.
    static const EditionEditor editor{&EditionMainFrameSize, &EditionMainFrameBuilder};
    return editor;
}

}  // namespace MultimeterEdition
