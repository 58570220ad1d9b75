#pragma once
// 10 log10(p) of a power, fast enough to run over every bin of every FFT frame
// the plot takes (thousands a frame) and accurate to about 0.0002 dB over the
// whole float range, unlike the meters' fast logarithm, which stops at
// +-120 dB. Pure; any thread.
#include <cstdint>
#include <cstring>

// p > 0 and finite. Powers below 1e-30 answer -300 dB (the plot's floors lie
// far above that).
inline float PowerToDb(float p) {
    if (!(p >= 1.0e-30f)) return -300.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &p, sizeof bits);
    const auto exponent = static_cast<float>(static_cast<std::int32_t>((bits >> 23) & 0xFFu) - 127);
    bits = (bits & 0x007FFFFFu) | 0x3F800000u;  // the mantissa as a float in [1, 2)
    float m = 0.0f;
    std::memcpy(&m, &bits, sizeof m);
    // log2(m) = 2 / ln 2 * atanh(t), t = (m - 1) / (m + 1) in [0, 1/3).
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float log2m =
        t * (2.8853900818f + t2 * (0.9617966939f + t2 * (0.5770780164f + t2 * (0.4121985831f + t2 * 0.3205988979f))));
    return 3.0102999566f * (exponent + log2m);  // 10 log10(2) per octave
}
