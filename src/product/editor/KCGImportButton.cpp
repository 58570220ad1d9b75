/*
 * Builds the import button from one of three fixed pairs of image origins on the control picture.
 * The set index is checked before the base button is constructed.
 */
#include "product/editor/KCGImportButton.h"

#include "framework/core/AppFrameException.h"
#include "framework/pictures/CommonPictures.h"

namespace {

struct ImageSet {
    Point origin;
    Point disabledOrigin;
};

constexpr ImageSet kImageSets[3] = {
    {{72, 2}, {96, 2}},
    {{110, 2}, {134, 2}},
    {{148, 2}, {172, 2}},
};

// Called from the initialiser list, so a bad index throws before ActionButton is built. For
// example, 3 throws, and 1 gives the normal origin (110, 2) and the disabled origin (134, 2).
const ImageSet& CheckedImageSet(int32_t imageSet) {
    if (imageSet < 0 || imageSet > 2) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    return kImageSets[imageSet];
}

}  // namespace

KCGImportButton::KCGImportButton(Frame* parent, int x, int y, int32_t imageSet)
    : ActionButton(parent, Point{x, y}, Point{11, 11}, Point{12, 0}, CheckedImageSet(imageSet).origin, nullptr, 0, 0,
                   nullptr),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId) {
    SetPixMap(mControls.GetWorld());
    // Indexing directly is fine here because the base initialiser has already checked imageSet.
    SetDisabledImageOrigin(kImageSets[imageSet].disabledOrigin);
    Redraw();
}

// The picture is detached from the button before the reference to it is released.
KCGImportButton::~KCGImportButton() {
    SetPixMap(nullptr);
    mControls.Release();
}
