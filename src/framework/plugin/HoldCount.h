#pragma once
// A nesting counter that two threads may raise and lower at once.
//
// The core's notify depth is raised by the host's parameter thread and by the
// GUI thread. With a plain integer, two overlapping increments can lose one
// update, after which the count never returns to 0 and the host is never told of
// a change again. Every change here is one atomic read-modify-write; a lowering
// that would go below 0 leaves 0.

#include <atomic>
#include <cstdint>

class HoldCount {
public:
    HoldCount() = default;
    HoldCount(const HoldCount&) = delete;
    HoldCount& operator=(const HoldCount&) = delete;

    void Raise() { mCount.fetch_add(1, std::memory_order_relaxed); }
    void Lower() {
        int32_t current = mCount.load(std::memory_order_relaxed);
        while (current > 0 && !mCount.compare_exchange_weak(current, current - 1, std::memory_order_relaxed)) {
        }
    }
    int32_t Get() const { return mCount.load(std::memory_order_relaxed); }
    bool IsHeld() const { return Get() > 0; }

private:
    std::atomic<int32_t> mCount{0};
};

// Raises a HoldCount for the lifetime of the scope; lowers it on every way out.
class HoldScope {
public:
    explicit HoldScope(HoldCount& count) : mCount(count) { mCount.Raise(); }
    ~HoldScope() { mCount.Lower(); }
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

private:
    HoldCount& mCount;
};
