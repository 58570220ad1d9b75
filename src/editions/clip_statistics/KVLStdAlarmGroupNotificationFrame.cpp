/*
 * Puts the base's group lamp on picture 2000. The base is built with the cell geometry but no
 * picture, and the constructor then attaches the picture at the cell the base already picked. The
 * destructor detaches the picture before releasing its reference.
 */
#include "editions/clip_statistics/KVLStdAlarmGroupNotificationFrame.h"

#include "framework/pictures/CommonPictures.h"

KVLStdAlarmGroupNotificationFrame::KVLStdAlarmGroupNotificationFrame(Kavrel* core, Frame* parent, int x, int y,
                                                                     std::string groupName)
    : KVLAlarmGroupNotificationFrame(core, parent, x, y, kWidth, kHeight, kCellOrigin.x, kCellOrigin.y, nullptr,
                                     kCellStep.x, kCellStep.y, std::move(groupName)),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId) {
    // The base chose the cell of the group's state already; only the picture
    // was missing.
    const Point cell = GetSource();
    SetPixMap(mControls.GetWorld(), cell.x, cell.y, false);
}

KVLStdAlarmGroupNotificationFrame::~KVLStdAlarmGroupNotificationFrame() {
    SetPixMap(nullptr, 0, 0, false);
    mControls.Release();
}
