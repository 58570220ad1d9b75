#pragma once
// A single-level bar meter: it takes a level in dB, lets the shown value fall
// no faster than its fall rate, keeps a peak-hold marker, and paints the bar
// in up to three coloured zones (from the floor t0, from t1, from t2) over a
// background colour. Ballistics run against the tick clock when the meter
// draws (60 ticks to a second). Positions count from the floor end: from the
// left of a horizontal bar, from the bottom of a vertical one.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree (always buffered offscreen).

#include <cstdint>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

class AudioMeter : public Frame {
public:
    // limit: the lowest value the meter takes.
    AudioMeter(Frame* parent, int x, int y, int width, int height, unsigned frameFlags, int id, float limit);

    void Draw(DrawContext* context, const Rect* area) override;

    // Stores the level (limit .. 60 dB) and redraws.
    virtual void SetValue(float dB);
    // Pixels from the floor end; a level below the floor lies off the bar
    // (bar length + 1000).
    virtual int32_t LevelToPixels(float level) const;
    // Moves the shown value toward target by the time since the last draw.
    virtual float Ballistics(float target, uint32_t now);
    virtual void UpdateHold(uint32_t now);
    virtual void DrawBackground(DrawContext* context);
    // level: the shown value; levelPixels and holdPixels from LevelToPixels.
    virtual void DrawBar(DrawContext* context, float level, int32_t levelPixels, int32_t holdPixels);
    // Fill pixels [from, to) of the bar in zone 1, 2 or 3's colour.
    virtual void DrawZone1(DrawContext* context, int32_t from, int32_t to);
    virtual void DrawZone2(DrawContext* context, int32_t from, int32_t to);
    virtual void DrawZone3(DrawContext* context, int32_t from, int32_t to);

    void SetFallRate(float dBPerSecond) { mFallRate = dBPerSecond; }
    void SetHoldFallRate(float dBPerSecond) { mHoldFallRate = dBPerSecond; }
    void SetCurvature(float curvature) { mCurvature = curvature; }
    void SetHoldMarkerThickness(int16_t pixels);
    void SetFloor(float dB);
    void SetColors(const HVWCanvas::ColorSpec& background, const HVWCanvas::ColorSpec& zone1,
                   const HVWCanvas::ColorSpec& zone2, const HVWCanvas::ColorSpec& zone3, bool redraw);
    // Also puts the hold back to the limit, starting now.
    void SetHoldEnabled(bool enabled);

    float GetValue() const { return mValue; }
    float GetDisplayed() const { return mDisplayed; }
    float GetHoldValue() const { return mHoldValue; }
    bool IsHoldEnabled() const { return mHoldEnabled; }
    bool IsVertical() const { return mVertical; }
    float GetLimit() const { return mLimit; }

protected:
    // Ticks since the previous draw (0 when the clock went back).
    int32_t TicksSinceLastDraw(uint32_t now) const;
    int32_t BarLength() const;
    // The bar's pixels [from, to) counted from the floor end, as a rectangle.
    Rect BarSpan(int32_t from, int32_t to) const;
    void FillSpan(DrawContext* context, int32_t from, int32_t to, const HVWCanvas::ColorSpec& colour);

    float mValue;
    float mDisplayed;
    uint32_t mLastTick;
    float mFallRate;
    bool mHoldEnabled;
    int32_t mHoldTime;
    uint32_t mHoldStart;
    float mHoldValue;
    float mHoldDisplay;
    int16_t mHoldMarkerThickness;
    float mHoldFallRate;
    float mCurvature;
    float mThreshold[3];
    HVWCanvas::ColorSpec mColour[4];
    bool mVertical;
    Rect mBarRect;
    float mLimit;
};
