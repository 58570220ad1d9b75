#pragma once
// Millisecond tick clock: the time base of every GUI timer.
//
// GetTickCount64 counts milliseconds on a monotonic clock (it never jumps with
// the wall clock); GetTickCount is the same count truncated to 32 bits, so it
// wraps to 0 after 2^32 ms (about 49.7 days). Code that measures intervals
// across long runs uses the 64-bit count.
//
// Threads: any thread, including the audio thread: no allocation, no lock, no
// system call beyond reading the monotonic clock.

#include <cstdint>

// Milliseconds on the monotonic clock (or the test source, when one is set).
uint64_t GetTickCount64();

// The low 32 bits of GetTickCount64.
uint32_t GetTickCount();

// A replacement time source for tests: returns milliseconds. Passing nullptr
// restores the monotonic clock. The source is read atomically, so it may be
// swapped while other threads read the clock; the function itself must be
// callable from any thread.
using TickSource = uint64_t (*)();
void SetTickSourceForTesting(TickSource source);
