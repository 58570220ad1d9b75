/*
 * Routes mouse events to frames by hit test, and keeps three pieces of state across calls: the
 * hover frame, the tracker set during a press, and the overlay list that overrides hit testing.
 * Press ends any running gesture, records the click, moves the hover, then sends the down. Move
 * and Release go only to the tracker. FinishTracking calls the gesture-end callback only for a
 * tracker that still holds the mouse.
 */
#include "framework/gui/MouseRouter.h"

#include <algorithm>

#include "framework/gui/Frame.h"

Frame* MouseRouter::FrameAt(Frame* mainFrame, std::int32_t x, std::int32_t y) const {
    // Overlays win whatever the point: the first registered one takes every hit.
    if (!mOverlays.empty()) return mOverlays.front();
    return mainFrame != nullptr ? mainFrame->FindFrameAt(x, y, true) : nullptr;
}

void MouseRouter::AddOverlay(Frame* frame) {
    if (std::find(mOverlays.begin(), mOverlays.end(), frame) == mOverlays.end()) mOverlays.push_back(frame);
}

void MouseRouter::RemoveOverlay(Frame* frame) {
    mOverlays.erase(std::remove(mOverlays.begin(), mOverlays.end(), frame), mOverlays.end());
}

bool MouseRouter::Press(Frame* mainFrame, std::int32_t x, std::int32_t y, std::uint32_t now) {
    // A gesture left open is ended, so the old tracker hears its release before the new press.
    if (mTracker != nullptr) CancelTracking();
    mClicks.Press(now, x, y);
    if (Frame* target = FrameAt(mainFrame, x, y)) {
        UpdateHover(target, x, y);
        const Point local = target->GlobalToLocal(x, y);
        target->TrackMouse(Frame::kMouseDown, local.x, local.y);
    }
    // mTracker was cleared above, so true means the target called SetTracker while handling the
    // down.
    return mTracker != nullptr;
}

void MouseRouter::Move(const Point& windowPoint) {
    if (mTracker == nullptr) return;
    const Point local = mTracker->GlobalToLocal(windowPoint.x, windowPoint.y);
    mTracker->TrackMouse(Frame::kMouseMove, local.x, local.y);
}

void MouseRouter::Release(const Point& windowPoint) {
    if (mTracker == nullptr) return;
    Frame* tracker = mTracker;
    const Point local = tracker->GlobalToLocal(windowPoint.x, windowPoint.y);
    tracker->TrackMouse(Frame::kMouseUp, local.x, local.y);
    FinishTracking(tracker);
}

void MouseRouter::CancelTracking() {
    if (mTracker == nullptr) return;
    Frame* tracker = mTracker;
    tracker->TrackMouse(Frame::kMouseUp, 0, 0);
    FinishTracking(tracker);
}

void MouseRouter::FinishTracking(Frame* tracker) {
    // A frame that did not release the mouse itself still ends its gesture.
    if (mTracker == tracker) {
        mTracker = nullptr;
        if (mEndGesture) mEndGesture(tracker);
    }
    mTracker = nullptr;
}

void MouseRouter::UpdateHover(Frame* frame, std::int32_t x, std::int32_t y) {
    if (frame == mHover) {
        if (frame != nullptr && ((frame->GetFlags() & Frame::kHoverMoves) != 0 || frame == mTracker)) {
            const Point local = frame->GlobalToLocal(x, y);
            frame->TrackMouse(Frame::kMouseMove, local.x, local.y);
        }
        return;
    }
    if (mHover != nullptr) mHover->TrackMouse(Frame::kMouseLeave, -1, -1);
    mHover = frame;
    if (frame != nullptr) {
        const Point local = frame->GlobalToLocal(x, y);
        frame->TrackMouse(Frame::kMouseEnter, local.x, local.y);
    }
}

void MouseRouter::HoverFromCursor(Frame* mainFrame, Point cursor) {
    // Nothing happens while the cursor sits where the last press was; mLastHover changes only when
    // an update runs.
    if (cursor == mClicks.LastPress() || cursor == mLastHover) return;
    UpdateHover(FrameAt(mainFrame, cursor.x, cursor.y), cursor.x, cursor.y);
    mLastHover = cursor;
}

void MouseRouter::Forget(Frame* frame) {
    if (mHover == frame) mHover = nullptr;
}

// mLastHover and the click history stay, so the first cursor reading after a rebuild at the same
// spot is ignored.
void MouseRouter::Reset() {
    mTracker = nullptr;
    mHover = nullptr;
    mOverlays.clear();
}
