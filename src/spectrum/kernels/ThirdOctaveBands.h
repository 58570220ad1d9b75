#pragma once
// The third-octave band table: band numbers 13 .. 43 (20 Hz .. 20 kHz), band
// index = number - 13, nominal centres and labels, and the nearest band of a
// frequency. Constant data; any thread may call these.
#include <cstdint>

namespace Kvl::Spectrum {

inline constexpr int32_t kFirstThirdOctaveBand = 13;
inline constexpr int32_t kLastThirdOctaveBand = 43;
inline constexpr int32_t kThirdOctaveBandCount = 31;

// Design centre of band number n: 1000 * 2^((n - 30) / 3) Hz.
double ThirdOctaveDesignCentre(int32_t bandNumber);

// Nominal centre in Hz of band index 0 .. 30; 0 outside.
float ThirdOctaveNominalCentre(int32_t bandIndex);

}  // namespace Kvl::Spectrum

// The label of a band number ("20" .. "20k"); "ERR" outside 13 .. 43. The text
// is static and lives for the whole program.
const char* ThirdOctaveBandLabel(int32_t bandNumber);

// The band number 13 .. 43 whose nominal centre is nearest to f in Hz; on a tie
// the lower band. Anything below 20 Hz (also NaN) gives 13.
int32_t NearestThirdOctaveBand(float frequency);
