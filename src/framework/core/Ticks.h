#pragma once
// The GUI time unit: one tick is 17 ms of the millisecond clock (about 1/60 s;
// the meters count 60 ticks to a second).
//
// Threads: any thread.

#include <cstdint>

// A count of GUI ticks as the code keeps it, and a source of it that a
// measurement can be given in place of GetTicks (tests drive time with one).
using TickCount = uint32_t;
using TickCountSource = TickCount (*)();

// GetTickCount() / 17 as unsigned 32 bits. Because the millisecond count wraps
// after 2^32 ms, this tick falls back to 0 then; use it for display counters
// and short differences only.
TickCount GetTicks();

// GetTickCount64() / 17: never wraps in practice. The timer manager counts on
// it, so timers keep running when the 32-bit millisecond count wraps.
uint64_t GetTicks64();
