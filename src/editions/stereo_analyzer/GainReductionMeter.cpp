/*
 * Turns the base meter round for values at or below 0 dB. Ballistics lets the shown value drop at
 * once but rise toward 0 at no more than mFallRate dB per 60 ticks. UpdateHold tracks the lowest
 * value and lets it rise after the hold time. DrawBar fills from the level to the 0 dB end.
 */
#include "editions/stereo_analyzer/GainReductionMeter.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"

GainReductionMeter::GainReductionMeter(Frame* parent, int x, int y, int width, int height, unsigned frameFlags, int id)
    : AudioMeter(parent, x, y, width, height, frameFlags, id, 0.0f) {}

// Positive values are stored as 0 as well, and -250 is stored as -200.
void GainReductionMeter::SetValue(float dB) {
    // NaN counts as no reduction.
    mValue = !(dB <= 0.0f) ? 0.0f : std::max(dB, -200.0f);
    Redraw();
}

float GainReductionMeter::Ballistics(float target, uint32_t now) {
    if (target > mDisplayed) {
        const float rise = static_cast<float>(TicksSinceLastDraw(now)) * mFallRate / 60.0f;
        mDisplayed = std::min(target, mDisplayed + rise);
    } else {
        mDisplayed = target;
    }
    mDisplayed = std::min(mDisplayed, 0.0f);
    return mDisplayed;
}

void GainReductionMeter::UpdateHold(uint32_t now) {
    if (mValue < mHoldValue) {
        mHoldValue = mValue;
        mHoldStart = now;
    } else if (mHoldTime >= 0 && static_cast<int32_t>(now - mHoldStart) >= mHoldTime) {
        const float rise = static_cast<float>(TicksSinceLastDraw(now)) * mHoldFallRate / 60.0f;
        mHoldValue = std::min(mValue, mHoldDisplay + rise);
    }
    mHoldDisplay = mHoldValue;
}

// Below the floor, LevelToPixels returns the bar length + 1000, which exceeds 1000 for any bar of
// positive length; both > 1000 tests catch that case.
void GainReductionMeter::DrawBar(DrawContext* context, float level, int32_t levelPixels, int32_t holdPixels) {
    const int32_t length = BarLength();
    // Below the floor the reduction fills the whole bar.
    const int32_t p = levelPixels > 1000 ? 0 : std::min(levelPixels, length);
    context->SetForeColor(mColour[1]);
    if (mVertical) {
        context->FillRect(Rect{mBarRect.left, mBarRect.top, mBarRect.right, mBarRect.bottom - p});
    } else {
        context->FillRect(Rect{mBarRect.left + p, mBarRect.top, mBarRect.right, mBarRect.bottom});
    }
    // The marker reuses the fill colour set above and extends from the hold position toward the 0
    // dB end.
    if (!mHoldEnabled || holdPixels > 1000) return;
    if (mVertical) {
        context->FillRect(Rect{mBarRect.left, mBarRect.bottom - holdPixels - mHoldMarkerThickness, mBarRect.right,
                               mBarRect.bottom - holdPixels});
    } else {
        context->FillRect(Rect{mBarRect.left + holdPixels, mBarRect.top,
                               mBarRect.left + holdPixels + mHoldMarkerThickness, mBarRect.bottom});
    }
}
