/*
 * Keeps the pending redraws minimal. Invalidate ignores a frame already covered by a listed
 * ancestor and drops listed descendants of a newly added frame. Flush then drains the list from
 * the front.
 */
#include "framework/gui/DirtyFrameList.h"

#include <algorithm>

#include "framework/gui/Frame.h"

namespace {

// Walks up the parent chain from frame; true when candidate is frame itself or any ancestor of it.
bool IsAncestorOrSelf(const Frame* candidate, const Frame* frame) {
    for (const Frame* f = frame; f != nullptr; f = f->GetParent()) {
        if (f == candidate) return true;
    }
    return false;
}

}  // namespace

void DirtyFrameList::Invalidate(Frame* frame) {
    if (frame == nullptr) return;
    for (Frame* listed : mFrames) {
        if (IsAncestorOrSelf(listed, frame)) return;
    }
    mFrames.push_back(frame);
    // The listed != frame test keeps the frame just appended, while every listed frame below it
    // leaves.
    mFrames.erase(std::remove_if(mFrames.begin(), mFrames.end(),
                                 [frame](Frame* listed) { return listed != frame && IsAncestorOrSelf(frame, listed); }),
                  mFrames.end());
}

void DirtyFrameList::Remove(Frame* frame) {
    mFrames.erase(std::remove(mFrames.begin(), mFrames.end(), frame), mFrames.end());
}

void DirtyFrameList::Flush() {
    while (!mFrames.empty()) {
        Frame* frame = mFrames.front();
        // The frame leaves before its redraw, so a Remove or Invalidate made during that redraw
        // sees the list without it.
        mFrames.erase(mFrames.begin());
        frame->Redraw();
    }
}
