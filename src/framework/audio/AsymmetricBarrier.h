#pragma once
// A memory barrier split unevenly between two threads: a frequent side that
// pays only a compiler fence and a rare side that pays a system call, which
// makes every running thread of the process pass a full barrier (Linux
// membarrier, the expedited private command). Together they order a store
// before a load on both sides, as a full fence on each side would, so the
// audio thread's side of a lock needs no locked instruction.
//
// Use: the frequent side stores its flag, then Light(), then loads the other's
// flag; the rare side stores its flag, then Heavy(), then loads the other's.
// Either side then sees the other's store, or the other sees its own.
//
// Where the system does not offer it, IsAvailable() is false and the caller
// must fall back to full fences on both sides.

#include <atomic>

namespace AsymmetricBarrier {

// Whether Heavy() works here; decided once per process (the first call
// registers the process for the expedited barrier). Thread-safe.
bool IsAvailable();

// The frequent side: keeps the compiler from moving memory accesses across it;
// the processor's reordering is undone by the other side's Heavy().
inline void Light() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// The rare side: a full barrier on every thread of the process that is running.
// Costs a system call (microseconds); never for the audio thread. Only when
// IsAvailable().
void Heavy();

}  // namespace AsymmetricBarrier
