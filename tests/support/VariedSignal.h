#pragma once
// Signals that visit what block kernels must survive, section by section: noise,
// silence, runs at and above full scale, flat runs (hidden clips), NaN, infinities,
// denormals and signed zeros (one channel, and a stereo one whose channels are also in
// phase, opposed, constant and correlated); and block cuttings of irregular lengths.
// For tests that hold a reworked kernel to a reference copy of the old one, bit for bit.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "support/FilterTestHelpers.h"

namespace variedsignal {

inline std::vector<float> Make(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min() * 37.0f;
    std::vector<float> x;
    const auto add = [&x](int n, auto sample) {
        for (int i = 0; i < n; ++i) x.push_back(sample(i));
    };
    add(700, [&](int) { return 0.6f * noise(rng); });
    add(300, [](int) { return 0.0f; });
    add(90, [&](int i) { return i % 3 == 0 ? -0.0f : denormal * static_cast<float>(i % 5); });
    add(40, [](int i) { return i % 2 == 0 ? 1.0f : -1.0f; });
    add(25, [&](int i) { return i % 7 == 3 ? 0.5f : 1.25f * (noise(rng) < 0.0f ? -1.0f : 1.0f); });
    add(200, [&](int) { return 0.8f * noise(rng); });
    add(30, [](int) { return 0.8f; });
    add(12, [](int i) { return i % 2 == 0 ? -0.75f : 0.75f; });
    add(60, [&](int i) { return i % 9 == 4 ? nan : 0.9f * noise(rng); });
    add(20, [&](int i) { return i == 7 ? inf : (i == 13 ? -inf : 0.3f); });
    add(500, [&](int) { return 1.5f * noise(rng); });
    add(33, [](int) { return 1.0f; });
    add(900, [&](int) { return 0.1f * noise(rng); });
    return x;
}

// Block lengths to cut a signal with, used in turn.
inline const std::vector<int32_t>& IrregularBlocks() {
    static const std::vector<int32_t> blocks = {1, 3, 7, 32, 33, 8, 511, 16, 9, 64, 2, 15, 17, 100};
    return blocks;
}

inline uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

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

// Block lengths for the stereo signal, used in turn: besides short blocks, some longer
// than the balance and correlation windows, so that a block completes one or more.
inline constexpr int32_t kLongCuts[] = {1, 3, 7, 32, 33, 511, 2, 64, 4801, 8, 2400, 13, 1024};

// Calls process(offset, frames) over total frames cut by kLongCuts.
template <class Process>
void ForEachCut(size_t total, Process&& process) {
    size_t pos = 0;
    for (size_t k = 0; pos < total; ++k) {
        const size_t n = std::min<size_t>(static_cast<size_t>(kLongCuts[k % std::size(kLongCuts)]), total - pos);
        process(pos, static_cast<int32_t>(n));
        pos += n;
    }
}

// The same bits; any NaN matches any NaN (which NaN a sum with two NaN operands
// gives depends on the order the compiler picks for a commutative addition).
inline bool SameFloat(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

}  // namespace variedsignal
