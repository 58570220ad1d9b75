#pragma once
// Pearson correlation of two channels over back-to-back windows, with the
// smoothed minimum and the level-gated smoothed average of the phase meter.
// Audio thread only; no allocation.

#include <algorithm>
#include <cmath>
#include <cstdint>

struct CorrelationSums {
    float sumL = 0.0f;
    float sumR = 0.0f;
    float sumLR = 0.0f;
    float sumLL = 0.0f;
    float sumRR = 0.0f;
    int32_t fill = 0;
};

struct CorrelationReadings {
    float correlation = 1.0f;  // latest window
    float minimum = 1.0f;      // follows falling correlation only
    float average = 1.0f;      // follows while the left channel is not silent
};

// Correlation of one complete window of n samples. When a channel is silent
// or constant the correlation is undefined: both constant gives 1, only one
// constant gives 0 (a silent channel is unrelated to a playing one). The sums
// are single precision, so a constant channel leaves a rounding residue in its
// variance term: a channel whose variance is below 1e-4 of its power (its
// changing part 40 dB under its constant part) counts as constant. The result
// is kept within -1..1.
inline constexpr double kConstantResidue = 1e-4;

inline float WindowCorrelation(const CorrelationSums& s, int32_t n) {
    const double dn = n;
    const double numerator = dn * s.sumLR - static_cast<double>(s.sumL) * s.sumR;
    double varL = dn * s.sumLL - static_cast<double>(s.sumL) * s.sumL;
    double varR = dn * s.sumRR - static_cast<double>(s.sumR) * s.sumR;
    if (varL <= kConstantResidue * dn * s.sumLL) varL = 0.0;
    if (varR <= kConstantResidue * dn * s.sumRR) varR = 0.0;
    const double denominator = std::sqrt(varL) * std::sqrt(varR);
    if (denominator > 0.0) {
        return static_cast<float>(std::clamp(numerator / denominator, -1.0, 1.0));
    }
    return (varL == 0.0 && varR == 0.0) ? 1.0f : 0.0f;
}

// The mean square of the left channel from which the average follows.
inline constexpr float kCorrelationGateMeanSquare = 1e-6f;

// Accumulates frames pairs; for each completed window updates the readings.
// windowLength < 1 is taken as 1.
void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings);

// Copies pairs into a scope block from position fill until the block holds
// capacity pairs or the input ends; raises peak to the largest magnitude of
// either channel copied. Returns the pairs taken.
int32_t CaptureScopePairs(const float* left, const float* right, int32_t frames, float* blockLeft,
                          float* blockRight, int32_t capacity, int32_t& fill, float& peak);
