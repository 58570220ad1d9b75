#pragma once
// An on/off picture button that blinks while it is on: every 30 ticks its
// "on" picture (cell 1 of the strip) alternates with cell 2, by doubling the
// strip's step. The spectrum panel's freeze button.
//
// Threads: GUI thread only (the timer runs in the UI idle).
// Ownership: a frame of the tree; its timer goes first when it is deleted.

#include <cstdint>

#include "framework/controls/PixMapButton.h"
#include "framework/core/TimerClient.h"

class BlinkingBooleanButton : public BooleanButton, public TimerClient<BlinkingBooleanButton> {
public:
    static constexpr int32_t kBlinkPeriod = 30;

    BlinkingBooleanButton(Frame* parent, int x, int y, int width, int height, int stepX, int stepY, int originX,
                          int originY, OGWorld* skin, unsigned frameFlags, int32_t id, CentralController* controller);
    ~BlinkingBooleanButton() override;

    void OnBlinkTimer();
    bool IsBlinkPhase() const { return mBlinkPhase; }
    Point GetStep() const { return mImageStep; }

private:
    bool mBlinkPhase;
    Point mNormalStep;
};
