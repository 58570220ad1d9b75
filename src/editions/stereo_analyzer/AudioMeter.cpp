/*
 * Draws a level bar whose shown value trails the stored one. SetValue clamps and stores a level
 * and asks for a redraw; Draw then runs Ballistics and, when hold is on, UpdateHold before DrawBar
 * maps both values to pixels through LevelToPixels. Ballistics and UpdateHold both measure time
 * from mLastTick, which Draw sets only after they have run, so each draw moves both values by the
 * same interval. The ballistics, hold and bar steps are virtual, so a subclass can turn the meter
 * round.
 */
#include "editions/stereo_analyzer/AudioMeter.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioMath.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"

namespace {

constexpr HVWCanvas::ColorSpec kBlack{0, 0, 0};
constexpr HVWCanvas::ColorSpec kGreen{0, 65535, 0};
constexpr HVWCanvas::ColorSpec kYellow{65535, 65535, 0};
constexpr HVWCanvas::ColorSpec kRed{65535, 0, 0};

}  // namespace

// The meter starts at rest at the limit, with a floor of -100 dB and zones 2 and 3 starting at -15
// and -6 dB. A square frame counts as vertical.
AudioMeter::AudioMeter(Frame* parent, int x, int y, int width, int height, unsigned frameFlags, int id, float limit)
    : Frame(parent, x, y, width, height, frameFlags | Frame::kOffscreen, id),
      mValue(limit),
      mDisplayed(limit),
      mLastTick(0),
      mFallRate(48.0f),
      mHoldEnabled(true),
      mHoldTime(180),
      mHoldStart(0),
      mHoldValue(limit),
      mHoldDisplay(-100.0f),
      mHoldMarkerThickness(1),
      mHoldFallRate(18.0f),
      mCurvature(0.1f),
      mThreshold{-100.0f, -15.0f, -6.0f},
      mColour{kBlack, kGreen, kYellow, kRed},
      mVertical(height >= width),
      mBarRect(GetLocalBounds()),
      mLimit(limit) {}

// Anything that fails dB >= mLimit, including values below the limit, is stored as the limit. For
// example, with limit -100, -120 stores -100 and 70 stores 60.
void AudioMeter::SetValue(float dB) {
    // NaN counts as silence.
    mValue = !(dB >= mLimit) ? mLimit : std::min(dB, 60.0f);
    Redraw();
}

void AudioMeter::SetHoldMarkerThickness(int16_t pixels) {
    mHoldMarkerThickness = pixels;
    Redraw();
}

void AudioMeter::SetFloor(float dB) {
    mThreshold[0] = dB;
    Redraw();
}

void AudioMeter::SetColors(const HVWCanvas::ColorSpec& background, const HVWCanvas::ColorSpec& zone1,
                           const HVWCanvas::ColorSpec& zone2, const HVWCanvas::ColorSpec& zone3, bool redraw) {
    mColour[0] = background;
    mColour[1] = zone1;
    mColour[2] = zone2;
    mColour[3] = zone3;
    if (redraw) Redraw();
}

// Resets the hold even when enabled is unchanged, so turning hold on again starts with no stale
// peak and a fresh hold time.
void AudioMeter::SetHoldEnabled(bool enabled) {
    mHoldEnabled = enabled;
    mHoldValue = mLimit;
    mHoldDisplay = mLimit;
    mHoldStart = GetTicks();
    Redraw();
}

int32_t AudioMeter::BarLength() const {
    return mVertical ? mBarRect.bottom - mBarRect.top : mBarRect.right - mBarRect.left;
}

// Example: with the last draw at 0xFFFFFFF0 and now at 0x10, the result is 32 ticks.
int32_t AudioMeter::TicksSinceLastDraw(uint32_t now) const {
    // Unsigned difference: right across the clock's wrap.
    const auto ticks = static_cast<int32_t>(now - mLastTick);
    return std::max(ticks, 0);
}

// The floor maps to 0 and 0 dB maps to the bar length before curvature. With a -100 dB floor, no
// curvature and a 200 pixel bar, -50 dB gives x = 0.5 and 100 pixels. Levels above 0 dB land past
// the bar end, and the 1e6 cap keeps the cast within int32_t.
int32_t AudioMeter::LevelToPixels(float level) const {
    const int32_t n = BarLength();
    const float floor = mThreshold[0];
    if (!(level >= floor)) return n + 1000;
    // A floor at or above 0 dB leaves no scale: everything on the bar is full.
    float x = floor < 0.0f ? (level - floor) / -floor : 1.0f;
    if (mCurvature > 0.0f) x = LogScalePosition(x, mCurvature);
    return static_cast<int32_t>(std::min(x * static_cast<float>(n), 1.0e6f));
}

// Rises are taken at once. Falls are limited to mFallRate dB per 60 ticks, so at the default 48
// five ticks allow 4 dB. The result never drops below the limit.
float AudioMeter::Ballistics(float target, uint32_t now) {
    if (target < mDisplayed) {
        const float fall = static_cast<float>(TicksSinceLastDraw(now)) * mFallRate / 60.0f;
        mDisplayed = std::max(target, mDisplayed - fall);
    } else {
        mDisplayed = target;
    }
    mDisplayed = std::max(mDisplayed, mLimit);
    return mDisplayed;
}

// A new peak restarts the hold timer. After mHoldTime ticks (180 by default; a negative time holds
// forever), the marker falls at mHoldFallRate from its shown position, but never below the current
// value.
void AudioMeter::UpdateHold(uint32_t now) {
    if (mValue > mHoldValue) {
        mHoldValue = mValue;
        mHoldStart = now;
    } else if (mHoldTime >= 0 && static_cast<int32_t>(now - mHoldStart) >= mHoldTime) {
        const float fall = static_cast<float>(TicksSinceLastDraw(now)) * mHoldFallRate / 60.0f;
        mHoldValue = std::max(mValue, mHoldDisplay - fall);
    }
    mHoldDisplay = mHoldValue;
}

void AudioMeter::Draw(DrawContext* context, const Rect* area) {
    if (context == nullptr) return;
    const uint32_t now = GetTicks();
    // The background covers the whole frame, so the bar and marker are repainted from nothing on
    // every draw.
    DrawBackground(context);
    const float shown = Ballistics(mValue, now);
    if (mHoldEnabled) UpdateHold(now);
    DrawBar(context, shown, LevelToPixels(shown), LevelToPixels(mHoldValue));
    mLastTick = now;
}

void AudioMeter::DrawBackground(DrawContext* context) {
    context->SetForeColor(mColour[0]);
    context->FillRect(GetLocalBounds());
}

Rect AudioMeter::BarSpan(int32_t from, int32_t to) const {
    if (mVertical) return Rect{mBarRect.left, mBarRect.bottom - to, mBarRect.right, mBarRect.bottom - from};
    return Rect{mBarRect.left + from, mBarRect.top, mBarRect.left + to, mBarRect.bottom};
}

void AudioMeter::FillSpan(DrawContext* context, int32_t from, int32_t to, const HVWCanvas::ColorSpec& colour) {
    if (to <= from) return;
    context->SetForeColor(colour);
    context->FillRect(BarSpan(from, to));
}

void AudioMeter::DrawZone1(DrawContext* context, int32_t from, int32_t to) { FillSpan(context, from, to, mColour[1]); }
void AudioMeter::DrawZone2(DrawContext* context, int32_t from, int32_t to) { FillSpan(context, from, to, mColour[2]); }
void AudioMeter::DrawZone3(DrawContext* context, int32_t from, int32_t to) { FillSpan(context, from, to, mColour[3]); }

void AudioMeter::DrawBar(DrawContext* context, float level, int32_t levelPixels, int32_t holdPixels) {
    const int32_t p = levelPixels;
    // Each zone ends one pixel before the next threshold or at the level, whichever comes first.
    // Example with thresholds -100, -15 and -6, no curvature, a 100 pixel bar and a level of -10:
    // zone 1 fills 0..84, zone 2 fills 84..90, and zone 3 is skipped because -10 < -6.
    if (level >= mThreshold[0]) {
        const int32_t end1 = std::min(LevelToPixels(mThreshold[1]) - 1, p);
        DrawZone1(context, 0, end1);
        if (level >= mThreshold[1]) {
            const int32_t end2 = std::min(LevelToPixels(mThreshold[2]) - 1, p);
            DrawZone2(context, end1, end2);
            if (level >= mThreshold[2]) DrawZone3(context, end2, std::min(LevelToPixels(0.0f), p));
        }
    }
    // A hold value below the floor, or NaN, has no place on the bar, so no marker is drawn; the
    // marker then takes the colour of the zone its value lies in.
    if (!mHoldEnabled || !(mHoldValue >= mThreshold[0])) return;
    const int zone = mHoldValue >= mThreshold[2] ? 3 : mHoldValue >= mThreshold[1] ? 2 : 1;
    context->SetForeColor(mColour[zone]);
    const Rect bounds = GetLocalBounds();
    if (mVertical) {
        // The vertical marker hangs down from the hold position, clamped at the top. The
        // horizontal one extends left from it, clamped inside the right edge.
        const int32_t top = std::max(mBarRect.bottom - holdPixels, 0);
        context->FillRect(Rect{mBarRect.left, top, mBarRect.right, top + mHoldMarkerThickness});
    } else {
        const int32_t right = std::min(mBarRect.left + holdPixels, bounds.right - 1);
        context->FillRect(Rect{right - mHoldMarkerThickness, mBarRect.top, right, mBarRect.bottom});
    }
}
