#pragma once
// A, B and C frequency-weighting curves as digital filters.
//
// Each curve is the analogue weighting function taken to the sample rate by
// the bilinear transform s = 2 fs (z - 1) / (z + 1), without pre-warping, and
// scaled to 0 dB at 1 kHz by the analogue constant. Orders: A 6, B 5, C 4.
//
// The tables of the seven supported rates are computed once, on first use
// (thread-safe static initialisation, no allocation) and then never change,
// so filters may keep pointers into them for the life of the process.

#include <cstdint>

#include "dsp/IirCoefficients.h"

namespace Weighting {

enum Type : int32_t { kNone = 0, kA = 1, kB = 2, kC = 3 };

inline constexpr int32_t kSupportedRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000};

// True for exactly the seven rates above.
bool IsRateSupported(int32_t sampleRate);

// Order of the type's filter: A 6, B 5, C 4; 0 for any other type.
int16_t OrderOf(int32_t type);

// Designs the type's filter (1, 2 or 3) at any positive rate into out.
// Returns false (out untouched) for any other type or a rate <= 0.
bool Design(int32_t type, double sampleRate, IirCoefficients& out);

// The precomputed table of a supported rate and type 1..3; nullptr otherwise.
const IirCoefficients* Table(int32_t type, int32_t sampleRate);

// The order-0 pass-through pair (1.0 / 1.0).
const IirCoefficients& PassThrough();

}  // namespace Weighting
