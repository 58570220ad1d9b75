/*
 * Creates the master alarm strip and, directly beneath it at the strip's standard height, the
 * global strip with its top edge drawn. Both are children of the main frame and span the given
 * width.
 */
#include "product/editor/EditionStrips.h"

#include <utility>

#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KavrelMainFrame.h"

namespace {

constexpr int kMasterAlarmLeftInset = 30;
constexpr int kMasterAlarmRightInset = 10;

}  // namespace

void AddMasterAlarmAndGlobalStrips(Kavrel* core, KavrelMainFrame* mainFrame, int y, int width,
                                   std::vector<std::string> members) {
    // The new strips are attached to mainFrame as their parent, so neither pointer is kept here.
    new KVLMasterAlarmFrame(core, mainFrame, 0, y, width, std::move(members), 0, kMasterAlarmLeftInset,
                            kMasterAlarmRightInset);
    new KVLGlobalFrame(core, mainFrame, 0, y + KVLMasterAlarmFrame::GetFrameHeight(), width, true);
}
