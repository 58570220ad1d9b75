#pragma once
// A bar meter showing two levels of one channel in dB: a main bar in
// coloured segments and a thin marker for the other level, each with its own
// rise and fall ballistics (timed by GetTicks, 60 ticks to a second) and its
// own peak-hold marker. The owner feeds two dB values per timer tick through
// SetLevels.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; the mapper is not owned.
#include <cstdint>
#include <vector>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"

class DualLevelAudioMeter : public Frame {
public:
    class Mapper {
    public:
        virtual ~Mapper() = default;
        // Pixel position of level from the start of the bar.
        virtual int Map(float level, float floor, int barLength) = 0;
    };

    struct Segment {
        float threshold = -1000.0f;
        HVWCanvas::ColorSpec bar{};
        HVWCanvas::ColorSpec secondary{};
        HVWCanvas::ColorSpec hold{};
    };

    static constexpr float kNoLevel = -1000.0f;

    DualLevelAudioMeter(Frame* parent, int x, int y, int width, int height, int segmentCount, unsigned flags, int id);

    void Draw(DrawContext* context, const Rect* area) override;
    virtual void DrawBackground(DrawContext* context, const Rect* barRect, const Rect* area);

    // level0 is the peak, level1 the RMS.
    void SetLevels(float level0, float level1);
    void SetSegmentThreshold(int index, float dB, bool redraw);
    void SetSegmentColors(int index, const HVWCanvas::ColorSpec& bar, const HVWCanvas::ColorSpec& secondary,
                          const HVWCanvas::ColorSpec* hold);
    void SetRiseTime(float time, int index);
    // 0 or more: time argument of an exponential fall; below 0: a linear
    // fall of that many dB per second.
    void SetFallRate(float rate, int index);
    void SetHoldFallRate(float rate, int index);
    // Negative seconds hold for ever.
    void SetHoldTime(float seconds, int index);
    void SetHoldEnabled(bool enabled, int index);
    void ResetHold(int index);
    float GetHoldLevel(int index) const;
    void SetPrimaryLevel(int index);
    void SetPrimaryVisible(bool visible) { mPrimaryVisible = visible; }
    void SetSecondaryVisible(bool visible) { mSecondaryVisible = visible; }
    void SetHoldMarkersAlwaysVisible(bool visible) { mHoldMarkersAlwaysVisible = visible; }
    void SetLinearStart(float dB) { mLinearStart = dB; }
    // Pixels given to the linear part between the linear start and 0 dB.
    void SetLinearSpan(int pixels) { mHalfLength = static_cast<float>(pixels); }
    void UseLinearScale() { mUseLinearScale = true; }
    void SetMapper(Mapper* mapper) { mMapper = mapper; }
    void SetBarInsets(const Rect& insets) { mBarInsets = insets; }
    void SetHoldMarkerThickness(int16_t thickness);
    void SetSecondaryBarThickness(int16_t thickness);
    void SetFallCurvature(float curvature);
    void SetBackgroundColor(const HVWCanvas::ColorSpec& colour) { mBackground = colour; }

    static float FrameRate(int32_t nowTick, int32_t lastTick);
    int16_t LevelToPosition(float level) const;

    float GetLevel(int index) const { return mLevel[index & 1]; }
    bool IsVertical() const { return mVertical; }
    int SegmentIndexFor(float level) const;
    Rect MarkerRect(float level, int thickness) const;

private:
    void UpdateHold(int index, float level, int32_t now);
    int SegmentEnd(int index) const;
    int BarLength() const;
    void DrawSegments(DrawContext* context, float level);

    std::vector<Segment> mSegments;
    float mLevel[2];
    int32_t mLastUpdateTick;
    float mRiseTime[2];
    float mFallRate[2];
    float mFallSpeed[2];
    bool mHoldEnabled[2];
    int32_t mHoldTime[2];
    int32_t mHoldStart[2];
    int32_t mLastHoldUpdate[2];
    float mHoldLevel[2];
    int16_t mHoldMarkerThickness;
    float mHoldFallRate[2];
    int16_t mSecondaryThickness;
    float mLinearStart;
    float mHalfLength;
    bool mUseLinearScale;
    bool mVertical;
    HVWCanvas::ColorSpec mBackground;
    Rect mBarRect;
    Rect mBarInsets;
    int32_t mPrimaryIndex;
    bool mSecondaryVisible;
    bool mPrimaryVisible;
    float mFallCurvature;
    bool mHoldMarkersAlwaysVisible;
    Mapper* mMapper;
};
