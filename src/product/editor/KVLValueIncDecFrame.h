#pragma once
// A value text with a left-arrow (decrement) and a right-arrow (increment)
// button after it, on picture 2000; the arrows repeat while held. The frame
// does not react to its buttons: its owner adds them to its own control
// container and handles their values (repetitions included).
//
// Width: the text width (36 when 0 or less) plus 19; height 11.
// Threads: GUI thread only.

#include <cstdint>

#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"

class InstantActionButton;
class StaticTextPMFrame;

class KVLValueIncDecFrame : public Frame {
public:
    static constexpr int kDefaultTextWidth = 36;

    KVLValueIncDecFrame(Frame* parent, int x, int y, int textWidth, int textOffsetX, int textOffsetBaseline,
                        int16_t alignment);
    ~KVLValueIncDecFrame() override;

    StaticTextPMFrame* GetValueText() const { return mValueText; }
    InstantActionButton* GetIncrementButton() const { return mIncrement; }
    InstantActionButton* GetDecrementButton() const { return mDecrement; }

    // Enables or disables the text and both arrows; the frame's own flag stays.
    void SetEnabled(bool enabled) override;

private:
    PixMapRef mControls;
    StaticTextPMFrame* mValueText;
    InstantActionButton* mIncrement;
    InstantActionButton* mDecrement;
};
