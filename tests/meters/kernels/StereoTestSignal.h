#pragma once
// A stereo signal for comparing the stereo kernels (balance, correlation) with
// reference copies bit for bit: it walks through noise, silence, full-scale
// runs in phase and opposed, -0 and denormals, infinities, NaN, constants and
// correlated noise; and the irregular block cutting the comparisons replay.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "support/FilterTestHelpers.h"

namespace stereotest {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

inline Stereo VariedStereo(size_t section = 3000) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto a = filtertest::Noise(section, 11);
    const auto b = filtertest::Noise(section, 12);
    Stereo s;
    auto add = [&](auto pair) {
        for (size_t i = 0; i < section; ++i) {
            const auto [l, r] = pair(i);
            s.left.push_back(l);
            s.right.push_back(r);
        }
    };
    using P = std::pair<float, float>;
    add([&](size_t i) { return P{a[i], b[i]}; });
    add([&](size_t) { return P{0.0f, 0.0f}; });
    add([&](size_t i) { return (i / 100) % 2 == 0 ? P{1.0f, 1.0f} : P{-1.0f, -1.0f}; });
    add([&](size_t i) { return (i / 37) % 2 == 0 ? P{1.0f, -1.0f} : P{-1.0f, 1.0f}; });
    add([&](size_t i) { return P{i % 2 == 0 ? 1e-40f : -1e-41f, i % 3 == 0 ? -0.0f : 3e-39f}; });
    add([&](size_t i) { return P{i % 97 == 5 ? nan : a[i], i % 89 == 7 ? nan : b[i]}; });
    add([&](size_t i) { return P{i % 301 == 3 ? inf : a[i], i % 401 == 9 ? -inf : b[i]}; });
    add([&](size_t i) { return P{10.0f * a[i], 10.0f * b[i]}; });
    add([&](size_t) { return P{0.3f, -0.7f}; });
    add([&](size_t i) { return P{0.5f * a[i], 0.25f * a[i] + 0.1f * b[i]}; });
    return s;
}

// The host block sizes the comparisons cut the signal into, in turn.
inline constexpr int32_t kCuts[] = {1, 3, 7, 32, 33, 511, 2, 64, 4801, 8, 2400, 13, 1024};

// Calls process(offset, frames) over total frames cut by kCuts.
template <class Process>
void ForEachCut(size_t total, Process&& process) {
    size_t pos = 0;
    for (size_t k = 0; pos < total; ++k) {
        const size_t n = std::min<size_t>(static_cast<size_t>(kCuts[k % std::size(kCuts)]), total - pos);
        process(pos, static_cast<int32_t>(n));
        pos += n;
    }
}

// The same bits; any NaN matches any NaN (which NaN a sum with two NaN operands
// gives depends on the order the compiler picks for a commutative addition).
inline bool SameFloat(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

}  // namespace stereotest
