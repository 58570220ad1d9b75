/*
 * Every FakeClock shares one atomic millisecond count that the installed tick source reads, so the
 * object holds no state of its own and a new instance overwrites the time of an earlier one.
 */
#include "support/FakeClock.h"

#include <atomic>

#include "platform/Clock.h"

namespace {
std::atomic<uint64_t> gFakeMilliseconds{0};

uint64_t ReadFake() { return gFakeMilliseconds.load(std::memory_order_relaxed); }
}  // namespace

FakeClock::FakeClock(uint64_t milliseconds) {
    gFakeMilliseconds.store(milliseconds, std::memory_order_relaxed);
    // The time is stored before the source is installed, so the first read already sees the given
    // value.
    SetTickSourceForTesting(&ReadFake);
}

FakeClock::~FakeClock() { SetTickSourceForTesting(nullptr); }

void FakeClock::SetMilliseconds(uint64_t milliseconds) {
    gFakeMilliseconds.store(milliseconds, std::memory_order_relaxed);
}

void FakeClock::Advance(uint64_t milliseconds) { gFakeMilliseconds.fetch_add(milliseconds, std::memory_order_relaxed); }

uint64_t FakeClock::GetMilliseconds() const { return gFakeMilliseconds.load(std::memory_order_relaxed); }
