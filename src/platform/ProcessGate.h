#pragma once
// Keeps the audio thread out of a plug-in core while a host thread rebuilds
// what the audio thread uses (buffers, filters, services sized to the sample
// rate or block size).
//
// Audio thread: a Pass is taken around each use. When the gate is closed the
// pass says so at once and the caller passes its audio through unmeasured: it
// never waits. Host thread: a Closure closes the gate and waits until no pass
// is inside (at most the rest of one audio block); while it lives the change
// can be made safely, and its end opens the gate again. Closures may nest and
// may come from several host threads. A thread holding a Pass must not close
// the gate (it would wait for itself).
//
// The counter and the closed mark are sequentially consistent, so a pass and
// a closure that start together cannot both miss each other; leaving a pass
// (release) and seeing it left (acquire) order the audio thread's last use
// before the change, and opening the gate orders the change before the next use.

#include <atomic>
#include <cstdint>

namespace Platform {

class ProcessGate {
public:
    ProcessGate() = default;
    ProcessGate(const ProcessGate&) = delete;
    ProcessGate& operator=(const ProcessGate&) = delete;

    class Pass {
    public:
        explicit Pass(ProcessGate& gate) : mGate(gate) {
            mGate.mInside.fetch_add(1);
            mOpen = mGate.mClosures.load() == 0;
        }
        ~Pass() { mGate.mInside.fetch_sub(1, std::memory_order_release); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        // False: a host thread is changing the core; do not touch it.
        bool IsOpen() const { return mOpen; }

    private:
        ProcessGate& mGate;
        bool mOpen = false;
    };

    class Closure {
    public:
        explicit Closure(ProcessGate& gate);
        ~Closure() { mGate.mClosures.fetch_sub(1, std::memory_order_release); }
        Closure(const Closure&) = delete;
        Closure& operator=(const Closure&) = delete;

    private:
        ProcessGate& mGate;
    };

private:
    std::atomic<int32_t> mInside{0};
    std::atomic<int32_t> mClosures{0};
};

}  // namespace Platform
