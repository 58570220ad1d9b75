/*
 * Reads milliseconds through an atomic function pointer that defaults to the monotonic clock and
 * that tests may swap at any time.
 */
#include "platform/Clock.h"

#include <time.h>
#include <atomic>

namespace {

uint64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

std::atomic<TickSource> gSource{&MonotonicMilliseconds};

}  // namespace

uint64_t GetTickCount64() { return gSource.load(std::memory_order_acquire)(); }

uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void SetTickSourceForTesting(TickSource source) {
    // nullptr restores the default, so the pointer that GetTickCount64 calls is never null.
    gSource.store(source != nullptr ? source : &MonotonicMilliseconds, std::memory_order_release);
}
