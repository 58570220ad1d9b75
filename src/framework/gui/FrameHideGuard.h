#pragma once
// Hides a frame for the guard's lifetime and shows it again when the guard
// ends, also when an exception unwinds, so a frame rebuilt while hidden never
// stays hidden after a failure. A frame already hidden is left alone.
//
// GUI thread only.

#include "framework/gui/Frame.h"

class FrameHideGuard {
public:
    explicit FrameHideGuard(Frame* frame) : mFrame(frame != nullptr && frame->IsVisibleFlagSet() ? frame : nullptr) {
        if (mFrame != nullptr) mFrame->SetVisible(false, false);
    }
    ~FrameHideGuard() {
        if (mFrame != nullptr) mFrame->SetVisible(true, false);
    }
    FrameHideGuard(const FrameHideGuard&) = delete;
    FrameHideGuard& operator=(const FrameHideGuard&) = delete;

    bool HidFrame() const { return mFrame != nullptr; }

private:
    Frame* mFrame;
};
