/*
 * Drives a two-level bar meter from dB readings. SetLevels moves each level toward its input with
 * rise and fall ballistics timed by the tick clock. Draw paints the primary level as coloured
 * segments and the other level as a thin marker, plus one hold marker for each level. Segment 0's
 * threshold is the floor, and LevelToPosition maps dB to pixels through a mapper when one is set,
 * else linearly or with a log lower part. Hold levels advance only inside Draw, so they move at
 * repaint rate.
 */
#include "framework/meters/DualLevelAudioMeter.h"

#include <algorithm>

#include "framework/audio/AudioMath.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"

namespace {

// Every stored tick comes from here, so all tick differences share the same 32-bit truncation; the
// code counts 60 ticks per second.
int32_t Now() { return static_cast<int32_t>(GetTicks()); }

}  // namespace

// Offscreen drawing is always added to the caller's flags; both holds start at 180 ticks, which is
// 3 s at 60 ticks per second.
DualLevelAudioMeter::DualLevelAudioMeter(Frame* parent, int x, int y, int width, int height, int segmentCount,
                                         unsigned flags, int id)
    : Frame(parent, x, y, width, height, flags | kOffscreen, id),
      mSegments(static_cast<size_t>(std::max(segmentCount, 1))),
      mLevel{kNoLevel, kNoLevel},
      mLastUpdateTick(0),
      mRiseTime{0.0f, 0.6f},
      mFallRate{5.0f, 0.6f},
      mFallSpeed{0.0f, 0.0f},
      mHoldEnabled{true, true},
      mHoldTime{180, 180},
      mHoldStart{0, 0},
      mLastHoldUpdate{0, 0},
      mHoldLevel{kNoLevel, kNoLevel},
      mHoldMarkerThickness(2),
      mHoldFallRate{2.0f, 2.0f},
      mSecondaryThickness(2),
      mLinearStart(-44.0f),
      mHalfLength(static_cast<float>((height >= width ? height : width) / 2)),
      mUseLinearScale(false),
      mVertical(height >= width),
      mBackground{0, 0, 0},
      mBarRect(GetLocalBounds()),
      mBarInsets{0, 0, 0, 0},
      mPrimaryIndex(0),
      mSecondaryVisible(true),
      mPrimaryVisible(true),
      mFallCurvature(0.2f),
      mHoldMarkersAlwaysVisible(false),
      mMapper(nullptr) {}

// Update rate in frames per second from two ticks; a zero or backward span gives 60. Example: 3
// ticks apart is 0.05 s, which gives a rate of 20.
float DualLevelAudioMeter::FrameRate(int32_t nowTick, int32_t lastTick) {
    const float seconds = static_cast<float>(nowTick - lastTick) * (1.0f / 60.0f);
    return seconds > 0.0f ? 1.0f / seconds : 60.0f;
}

void DualLevelAudioMeter::SetLevels(float level0, float level1) {
    const int32_t now = Now();
    // The first call measures from tick 0, since mLastUpdateTick starts there.
    const float elapsed = static_cast<float>(now - mLastUpdateTick) * (1.0f / 60.0f);
    const float rate = FrameRate(now, mLastUpdateTick);
    // Inputs are held no lower than 2 dB below the floor and no higher than 60 dB, so a silent bar
    // settles just under its lowest segment and lights nothing.
    const float floor = mSegments[0].threshold - 2.0f;
    const float inputs[2] = {level0, level1};
    for (int i = 0; i < 2; ++i) {
        const float t = std::clamp(inputs[i], floor, 60.0f);
        float c = mLevel[i];
        // Rising or equal: approach the target with the rise-time coefficient and re-arm the fall
        // speed from the fall rate.
        if (t >= c) {
            const double k = BallisticsCoefficient(mRiseTime[i], rate);
            // A coefficient of exactly 1 jumps straight to the target.
            c = k == 1.0 ? t : static_cast<float>(c + (t - c) * k);
            mFallSpeed[i] = mFallRate[i];
        } else if (mFallRate[i] >= 0.0f) {
            const double k = BallisticsCoefficient(mFallRate[i], rate);
            c = static_cast<float>(c + (t - c) * k);
        } else {
            // Positive curvature eases a speed below -2 toward -2, and negative curvature pushes
            // the speed toward twice the fall rate. Example: curvature 1 gives g 0.05, so speed
            // -10 becomes -10 + 8·0.05 = -9.6.
            const float g = mFallCurvature * 0.05f;
            if (g > 0.0f && mFallSpeed[i] < -2.0f) {
                mFallSpeed[i] += (-2.0f - mFallSpeed[i]) * g;
            } else if (g < 0.0f) {
                mFallSpeed[i] -= (2.0f * mFallRate[i] - mFallSpeed[i]) * g;
            }
            // The speed is at least 3 dB per second downward, and the level never drops past the
            // target. Example: speed -10 over 0.1 s takes -20 toward -40 to -21.
            const float speed = std::min(mFallSpeed[i], -3.0f);
            c = std::max(c + speed * elapsed, t);
        }
        // Nothing below kNoLevel is stored.
        mLevel[i] = std::max(c, kNoLevel);
    }
    // The hold markers are not touched here; they advance in Draw.
    mLastUpdateTick = now;
    Redraw();
}

void DualLevelAudioMeter::SetSegmentThreshold(int index, float dB, bool redraw) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= static_cast<int>(mSegments.size())) return;
    // When the floor moves, levels and holds at or below the old floor are reset to 2 dB under the
    // new one, so they stay unlit rather than landing inside the new range.
    if (index == 0) {
        const float oldFloor = mSegments[0].threshold;
        for (int i = 0; i < 2; ++i) {
            if (mLevel[i] <= oldFloor) mLevel[i] = dB - 2.0f;
            if (mHoldLevel[i] <= oldFloor) mHoldLevel[i] = dB - 2.0f;
        }
    }
    mSegments[static_cast<size_t>(index)].threshold = dB;
    if (redraw) Redraw();
}

void DualLevelAudioMeter::SetSegmentColors(int index, const HVWCanvas::ColorSpec& bar,
                                           const HVWCanvas::ColorSpec& secondary, const HVWCanvas::ColorSpec* hold) {
    if (index < 0 || index >= static_cast<int>(mSegments.size())) return;
    Segment& s = mSegments[static_cast<size_t>(index)];
    s.bar = bar;
    s.secondary = secondary;
    // Without a hold colour, the secondary level's hold marker uses the secondary colour.
    s.hold = hold != nullptr ? *hold : secondary;
}

// Only bit 0 of the index is used, here and in the setters below, so any index selects level 0 or
// 1.
void DualLevelAudioMeter::SetRiseTime(float time, int index) { mRiseTime[index & 1] = time; }

void DualLevelAudioMeter::SetFallRate(float rate, int index) { mFallRate[index & 1] = rate; }

void DualLevelAudioMeter::SetHoldFallRate(float rate, int index) { mHoldFallRate[index & 1] = rate; }

void DualLevelAudioMeter::SetHoldTime(float seconds, int index) {
    // Seconds become ticks at 60 per second, truncated, so 1.5 s gives 90; a negative time makes
    // UpdateHold skip the fall, and the hold then only rises.
    mHoldTime[index & 1] = static_cast<int32_t>(seconds * 60.0f);
}

void DualLevelAudioMeter::SetHoldEnabled(bool enabled, int index) {
    mHoldEnabled[index & 1] = enabled;
    // Enabling or disabling restarts the hold from kNoLevel at the current tick.
    mHoldLevel[index & 1] = kNoLevel;
    mHoldStart[index & 1] = Now();
    Redraw();
}

void DualLevelAudioMeter::ResetHold(int index) {
    mHoldLevel[index & 1] = kNoLevel;
    mHoldStart[index & 1] = Now();
    Redraw();
}

float DualLevelAudioMeter::GetHoldLevel(int index) const { return mHoldLevel[index & 1]; }

// Picks which level draws as segments; the other becomes the secondary marker.
void DualLevelAudioMeter::SetPrimaryLevel(int index) { mPrimaryIndex = index & 1; }

void DualLevelAudioMeter::SetHoldMarkerThickness(int16_t thickness) {
    mHoldMarkerThickness = thickness;
    Redraw();
}

void DualLevelAudioMeter::SetSecondaryBarThickness(int16_t thickness) {
    mSecondaryThickness = thickness;
    Redraw();
}

// SetLevels scales the clamped curvature by 0.05.
void DualLevelAudioMeter::SetFallCurvature(float curvature) { mFallCurvature = std::clamp(curvature, -1.0f, 1.0f); }

int DualLevelAudioMeter::BarLength() const {
    return mVertical ? mBarRect.bottom - mBarRect.top : mBarRect.right - mBarRect.left;
}

// Pixels from the bar's start, which is the bottom when the bar is vertical; -1 means below the
// floor on the built-in scales.
int16_t DualLevelAudioMeter::LevelToPosition(float level) const {
    const int length = BarLength();
    const float floor = mSegments[0].threshold;
    const float l = static_cast<float>(length);
    // A mapper, when set, overrides both built-in scales.
    if (mMapper != nullptr) return static_cast<int16_t>(mMapper->Map(level, floor, length));
    if (mUseLinearScale) {
        if (level < floor) return -1;
        if (level > 0.0f) return static_cast<int16_t>(length);
        // Floor to 0 dB spans the bar length. Example: floor -60, level -30 and length 200 give
        // 30/60·200 = 100.
        return static_cast<int16_t>((level - floor) / -floor * l);
    }
    const float h = mHalfLength;
    const float s = mLinearStart;
    // Upper part, linear from mLinearStart to 0 dB. Example: length 200, half length 100, start
    // -44 and level -22 give 100 + 0.5·100 = 150.
    if (level >= s) {
        // A non-negative start collapses the upper part to its lower edge.
        if (s >= 0.0f) return static_cast<int16_t>(l - h);
        return static_cast<int16_t>((l - h) + (s - level) / s * h);
    }
    if (level < floor) return -1;
    // The fraction runs from 0 at the floor to 1 at mLinearStart and goes through LogScalePosition
    // into the lower pixels. Example: floor -80, start -44 and level -62 give x 0.5.
    const float x = 1.0f - (s - level) / (s - floor);
    return static_cast<int16_t>(LogScalePosition(x, 1.0f) * (l - h));
}

// A segment ends where the next threshold maps, and the last one ends at the full bar length.
int DualLevelAudioMeter::SegmentEnd(int index) const {
    if (index + 1 < static_cast<int>(mSegments.size())) {
        return LevelToPosition(mSegments[static_cast<size_t>(index + 1)].threshold);
    }
    return BarLength();
}

// Gives the last segment whose threshold is strictly below the level, or -1 when there is none.
// Example: thresholds -60, -20 and -6 with level -10 give 1.
int DualLevelAudioMeter::SegmentIndexFor(float level) const {
    int found = -1;
    for (size_t i = 0; i < mSegments.size(); ++i) {
        if (mSegments[i].threshold < level) found = static_cast<int>(i);
    }
    return found;
}

// A strip of the given thickness whose top edge (vertical) or right edge (horizontal) sits at the
// level's position.
Rect DualLevelAudioMeter::MarkerRect(float level, int thickness) const {
    const int p = LevelToPosition(level);
    Rect r = mBarRect;
    if (mVertical) {
        // The top is clamped to be no lower than y 0.
        r.top = std::max(r.bottom - p, 0);
        r.bottom = r.top + thickness;
    } else {
        // The right edge is kept inside the bar, and the strip extends left from it.
        r.right = std::min(r.left + p, mBarRect.right);
        r.left = r.right - thickness;
    }
    return r;
}

void DualLevelAudioMeter::UpdateHold(int index, float level, int32_t now) {
    // A level at or above the hold catches it and restarts the hold timer.
    if (level >= mHoldLevel[index]) {
        mHoldLevel[index] = level;
        mHoldStart[index] = now;
    } else if (mHoldTime[index] >= 0 && now >= mHoldStart[index] + mHoldTime[index]) {
        const double k = BallisticsCoefficient(mHoldFallRate[index], FrameRate(now, mLastHoldUpdate[index]));
        mHoldLevel[index] = static_cast<float>(mHoldLevel[index] + (level - mHoldLevel[index]) * k);
        if (mHoldLevel[index] < kNoLevel) mHoldLevel[index] = kNoLevel;
    }
    // Recorded on every call, so the decay rate follows the repaint interval.
    mLastHoldUpdate[index] = now;
}

void DualLevelAudioMeter::DrawBackground(DrawContext* context, const Rect* barRect, const Rect* /*area*/) {
    context->SetForeColor(mBackground);
    context->FillRect(*barRect);
}

void DualLevelAudioMeter::DrawSegments(DrawContext* context, float level) {
    // Segments fill the bar rectangle shrunk by its insets, while markers use the full bar
    // rectangle.
    const Rect bar{mBarRect.left + mBarInsets.left, mBarRect.top + mBarInsets.top, mBarRect.right - mBarInsets.right,
                   mBarRect.bottom - mBarInsets.bottom};
    const int levelPosition = LevelToPosition(level);
    int start = 0;
    // Walks the segments while the level exceeds their threshold, filling each from where the last
    // fill ended. Example: segment ends at 100 and 160 with the level at 130 fill 0 to 100, then
    // 100 to 130.
    for (size_t i = 0; i < mSegments.size() && level > mSegments[i].threshold; ++i) {
        const int end = std::min(levelPosition, SegmentEnd(static_cast<int>(i)));
        if (end > start) {
            context->SetForeColor(mSegments[i].bar);
            if (mVertical) {
                context->FillRect(Rect{bar.left, bar.bottom - end, bar.right, bar.bottom - start});
            } else {
                context->FillRect(Rect{bar.left + start, bar.top, bar.left + end, bar.bottom});
            }
        }
        // start never moves back, so a segment ending at or below it is skipped.
        start = std::max(start, end);
    }
}

void DualLevelAudioMeter::Draw(DrawContext* context, const Rect* area) {
    DrawBackground(context, &mBarRect, area);
    // A disabled meter shows only its background.
    if (!IsEnabled()) return;
    const int primary = mPrimaryIndex;
    // Always 0 or 1, because SetPrimaryLevel masks the index.
    const int secondary = 1 - primary;
    if (mPrimaryVisible) DrawSegments(context, mLevel[primary]);
    if (mSecondaryVisible) {
        const int segment = SegmentIndexFor(mLevel[secondary]);
        if (segment >= 0) {
            context->SetForeColor(mSegments[static_cast<size_t>(segment)].secondary);
            context->FillRect(MarkerRect(mLevel[secondary], mSecondaryThickness));
        }
    }
    const int32_t now = Now();
    // A hold at or below the floor (the reset value -1000 among them) has no
    // segment and so no colour: no marker is drawn for it.
    UpdateHold(secondary, mLevel[secondary], now);
    // A hold marker shows with its level, or always when hold markers are set always visible.
    if (mHoldEnabled[secondary] && (mSecondaryVisible || mHoldMarkersAlwaysVisible)) {
        const int segment = SegmentIndexFor(mHoldLevel[secondary]);
        if (segment >= 0) {
            context->SetForeColor(mSegments[static_cast<size_t>(segment)].hold);
            context->FillRect(MarkerRect(mHoldLevel[secondary], mHoldMarkerThickness));
        }
    }
    UpdateHold(primary, mLevel[primary], now);
    if (mHoldEnabled[primary] && (mPrimaryVisible || mHoldMarkersAlwaysVisible)) {
        const int segment = SegmentIndexFor(mHoldLevel[primary]);
        if (segment >= 0) {
            // The primary hold marker uses the segment's bar colour, not its hold colour.
            context->SetForeColor(mSegments[static_cast<size_t>(segment)].bar);
            context->FillRect(MarkerRect(mHoldLevel[primary], mHoldMarkerThickness));
        }
    }
}
