/*
 * Designs the A, B and C weighting filters by describing each analogue curve as a gain, a count of
 * zeros at DC and a list of real poles, mapping it with the bilinear transform, and expanding
 * numerator and denominator into z^-1 polynomials with MultiplyLinear. Design divides through by
 * a[0], so stored filters start with a[0] = 1. Tables holds the designs of the seven supported
 * rates, built inside AllTables' function-local static on the first call to Table, which then
 * indexes them by RateIndex and type - 1.
 */
#include "dsp/WeightingFilters.h"

#include <array>
#include <cmath>

namespace Weighting {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kF1 = 20.598997;
constexpr double kF2 = 107.65265;
constexpr double kF3 = 737.86223;
constexpr double kF4 = 12194.217;
constexpr double kF5 = 158.5;

double W(double f) { return 2.0 * kPi * f; }

// Multiplies the polynomial p (in z^-1, count entries) by (c0 + c1 z^-1).
void MultiplyLinear(double* p, int& count, double c0, double c1) {
    // p needs room for count + 1 entries. The top entry is cleared so that k = count takes only
    // p[k - 1] * c1, and k runs downward so p[k - 1] is still the old value when read. Example:
    // {1} times (1 - z^-1) gives {1, -1}; once more gives {1, -2, 1}.
    p[count] = 0.0;
    for (int k = count; k > 0; --k) {
        p[k] = p[k] * c0 + p[k - 1] * c1;
    }
    p[0] *= c0;
    ++count;
}

struct Analogue {
    int zerosAtDc;    // power of s in the numerator
    double gain;      // K
    double poles[6];  // pole frequencies in rad/s (s + w)
    int poleCount;
};

Analogue AnalogueOf(int32_t type) {
    // The default case also covers kC; Design rejects every other type before calling this.
    switch (type) {
        case kA:
            return {4,
                    W(kF4) * W(kF4) * std::pow(10.0, 1.9997 / 20.0),
                    {W(kF1), W(kF1), W(kF2), W(kF3), W(kF4), W(kF4)},
                    6};
        case kB: return {3, W(kF4) * W(kF4) * std::pow(10.0, 0.17 / 20.0), {W(kF1), W(kF1), W(kF5), W(kF4), W(kF4)}, 5};
        default: return {2, W(kF4) * W(kF4) * std::pow(10.0, 0.0619 / 20.0), {W(kF1), W(kF1), W(kF4), W(kF4)}, 4};
    }
}

constexpr int RateIndex(int32_t rate) {
    // Linear search over the seven rates; -1 marks an unsupported rate.
    for (int i = 0; i < 7; ++i) {
        if (kSupportedRates[i] == rate) return i;
    }
    return -1;
}

struct Tables {
    std::array<std::array<IirCoefficients, 3>, 7> byRate{};
    Tables() {
        for (int r = 0; r < 7; ++r) {
            for (int t = 0; t < 3; ++t) {
                // t + 1 maps column 0..2 to kA..kC; every rate here is positive, so Design
                // succeeds for each entry.
                Design(t + 1, kSupportedRates[r], byRate[r][t]);
            }
        }
    }
};

const Tables& AllTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

bool IsRateSupported(int32_t sampleRate) { return RateIndex(sampleRate) >= 0; }

int16_t OrderOf(int32_t type) {
    switch (type) {
        case kA: return 6;
        case kB: return 5;
        case kC: return 4;
        default: return 0;
    }
}

bool Design(int32_t type, double sampleRate, IirCoefficients& out) {
    if (type < kA || type > kC || !(sampleRate > 0.0)) {
        return false;
    }
    const Analogue h = AnalogueOf(type);
    const double t = 2.0 * sampleRate;  // s = t (1 - z^-1) / (1 + z^-1)
    // Multiplied through by (1 + z^-1)^n:
    // numerator   K t^m (1 - z^-1)^m (1 + z^-1)^(n - m)
    // denominator prod_i ((t + w_i) - (t - w_i) z^-1)
    double b[IirCoefficients::kMaxCount] = {1.0};
    double a[IirCoefficients::kMaxCount] = {1.0};
    int nb = 1;
    int na = 1;
    // The numerator gets zerosAtDc factors of (1 - z^-1) and pads with (1 + z^-1) up to the pole
    // count, so both polynomials have degree poleCount; C gives (1 - z^-1)^2 (1 + z^-1)^2.
    for (int i = 0; i < h.zerosAtDc; ++i) MultiplyLinear(b, nb, 1.0, -1.0);
    for (int i = h.zerosAtDc; i < h.poleCount; ++i) MultiplyLinear(b, nb, 1.0, 1.0);
    for (int i = 0; i < h.poleCount; ++i) MultiplyLinear(a, na, t + h.poles[i], -(t - h.poles[i]));
    // K and the t^m from s^m go into one scale applied to every b.
    const double numeratorScale = h.gain * std::pow(t, h.zerosAtDc);
    const double a0 = a[0];
    out.order = static_cast<int16_t>(h.poleCount);
    // Writes poleCount + 1 coefficients, so kMaxCount must hold seven for A.
    for (int k = 0; k <= h.poleCount; ++k) {
        out.b[k] = b[k] * numeratorScale / a0;
        out.a[k] = a[k] / a0;
    }
    out.a[0] = 1.0;
    return true;
}

const IirCoefficients* Table(int32_t type, int32_t sampleRate) {
    const int r = RateIndex(sampleRate);
    // kNone and any unsupported rate both give nullptr.
    if (r < 0 || type < kA || type > kC) {
        return nullptr;
    }
    return &AllTables().byRate[r][type - 1];
}

const IirCoefficients& PassThrough() {
    static const IirCoefficients passThrough = [] {
        IirCoefficients c;
        c.order = 0;
        c.b[0] = 1.0;
        c.a[0] = 1.0;
        return c;
    }();
    return passThrough;
}

}  // namespace Weighting
