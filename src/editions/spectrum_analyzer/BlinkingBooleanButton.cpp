/*
 * Makes a BooleanButton blink while its value is nonzero. A periodic timer started in the
 * constructor calls OnBlinkTimer, which toggles mBlinkPhase, swaps the image step between the
 * normal step and its double, and redraws. The destructor stops that timer.
 */
#include "editions/spectrum_analyzer/BlinkingBooleanButton.h"

#include <cstdint>

#include "framework/gui/PluginUIRoot.h"

BlinkingBooleanButton::BlinkingBooleanButton(Frame* parent, int x, int y, int width, int height, int stepX, int stepY,
                                             int originX, int originY, OGWorld* skin, unsigned frameFlags, int32_t id,
                                             CentralController* controller)
    : BooleanButton(parent, Point{x, y}, Point{width, height}, Point{stepX, stepY}, Point{originX, originY}, skin,
                    frameFlags, id, controller),
      TimerClient<BlinkingBooleanButton>(parent->GetUIRoot()->GetServicesOfCore(), this),
      mBlinkPhase(false),
      mNormalStep{stepX, stepY} {
    // Timer id 0 is the one StopTimer(0) cancels in the destructor.
    StartTimer(TimerManager::kPeriodic, kBlinkPeriod, &BlinkingBooleanButton::OnBlinkTimer, 0);
}

BlinkingBooleanButton::~BlinkingBooleanButton() { StopTimer(0); }

void BlinkingBooleanButton::OnBlinkTimer() {
    // When the button is off and already shows the normal step, nothing changes. If it turns off
    // mid-blink, one more tick restores the normal step.
    if (GetValue() == 0 && !mBlinkPhase) return;
    mBlinkPhase = !mBlinkPhase;
    // The doubled step is kept in 16 bits, as the strip's coordinates are.
    mImageStep = mBlinkPhase ? Point{static_cast<int16_t>(2 * mNormalStep.x), static_cast<int16_t>(2 * mNormalStep.y)}
                             : mNormalStep;
    Redraw();
}
