#pragma once
// Digital elliptic (Cauer) low-pass design and the 20 kHz low-pass tables of
// the level meter.
//
// DesignEllipticLowPass follows the classical route: the analogue prototype
// from Jacobi elliptic functions (even orders have -rippleDb at DC), scaled to
// the pre-warped passband edge, then the bilinear transform. The tables of the
// five rates are computed once on first use and never change; at 48 and 96 kHz
// they hold the published ten-decimal coefficients of that design.

#include <cstdint>

#include "dsp/IirCoefficients.h"

namespace LowPass20k {

inline constexpr int32_t kRateCount = 5;
inline constexpr int32_t kRates[kRateCount] = {48000, 88200, 96000, 176400, 192000};
inline constexpr int16_t kOrder = 6;
inline constexpr double kRippleDb = 0.1;
inline constexpr double kStopbandDb = 64.0;
inline constexpr double kEdgeHz = 20200.0;

// Index 0..4 of a rate in kRates, -1 for any other rate.
int32_t RateIndex(int32_t sampleRate);

// The table of rate index 0..4; nullptr for any other index.
const IirCoefficients* Table(int32_t rateIndex);

}  // namespace LowPass20k

// Even or odd order 1..14, 0 < edgeHz < sampleRate / 2. Returns false (out
// untouched) for arguments outside these ranges.
bool DesignEllipticLowPass(int order, double rippleDb, double stopbandDb, double edgeHz, double sampleRate,
                           IirCoefficients& out);
