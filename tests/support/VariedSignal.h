#pragma once
// A signal that visits what block kernels must survive, section by section: noise,
// silence, runs at and above full scale, flat runs (hidden clips), NaN, infinities,
// denormals and signed zeros; and block cuttings of irregular lengths. For tests that
// hold a reworked kernel to a reference copy of the old one, bit for bit.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

inline uint32_t Bits(float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

}  // namespace variedsignal
