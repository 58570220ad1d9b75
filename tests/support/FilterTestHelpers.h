#pragma once
// Helpers of the filter tests: a naive difference equation and response math.

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/IirCoefficients.h"

namespace filtertest {

inline constexpr double kPi = 3.14159265358979323846;

// y[n] = sum b[k] x[n-k] - sum a[k] y[n-k], straight from the equation, with
// the same float input / double output precision as the filter.
inline std::vector<float> NaiveFilter(const double* b, const double* a, int order, const std::vector<float>& x) {
    std::vector<double> y(x.size());
    std::vector<float> out(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        double acc = b[0] * x[n];
        for (int k = 1; k <= order; ++k) {
            if (n >= static_cast<size_t>(k)) acc += b[k] * x[n - k] - a[k] * y[n - k];
        }
        y[n] = acc;
        out[n] = static_cast<float>(acc);
    }
    return out;
}

// Gain in dB of the coefficient pair at frequency f.
inline double ResponseDb(const IirCoefficients& c, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    std::complex<double> num = 0.0, den = 0.0, zk = 1.0;
    for (int k = 0; k <= c.order; ++k) {
        num += c.b[k] * zk;
        den += c.a[k] * zk;
        zk *= z1;
    }
    return 20.0 * std::log10(std::abs(num / den));
}

inline std::vector<float> Noise(size_t n, uint32_t seed, float amplitude = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(n);
    for (auto& s : v) s = d(rng);
    return v;
}

inline std::vector<float> Sine(size_t n, double f, double fs, double amplitude = 1.0, double phase = 0.0) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * f * i / fs + phase));
    return v;
}

}  // namespace filtertest
