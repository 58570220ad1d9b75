/*
 * Conversions between linear amplitude and decibels, a curved 0..1 scale and its inverse, a
 * process-wide generator of tiny noise values, the meter smoothing factor and a reader of
 * SI-prefixed numbers. The functions stand alone; the only shared state is the noise seed, which
 * DenormalNoise and SetDenormalNoiseSeed read and write.
 */
#include "framework/audio/AudioMath.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>

#include "framework/text/TypedNumber.h"

double LinearToDB(double x, double minimum) {
    // Written so that NaN also lands on the floor.
    if (!(x >= minimum)) {
        return -1000.0;
    }
    // For example x = 0.5 gives 20 x -0.301 = -6.02.
    return 20.0 * std::log10(x);
}

double DBToLinear(double dB) { return std::pow(10.0, dB * 0.05); }

float FastLinearToDB(float x) {
    float sign = 1.0f;
    // Above 1 the reciprocal is measured and the sign flipped, since 20 log10(x) = -20 log10(1/x);
    // a huge x then meets the floor below and returns +120.
    if (x > 1.0f) {
        x = 1.0f / x;
        sign = -1.0f;
    }
    if (!(x >= 1e-6f)) {
        return sign * -120.0f;
    }
    float acc = 0.0f;
    // Each decade step adds -20 dB, so the polynomial only sees 0.1..1: x = 0.002 takes two steps
    // to 0.2, the polynomial gives about -13.98, and the total is about -53.98.
    while (x < 0.1f) {
        acc -= 20.0f;
        x *= 10.0f;
    }
    const float p =
        x * ((((((400.30606079f * x - 1743.140625f) * x + 3180.6464844f) * x - 3168.1616211f) * x + 1888.0803223f) * x -
              702.77746582f) *
                 x +
             177.33192444f) -
        32.271430969f;
    return sign * (acc + p);
}

float LogScalePosition(float x, float k) {
    // The end point is returned directly so that rounding in the pow and log terms cannot move it
    // off 1.
    if (x == 1.0f) {
        return 1.0f;
    }
    const double lk = std::log10(static_cast<double>(k));
    const double span = std::log10(static_cast<double>(k) + 1.0) - lk;
    // With k = 1, lk = 0 and span = log10 2 = 0.301, so x = 0.5 gives 10^0.1505 - 1 = 0.414, and x
    // = 0 gives 10^lk - k = 0.
    return static_cast<float>(std::pow(10.0, lk + static_cast<double>(x) * span) - static_cast<double>(k));
}

float LogScaleNormalize(float y, float k) {
    const double lk = std::log10(static_cast<double>(k));
    const double span = std::log10(static_cast<double>(k) + 1.0) - lk;
    // Solves the same formula for x: y = 0.414 with k = 1 gives log10(1.414) / 0.301 = 0.5.
    return static_cast<float>((std::log10(static_cast<double>(y) + static_cast<double>(k)) - lk) / span);
}

namespace {
// Read and written by audio threads of every instance in the process; atomic
// so that no call sees a torn state. A plain load and store (not a
// read-modify-write) keeps it cheap; two racing callers may share a value.
std::atomic<uint32_t> gNoiseSeed{1};
}  // namespace

float DenormalNoise() {
    const uint32_t seed = gNoiseSeed.load(std::memory_order_relaxed) * 1234567u + 890123u;
    gNoiseSeed.store(seed, std::memory_order_relaxed);
    // The new state, masked and with the fixed bits set, is copied bit for bit into a float.
    const uint32_t bits = (seed & 0x9E7F0000u) | 0x1E000000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void SetDenormalNoiseSeed(uint32_t seed) { gNoiseSeed.store(seed, std::memory_order_relaxed); }

double BallisticsCoefficient(double time, double rate) {
    const double e = 2.718281828459045;
    // For time 1 and rate 60, a = 0.5 / 1.503 = 0.333, and the result is 1 - 0.333 / 0.349 =
    // 0.048.
    const double a = time * 0.5 / (0.95 / (1.0 - 1.0 / e));
    return 1.0 - a / (1.0 / rate + a);
}

float ParseSIPrefixedNumber(std::string_view text) {
    // Text that cannot be read as a number yields 0.01.
    return ParseTypedNumber(text, TypedKind::kSIPrefix).value_or(0.01f);
}

float ParseSIPrefixedNumber(std::istream& in) {
    // Consumes the stream to its end.
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSIPrefixedNumber(std::string_view(rest));
}
