#pragma once
// MouseRouter: takes the editor window's mouse input to frames.
//
// A press goes to the frame under it (or to the first registered overlay frame, which then
// takes every press), after the frame left by the cursor heard "leave" and the new one
// "enter". A frame that captures the mouse during its press becomes the tracker: it gets the
// moves and the release in its own coordinates until it lets go. The hover frame also
// follows the cursor between presses (HoverFromCursor).
//
// A tracker that still holds the mouse after its release (or a cancelled gesture) has its
// gesture ended through the callback given at construction, so the host never keeps a
// control touched.
//
// Threads: the host's GUI thread only. Ownership: no frame is owned; a dying frame is
// forgotten (Forget, RemoveOverlay) and lets go of the mouse itself.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/gui/DoubleClickDetector.h"
#include "framework/gui/Point.h"

class Frame;

class MouseRouter {
public:
    using GestureEnd = std::function<void(Frame*)>;

    explicit MouseRouter(GestureEnd endGesture) : mEndGesture(std::move(endGesture)) {}

    // Hit testing: the first overlay frame while any is registered, else the deepest
    // visible frame of the tree under the point (window coordinates); null without a tree.
    Frame* FrameAt(Frame* mainFrame, std::int32_t x, std::int32_t y) const;
    // Appended unless already there.
    void AddOverlay(Frame* frame);
    // Removes every occurrence.
    void RemoveOverlay(Frame* frame);
    const std::vector<Frame*>& Overlays() const { return mOverlays; }

    // A press at window point (x, y) at now (ticks): ends a gesture still running, decides
    // the double click, updates the hover frame and hands the press to the target. True when
    // a frame holds the mouse afterwards (the window must then send moves and the release).
    bool Press(Frame* mainFrame, std::int32_t x, std::int32_t y, std::uint32_t now);
    // To the tracker, if any, in its coordinates.
    void Move(const Point& windowPoint);
    // Release to the tracker, if any, in its coordinates; then no tracker.
    void Release(const Point& windowPoint);
    // The tracker, if any, gets a release at (0, 0); then no tracker.
    void CancelTracking();

    void SetTracker(Frame* frame) { mTracker = frame; }
    Frame* GetTracker() const { return mTracker; }

    // Same frame as before: a move, but only to a frame that wants every move or tracks the
    // mouse. Another frame: the old one hears leave at (-1, -1), the new one enter.
    void UpdateHover(Frame* frame, std::int32_t x, std::int32_t y);
    // Hover from the cursor position (window coordinates): nothing while the cursor stays on
    // the last press or the last hover position.
    void HoverFromCursor(Frame* mainFrame, Point cursor);
    Frame* GetHoverFrame() const { return mHover; }

    bool IsDoubleClick() const { return mClicks.IsDoubleClick(); }
    // Drops a dying frame as the hover frame.
    void Forget(Frame* frame);
    // Tracker, hover frame and overlays dropped (the tree is going); the click and hover
    // history stays.
    void Reset();

private:
    void FinishTracking(Frame* tracker);

    GestureEnd mEndGesture;
    DoubleClickDetector mClicks;
    Frame* mHover = nullptr;
    Point mLastHover{-1, -1};
    Frame* mTracker = nullptr;
    std::vector<Frame*> mOverlays;
};
