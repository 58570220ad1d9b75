/*
 * Fills an analysis window of n floats by evaluating the chosen raw window at x = i / (n - 1),
 * summing those values in double, then writing each value scaled by n / sum so the window's
 * samples add up to n.
 */
#include "spectrum/kernels/SpectrumWindows.h"

#include <cmath>

namespace Kvl::Spectrum {

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kFourPi = 12.56637061435916;
constexpr double kSixPi = 18.84955592153874;

double RawWindowValue(int32_t type, double x) {
    switch (type) {
        case kWindowRectangular: return 1.0;
        case kWindowBlackmanHarris:
            return 0.35875 - 0.48829 * std::cos(kTwoPi * x) + 0.14128 * std::cos(kFourPi * x) -
                   0.01168 * std::cos(kSixPi * x);
        case kWindowFlatTop:
            return 0.2810638602 - 0.5208971735 * std::cos(kTwoPi * x) + 0.1980389663 * std::cos(kFourPi * x);
        case kWindowHann:
        default: return (1.0 - std::cos(kTwoPi * x)) * 0.5;
    }
}

}  // namespace

void FillSpectrumWindow(int32_t type, float* w, int32_t n) {
    if (n <= 0) return;
    if (n == 1) {
        w[0] = 1.0f;
        return;
    }
    type = SanitizeWindowType(type);
    const double denom = static_cast<double>(n - 1);
    double sum = 0.0;
    // Raw values are computed twice, once here for the sum and once for the output, so w is
    // written only after the scale is known.
    for (int32_t i = 0; i < n; ++i) sum += RawWindowValue(type, i / denom);
    // A window that sums to nothing (Hann over two samples) cannot be normalised:
    // fall back to the rectangular window rather than divide by zero.
    if (std::fabs(sum) < 1e-12) {
        for (int32_t i = 0; i < n; ++i) w[i] = 1.0f;
        return;
    }
    // For Hann with n = 3 the raw values are 0, 1, 0, the sum is 1 and the scale 3, giving 0, 3,
    // 0.
    const double scale = static_cast<double>(n) / sum;
    for (int32_t i = 0; i < n; ++i) w[i] = static_cast<float>(RawWindowValue(type, i / denom) * scale);
}

}  // namespace Kvl::Spectrum
