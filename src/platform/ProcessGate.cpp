#include "platform/ProcessGate.h"

#include <thread>

namespace Platform {

ProcessGate::Closure::Closure(ProcessGate& gate) : mGate(gate) {
    mGate.mClosures.fetch_add(1);
    // A pass that is inside finishes its block; new passes see the gate closed.
    while (mGate.mInside.load() != 0) {
        std::this_thread::yield();
    }
}

}  // namespace Platform
