#pragma once
// The horizontal balance bar: every 6 ticks it draws the balance service's
// history of 59 windows as vertical lines (blue left of the centre, red right
// of it, white at it) over five fading trails of the previous redraws, and a
// white marker at the average balance. The scale is compressed toward the
// ends, so -10 dB lands on column 1, 0 dB on the centre and +10 dB on the last
// column.
//
// Threads: GUI thread only. The service's history is read through
// GetBalanceHistory (atomics written by the audio side).
// Ownership: a frame of the tree; holds a reference on picture 5913 and its
// service client link; the core is not owned.
// Failures: construction throws the framework's exceptions when picture 5913
// cannot be made.

#include <array>
#include <cstdint>
#include <vector>

#include "framework/core/TimerClient.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/balance/KavrelBalanceService.h"
#include "product/services/KavrelServiceClient.h"

class Kavrel;

class KavrelBalanceMeterFrame : public PixMapDrawFrame,
                                public TimerClient<KavrelBalanceMeterFrame>,
                                public KavrelServiceClient<KavrelBalanceService> {
public:
    static constexpr int kDefaultWidth = 189;
    static constexpr int kDefaultHeight = 6;
    static constexpr int kTrails = 5;
    static constexpr int kShades = kTrails + 1;
    static constexpr int kRedrawTicks = 6;

    // A size of (0, 0) stands for 189 x 6.
    KavrelBalanceMeterFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height);

    void Draw(DrawContext* context, const Rect* area) override;

    // The column of a balance in dB (the caller clamps to -10..+10 for the
    // lines; the marker is not clamped) on a strip of that width.
    static int MapBalanceToX(float balanceDb, int width);

    const HVWCanvas::ColorSpec& GetLeftColor(int index) const { return mLeftColors[index]; }
    const HVWCanvas::ColorSpec& GetRightColor(int index) const { return mRightColors[index]; }
    const HVWCanvas::ColorSpec& GetCentreColor(int index) const { return mCentreColors[index]; }

private:
    void OnRedrawTimer() { Redraw(); }
    void DrawHistory(DrawContext* context, const std::vector<float>& history, int shade);

    PixMapRef mSkin;
    std::array<HVWCanvas::ColorSpec, kShades> mLeftColors;
    std::array<HVWCanvas::ColorSpec, kShades> mRightColors;
    std::array<HVWCanvas::ColorSpec, kShades> mCentreColors;
    std::vector<float> mCurrent;
    std::array<std::vector<float>, kTrails> mTrails;
    int mCentre;
};
