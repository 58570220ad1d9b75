/*
 * A 10 x 10 on/off box whose images come from the shared control picture, held for the box's
 * lifetime.
 */
#include "editions/level_meter/KCGCheckbox.h"

#include "framework/pictures/CommonPictures.h"

KCGCheckbox::KCGCheckbox(Frame* parent, int x, int y)
    : BooleanButton(parent, Point{x, y}, Point{kSize, kSize}, Point{11, 0}, Point{1, 183}, nullptr, 0, 0, nullptr),
      mPicture(parent->GetUIRoot(), Pictures::kControlPictureId) {
    SetPixMap(mPicture.GetWorld());
    SetDisabledImageOrigin(Point{23, 183});
}

KCGCheckbox::~KCGCheckbox() {
    // The pixmap is detached before the picture reference is released, so the button never points
    // at a released picture.
    SetPixMap(nullptr);
    mPicture.Release();
}
