#pragma once
// SharedOffscreenWorld: the one offscreen world that every offscreen-buffered frame of an
// editor draws into before its picture is copied to the window.
//
// Made on first need with the size of the frame that needs it, then only ever grown, each
// axis on its own, so that the largest buffered frame fits.
//
// Threads: the host's GUI thread only. Ownership: owns the world.

#include <functional>

#include "framework/gui/Rect.h"

class OGWorld;

class SharedOffscreenWorld {
public:
    using Factory = std::function<OGWorld*(const Rect&)>;

    SharedOffscreenWorld() = default;
    SharedOffscreenWorld(const SharedOffscreenWorld&) = delete;
    SharedOffscreenWorld& operator=(const SharedOffscreenWorld&) = delete;
    ~SharedOffscreenWorld();

    // Makes sure the world holds a frame with these local bounds ((0, 0, width, height)):
    // without a world one is made by create; a smaller one is grown on the short axes.
    // Throws what create or the growing throws (the world is then unchanged).
    void Ensure(const Rect& frameBounds, const Factory& create);
    // Null before the first Ensure.
    OGWorld* Get() const { return mWorld; }

private:
    OGWorld* mWorld = nullptr;
};
