/*
 * Maps a slider's integer value onto a knob position along its track and back, and moves the value
 * with the pointer. KnobRect turns the current value into the knob's rectangle through
 * ValueToPosition, which both the drawing and the hit test in TrackPress use; PositionToValue
 * turns a pointer position into a value, less mGrabOffset. The grab offset is the one piece of
 * state shared across calls: TrackPress sets it on code 0, uses it on code 1 and clears it on code
 * 2.
 */
#include "editions/stereo_analyzer/PixMapSlider.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"

PixMapSlider::PixMapSlider(Frame* parent, int x, int y, int width, int height, int backgroundX, int backgroundY,
                           OGWorld* picture, int knobX, int knobY, int knobWidth, int knobHeight, const Rect* track,
                           unsigned frameFlags, int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t id,
                           CentralController* controller)
    : GraphicControl(parent, x, y, width, height, frameFlags, minimum, maximum, defaultValue, id, controller),
      mPicture(picture),
      mBackgroundSource{backgroundX, backgroundY},
      mKnobSource{knobX, knobY},
      mDisabledKnobSource{-1, -1},
      mKnobWidth(knobWidth),
      mKnobHeight(knobHeight),
      mTrack(track != nullptr ? *track : Rect{0, 0, width, height}),
      mVertical(width < height),
      mGrabOffset(0) {}

int32_t PixMapSlider::ValueToPosition(int32_t value) const {
    const double span = static_cast<double>(mMaximum) - mMinimum;
    // An empty or inverted range puts the knob at the minimum end instead of dividing by zero.
    const double f = span > 0.0 ? (static_cast<double>(value) - mMinimum) / span : 0.0;
    if (mVertical) {
        const int32_t free = mTrack.bottom - mKnobHeight - mTrack.top;
        // With top 0, bottom 11, knob height 5 and f 0.5, free is 6 and the top edge is 11 - 5 - 3
        // = 3.
        return static_cast<int32_t>(mTrack.bottom - mKnobHeight - free * f);
    }
    // Rounded up (the vertical top edge is rounded down): a knob position
    // then maps back to the value that put it there, so grabbing the knob and
    // nudging it never drops a step.
    const int32_t free = mTrack.right - mKnobWidth - mTrack.left;
    // With left 0, right 62, knob width 10, range 0 to 100 and value 50: free 52, f 0.5, right
    // edge 10 + 26 = 36.
    return static_cast<int32_t>(mTrack.left + mKnobWidth + std::ceil(free * f - 1e-9));
}

Rect PixMapSlider::KnobRect() const {
    const int32_t p = ValueToPosition(MapValue(GetValue()));
    if (mVertical) return Rect{mTrack.left, p, mTrack.right, p + mKnobHeight};
    return Rect{p - mKnobWidth, mTrack.top, p, mTrack.bottom};
}

int32_t PixMapSlider::PointToPosition(Point local) const {
    return mVertical ? local.y - mKnobHeight / 2 : local.x - mKnobWidth / 2;
}

int32_t PixMapSlider::PositionToValue(int32_t position) const {
    int32_t pos = position - mGrabOffset;
    double f = 0.0;
    if (mVertical) {
        pos = std::clamp(pos, mTrack.top, std::max(mTrack.top, mTrack.bottom));
        const int32_t free = mTrack.bottom - mKnobHeight - mTrack.top;
        // A track no longer than the knob has nowhere to move: the minimum.
        if (free > 0) f = static_cast<double>(free - (pos - mTrack.top)) / free;
    } else {
        pos = std::clamp(pos, mTrack.left, std::max(mTrack.left, mTrack.right));
        const int32_t free = mTrack.right - mKnobWidth - mTrack.left;
        if (free > 0) f = static_cast<double>(pos - mTrack.left) / free;
    }
    // Zero or negative fractions return the minimum directly, skipping the lift below.
    if (!(f > 0.0)) return mMinimum;
    // The small lift keeps a position that lands just below a step (rounding
    // of the pixel maths) on that step; GenericControl clamps to the maximum.
    const double value = mMinimum + f * (static_cast<double>(mMaximum) - mMinimum) + 0.005;
    // The cap keeps a very large double from overflowing the int32 cast.
    return static_cast<int32_t>(std::floor(std::min(value, 2147483647.0)));
}

void PixMapSlider::TrackPress(int32_t code, Point local, bool inside) {
    switch (code) {
        case 0: {
            const Rect knob = KnobRect();
            const bool onKnob =
                knob.left < local.x && local.x < knob.right && knob.top < local.y && local.y < knob.bottom;
            if (onKnob) {
                // The offset is measured from the knob's centre, so on code 1 the value stays
                // where it was until the pointer actually moves.
                mGrabOffset =
                    mVertical ? local.y - (knob.top + mKnobHeight / 2) : local.x - (knob.left + mKnobWidth / 2);
                return;
            }
            mGrabOffset = 0;
            // Off the knob the value jumps so that the knob centres on the pointer.
            SetValue(PositionToValue(PointToPosition(local)));
            return;
        }
        // Code 1 reuses whatever offset code 0 left, zero after a jump.
        case 1: SetValue(PositionToValue(PointToPosition(local))); return;
        case 2: mGrabOffset = 0; return;
        default: return;
    }
}

void PixMapSlider::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr) return;
    DrawBackground(context);
    DrawKnob(context);
}

void PixMapSlider::DrawBackground(DrawContext* context) {
    if (mPicture == nullptr) return;
    context->ResetColors();
    const Point size = GetSize();
    context->CopyBits(
        mPicture,
        Rect{mBackgroundSource.x, mBackgroundSource.y, mBackgroundSource.x + size.x, mBackgroundSource.y + size.y},
        Point{0, 0}, true);
}

void PixMapSlider::DrawKnob(DrawContext* context) {
    if (mPicture == nullptr) return;
    // Without a disabled image of its own, a disabled slider draws its normal knob.
    const bool useDisabled = !IsEnabled() && !(mDisabledKnobSource.x == -1 && mDisabledKnobSource.y == -1);
    const Point source = useDisabled ? mDisabledKnobSource : mKnobSource;
    const Rect knob = KnobRect();
    context->CopyBits(mPicture, Rect{source.x, source.y, source.x + mKnobWidth, source.y + mKnobHeight},
                      Point{knob.left, knob.top}, true);
}
