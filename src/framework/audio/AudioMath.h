#pragma once
// Numeric helpers of the meters and measuring services. All are pure and
// safe on any thread (the audio thread included) except the SI-prefixed
// number reader, which allocates and is meant for text on the GUI thread.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// -1000 when x < minimum, else 20 log10(x).
double LinearToDB(double x, double minimum);
// 10^(dB / 20).
double DBToLinear(double dB);
// A polynomial 20 log10(x) within 0.04 dB; -120 for x < 1e-6 (also 0 and
// negative x), +120 for huge x, antisymmetric around 1.
float FastLinearToDB(float x);
// Maps 0..1 to 0..1 along a logarithmic curve of curvature k (> 0); exactly
// 1 for x == 1.
float LogScalePosition(float x, float k);
// The inverse of LogScalePosition.
float LogScaleNormalize(float y, float k);

// The next value of a process-wide generator of tiny random values (random
// sign, magnitude 6.78e-21 to 1.35e-20) that services add to their inputs so
// that recursive filters never reach denormal numbers. Lock-free; callers on
// different threads may now and then get the same value.
float DenormalNoise();
// Sets the generator's state (1 at load); for tests.
void SetDenormalNoiseSeed(uint32_t seed);

// Per-update smoothing factor of meter ballistics: 1 / (1 + a rate) with
// a = time x 0.5 / (0.95 / (1 - 1/e)). time 0 gives 1.
double BallisticsCoefficient(double time, double rate);

// A number with an optional SI prefix word after it: "m" milli, "mc" micro,
// "u" or the micro sign (Latin-1 byte 0xB5, or its UTF-8 form) micro. 0.01
// when no finite number can be read. Read by the one reader of typed numbers
// (framework/text/TypedNumber.h), so ',' counts as '.' and the C locale does
// not matter; typed fields use that reader directly.
float ParseSIPrefixedNumber(std::string_view text);
float ParseSIPrefixedNumber(std::istream& in);  // reads the rest of the stream
