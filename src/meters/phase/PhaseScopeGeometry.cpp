/*
 * Pure functions that place a stereo sample pair on the scope: TransformPoint gives its pixel in
 * an XY plot, and PolarTangent, PolarAngle and PolarBin, called in turn, give its weighted bin on
 * the polar half-circle.
 */
#include "meters/phase/PhaseScopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace PhaseScope {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The single-precision quarter turn, sine and cosine of its negative.
constexpr float kQuarterTurnF = 0.7853981852531433f;
constexpr float kHalfPiF = 1.5707963705062866f;
constexpr float kInverseTwoPi = 0.15915493667125702f;

}  // namespace

Point TransformPoint(float l, float r, bool centred, int width, int height) {
    float across = r;
    float up = l;
    if (centred) {
        static const float s = std::sin(-kQuarterTurnF);
        static const float c = std::cos(-kQuarterTurnF);
        across = (c * r + s * l) * 0.70710677f;
        up = (c * l - s * r) * 0.70710677f;
    }
    // NaN samples land at the centre.
    across = std::isnan(across) ? 0.0f : std::clamp(across, -1.0f, 1.0f);
    up = std::isnan(up) ? 0.0f : std::clamp(up, -1.0f, 1.0f);
    // Maps -1..+1 to pixels 2..width-1. With width 100, across 0 gives trunc(49.5) + 1 = 50 and
    // across 1 gives 99; up = 1 is the top row.
    const int x = static_cast<int>((across + 1.0f) * static_cast<float>(width - 3) * 0.5f + 1.0f) + 1;
    const int y = static_cast<int>((1.0f - up) * static_cast<float>(height - 3) * 0.5f + 1.0f) + 1;
    return Point{x, y};
}

float PolarTangent(float l, float r) {
    if (r == 0.0f) {
        return static_cast<float>(std::tan(static_cast<double>(l < 0.0f ? -kHalfPiF : kHalfPiF)));
    }
    // The tiny negative tangent sends l = 0, r < 0 through PolarAngle's pi branch, so it ends near
    // 2 pi with half weight.
    if (l == 0.0f) return r > 0.0f ? 0.0f : -1e-18f;
    return l / r;
}

PolarDirection PolarAngle(float tangent) {
    double a = std::atan(static_cast<double>(tangent));
    if (tangent < 0.0f) a += kPi;
    // Adding pi to negative tangents covers 0..pi, and doubling spreads that over 0..2 pi. So l =
    // r (tangent 1) gives pi/2, and l = -r gives 3 pi/2 before folding.
    a *= 2.0;
    float weight = 1.0f;
    if (a > kPi && a <= 1.5 * kPi) {
        a = (a - kPi) / 2.0 + kPi;
        weight = 0.5f;
    } else if (a > 1.5 * kPi) {
        a = 2.0 * kPi - (2.0 * kPi - a) / 2.0;
        weight = 0.5f;
    } else if (!(a >= 0.0)) {
        a = kPi / 2.0;  // NaN (a NaN sample): straight up, as silence in the middle would be
    }
    return PolarDirection{static_cast<float>(a), weight};
}

int PolarBin(float angle, int bins) {
    const int bin = static_cast<int>(angle * static_cast<float>(bins) * kInverseTwoPi);
    return bin >= 0 && bin < bins ? bin : 0;
}

}  // namespace PhaseScope
