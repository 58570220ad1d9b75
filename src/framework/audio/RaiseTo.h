#pragma once
// One independent word that crosses between the audio and the GUI thread (a
// peak, a counter, a longest run) is a plain std::atomic with relaxed order;
// nothing else is published with it.
//
// Thread contract of RaiseTo: one thread raises (usually the audio thread);
// any thread reads, and any thread may reset with a relaxed store. A reset
// that meets a raise may be undone by it, which a meter shows as the peak
// it was.

#include <atomic>
#include <type_traits>

// For a value that only one thread raises (a peak, a longest run) and others
// read or reset: raises target to value when value is larger. A reset that
// meets a raise may be undone by it.
template <typename T>
inline void RaiseTo(std::atomic<T>& target, std::type_identity_t<T> value) {
    if (value > target.load(std::memory_order_relaxed)) target.store(value, std::memory_order_relaxed);
}
