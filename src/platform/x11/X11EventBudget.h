#pragma once
// How much of a window's queued events one poll handles. A host holds the effect's lock
// around an editor's idle (and the typed-path prompt is polled from that idle), so one poll
// stops after kMaxEvents events or once kMaxMilliseconds have passed; the rest stay queued,
// in order, for the next poll.
//
// Threads: one poll on one thread; the budget lives for that poll only.
#include <cstddef>
#include <cstdint>

#include "platform/Clock.h"

namespace Platform {

class X11EventBudget {
public:
    static constexpr std::size_t kMaxEvents = 64;
    static constexpr std::uint64_t kMaxMilliseconds = 5;

    X11EventBudget() : mStart(GetTickCount64()) {}

    // True while one more event may be handled; counts it.
    bool TakeOne() {
        if (mHandled >= kMaxEvents) return false;
        if (mHandled > 0 && GetTickCount64() - mStart >= kMaxMilliseconds) return false;
        ++mHandled;
        return true;
    }

private:
    std::uint64_t mStart;
    std::size_t mHandled = 0;
};

}  // namespace Platform
