/*
 * Keeps one offscreen world that is made on first need with the asking frame's size and afterwards
 * only grown.
 */
#include "framework/gui/SharedOffscreenWorld.h"

#include "framework/gui/OGWorld.h"

SharedOffscreenWorld::~SharedOffscreenWorld() { delete mWorld; }

void SharedOffscreenWorld::Ensure(const Rect& frameBounds, const Factory& create) {
    if (mWorld == nullptr) {
        mWorld = create(frameBounds);
        return;
    }
    // Each short axis is widened from the world's own left and top: a 100x40 world asked for 80x60
    // becomes 100x60, and a larger world never shrinks.
    const std::int32_t width = frameBounds.right - frameBounds.left;
    const std::int32_t height = frameBounds.bottom - frameBounds.top;
    Rect r;
    mWorld->GetBounds(&r);
    bool grew = false;
    if (r.right - r.left < width) {
        r.right = r.left + width;
        grew = true;
    }
    if (r.bottom - r.top < height) {
        r.bottom = r.top + height;
        grew = true;
    }
    // SetSize is called only when at least one axis grew.
    if (grew) mWorld->SetSize(r);
}
