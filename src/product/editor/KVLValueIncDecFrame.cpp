/*
 * Builds a small value display with two arrow buttons beside it, all drawn from the shared
 * controls picture. The constructor makes the text and the buttons as child frames, positioned
 * from one computed text width, and pairs the arrows in an inc/dec group. The destructor gives
 * back the picture reference, and SetEnabled passes one flag to all three children.
 */
#include "product/editor/KVLValueIncDecFrame.h"

#include "framework/controls/IncDecControlGroup.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/pictures/CommonPictures.h"
#include "product/alarms/AlarmSkin.h"

namespace {

// A width of zero or less means the default, so 0 or -5 both give 36 and a frame 55 pixels wide.
int TextWidth(int textWidth) { return textWidth > 0 ? textWidth : KVLValueIncDecFrame::kDefaultTextWidth; }

}  // namespace

KVLValueIncDecFrame::KVLValueIncDecFrame(Frame* parent, int x, int y, int textWidth, int textOffsetX,
                                         int textOffsetBaseline, int16_t alignment)
    : Frame(parent, x, y, TextWidth(textWidth) + 19, 11, 0, 0),
      mControls(parent->GetUIRoot(), Pictures::kControlPictureId),
      mValueText(nullptr),
      mIncrement(nullptr),
      mDecrement(nullptr) {
    // Computed again here so that the children use the same width the base frame was given.
    const int w = TextWidth(textWidth);
    OGWorld* controls = mControls.GetWorld();
    mValueText = new StaticTextPMFrame(this, 0, 0, w, 11, 1, 129, controls, 0, 0);
    mValueText->SetFont(1, false);
    mValueText->SetTextColor(AlarmSkin::PixelColour(controls, 198, 4), true);
    mValueText->SetDisabledTextColor(AlarmSkin::PixelColour(controls, 198, 14), true);
    mValueText->SetTextOffset(textOffsetX, textOffsetBaseline, true);
    mValueText->SetAlignment(alignment, false);
    mValueText->SetHiddenWhenDisabled();

    // The decrement arrow is 10 wide at w and the increment arrow is 9 wide at w + 10, which ends
    // at w + 19, the frame's width.
    mIncrement = new InstantActionButton(this, Point{w + 10, 0}, Point{9, 11}, Point{20, 0}, Point{11, 1}, controls, 0,
                                         1, nullptr);
    mIncrement->SetDisabledImageOrigin(Point{51, 1});
    mDecrement =
        new InstantActionButton(this, Point{w, 0}, Point{10, 11}, Point{20, 0}, Point{1, 1}, controls, 0, 0, nullptr);
    mDecrement->SetDisabledImageOrigin(Point{41, 1});
    // The group links the two arrows through the core's services.
    IncDecControlGroup::Create(GetUIRoot()->GetServicesOfCore(), mIncrement, mDecrement, nullptr);
}

// Gives back the picture reference that mControls took in the constructor.
KVLValueIncDecFrame::~KVLValueIncDecFrame() { mControls.Release(); }

void KVLValueIncDecFrame::SetEnabled(bool enabled) {
    mValueText->SetEnabled(enabled);
    mIncrement->SetEnabled(enabled);
    mDecrement->SetEnabled(enabled);
}
