/*
 * Implements a button that draws one cell of a pixmap strip and changes value in TrackPress. The
 * mode selects the behaviour: multi-state cycles through values, on/off toggles, and action pulses
 * to 1 and back to 0. GetImageIndex picks the cell from the value and the pressed look,
 * GetSourceRect turns that cell into pixmap coordinates, and Draw copies it. The subclasses fix
 * the mode and the range in their constructors.
 */
#include "framework/controls/PixMapButton.h"

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"

PixMapButton::PixMapButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin,
                           OGWorld* pixmap, unsigned frameFlags, int32_t minimum, int32_t maximum, int32_t defaultValue,
                           int32_t id, CentralController* controller)
    : GraphicControl(parent, position.x, position.y, size.x, size.y, frameFlags, minimum, maximum, defaultValue, id,
                     controller),
      mMode(kOnOff),
      mFiresOnPress(false),
      mPixMap(pixmap),
      mImageOrigin(imageOrigin),
      mImageStep(imageStep),
      mDisabledImageOrigin{-1, -1} {
    SetCursor(2000, false);
}

void PixMapButton::SetMode(int32_t mode) {
    mMode = mode;
    // Action and on/off buttons get the range 0..1.
    if (mode == kAction || mode == kOnOff) {
        SetRange(0, 1);
    }
}

void PixMapButton::HandleMouse(int code, Point local) { GraphicControl::HandleMouse(code, local); }

void PixMapButton::TrackPress(int32_t code, Point /*local*/, bool inside) {
    // Cycles from 0 to the maximum and back. Example: maximum 3, value 3 gives (3+1)%4 = 0. The
    // minimum is not used here.
    const int32_t next = (mValue + 1) % (mMaximum + 1);
    if (code == 0) {
        if (mFiresOnPress) {
            GenericControl* self = this;
            self->SetValue(next);
            // Action buttons return to 0 without publishing, so listeners see only the 1.
            if (mMode == kAction) self->SetValueQuietly(0);
        }
    } else if (code == 2) {
        GenericControl* self = this;
        if (inside && !mFiresOnPress) self->SetValue(next);
        // A release-fired action press shows 1 then returns to 0 quietly; a press-fired one
        // returns to 0 through a full set.
        if (mMode == kAction) {
            if (mFiresOnPress) {
                self->SetValue(0);
            } else {
                self->SetValueQuietly(0);
            }
        }
    }
}

int32_t PixMapButton::GetImageIndex() const {
    const int32_t cell = mValue % (mMaximum + 1);
    // Two cells per value, with the pressed cell second. Example: value 2 pressed gives 1 + 2*2 =
    // 5.
    if (mMode == kMultiState) return (mPressed ? 1 : 0) + 2 * cell;
    if (mMode == kAction || mMode == kOnOff) {
        // While pressed, an action button or a release-firing on/off button shows the opposite
        // cell, as a preview of the toggle.
        if (mPressed && (!mFiresOnPress || mMode == kAction)) return cell == 0 ? 1 : 0;
        return cell;
    }
    return -1;
}

Rect PixMapButton::GetSourceRect() const {
    const Point size = GetSize();
    // The disabled image is used only when both of its coordinates have been set away from -1.
    if (!IsEnabled() && mDisabledImageOrigin.x != -1 && mDisabledImageOrigin.y != -1) {
        const auto x = static_cast<int16_t>(mDisabledImageOrigin.x);
        const auto y = static_cast<int16_t>(mDisabledImageOrigin.y);
        return Rect{x, y, static_cast<int16_t>(x + size.x), static_cast<int16_t>(y + size.y)};
    }
    const int32_t index = GetImageIndex();
    if (index < 0) return Rect{0, 0, size.x, size.y};
    // Example: origin (0,0), step (0,20), index 3 gives a top of 60.
    const int32_t left = mImageOrigin.x + mImageStep.x * index;
    const int32_t top = mImageOrigin.y + mImageStep.y * index;
    return Rect{left, top, left + size.x, top + size.y};
}

void PixMapButton::Draw(DrawContext* context, const Rect* /*area*/) {
    if (mPixMap == nullptr) return;
    context->ResetColors();
    context->CopyBits(mPixMap, GetSourceRect(), Point{0, 0}, true);
}

MultiStateButton::MultiStateButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin,
                                   OGWorld* pixmap, unsigned frameFlags, int32_t minimum, int32_t maximum,
                                   int32_t defaultValue, int32_t id, CentralController* controller)
    : PixMapButton(parent, position, size, imageStep, imageOrigin, pixmap, frameFlags, minimum, maximum, defaultValue,
                   id, controller) {
    // The mode is assigned directly, not through SetMode, so the range given to the constructor is
    // kept.
    mMode = kMultiState;
}

ActionButton::ActionButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin,
                           OGWorld* pixmap, unsigned frameFlags, int32_t id, CentralController* controller)
    : PixMapButton(parent, position, size, imageStep, imageOrigin, pixmap, frameFlags, 0, 1, 0, id, controller) {
    mMode = kAction;
    SetTrackingFlag(false);
}

InstantActionButton::InstantActionButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin,
                                         OGWorld* pixmap, unsigned frameFlags, int32_t id,
                                         CentralController* controller)
    : PixMapButton(parent, position, size, imageStep, imageOrigin, pixmap, frameFlags, 0, 1, 0, id, controller),
      mLastEventWasMove(false) {
    mMode = kAction;
    mFiresOnPress = true;
    SetTrackingFlag(false);
}

void InstantActionButton::HandleMouse(int code, Point local) {
    mLastEventWasMove = code == kMouseMove;
    PixMapButton::HandleMouse(code, local);
}

void InstantActionButton::SetPressed(bool pressed, bool redraw) {
    // During a drag, an unpress is skipped, so the press-fired look stays; on the release the last
    // event is not a move, so it unpresses.
    if (!pressed && mLastEventWasMove && mTracking && mFiresOnPress) return;
    PixMapButton::SetPressed(pressed, redraw);
}

BooleanButton::BooleanButton(Frame* parent, Point position, Point size, Point imageStep, Point imageOrigin,
                             OGWorld* pixmap, unsigned frameFlags, int32_t id, CentralController* controller)
    : PixMapButton(parent, position, size, imageStep, imageOrigin, pixmap, frameFlags, 0, 1, 0, id, controller) {
    mMode = kOnOff;
    SetTrackingFlag(false);
}
