#pragma once
// The port interface of the RTAS editor's window context: what the view asks
// of its window beyond drawing. GUI thread only.

#include <cstdint>

class PTWindowContext {
public:
    virtual ~PTWindowContext() = default;
    // Nothing in this build (the view calls it while a frame tracks the mouse).
    virtual void TrackingIdle() {}
    // The origin the context draws with (the port's origin in the host window).
    virtual void SetOrigin(std::int32_t x, std::int32_t y) = 0;
};
