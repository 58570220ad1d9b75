#pragma once
// DirtyFrameList: the frames that asked to be drawn while no drawing pass was open, to be
// redrawn when the next flushing update scope opens.
//
// The list never holds a frame together with one of its ancestors: redrawing the ancestor
// redraws the frame. Order is the order of invalidation.
//
// Threads: the host's GUI thread only. Ownership: frames are not owned; a frame leaves the
// list (Remove) before it dies.

#include <vector>

class Frame;

class DirtyFrameList {
public:
    // Nothing when the frame or one of its ancestors is listed; otherwise the frame is
    // appended and its listed descendants leave. Null is ignored.
    void Invalidate(Frame* frame);
    // Removes every occurrence.
    void Remove(Frame* frame);
    // Redraws the listed frames in list order, emptying the list. One at a time from the
    // front: a frame destroyed (or invalidated) by an earlier redraw is taken into account.
    // An exception from a redraw passes on; the frames after it stay listed.
    void Flush();
    void Clear() { mFrames.clear(); }
    const std::vector<Frame*>& Frames() const { return mFrames; }

private:
    std::vector<Frame*> mFrames;
};
