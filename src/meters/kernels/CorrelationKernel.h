#pragma once
// Pearson correlation of two channels over back-to-back windows, with the
// smoothed minimum and the level-gated smoothed average of the phase meter.
// Audio thread only; no allocation.
//
// The kernels' plain bodies (correlationkernel::plain) are the reference;
// CorrelationKernelSse2.h holds the SSE2 bodies, the same results bit for bit,
// which serve under the public names where the build has them
// (dsp/KernelIsa.h).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/KernelIsa.h"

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

namespace correlationkernel::plain {

// Adds n pairs to the five sums, each a left-to-right sum.
inline void AccumulateSums(const float* left, const float* right, int32_t n, CorrelationSums& s) {
    float sl = s.sumL, sr = s.sumR, slr = s.sumLR, sll = s.sumLL, srr = s.sumRR;
    for (int32_t i = 0; i < n; ++i) {
        const float l = left[i];
        const float r = right[i];
        sl += l;
        sr += r;
        slr += l * r;
        sll += l * l;
        srr += r * r;
    }
    s.sumL = sl;
    s.sumR = sr;
    s.sumLR = slr;
    s.sumLL = sll;
    s.sumRR = srr;
}

// Copies count pairs to outL and outR; returns peak raised, pair by pair, to
// std::max(peak, std::max(|l|, |r|)): a NaN left magnitude passes over the
// pair, a NaN right one over the right sample.
inline float CopyScopePairs(const float* left, const float* right, int32_t count, float* outL, float* outR,
                            float peak) {
    for (int32_t i = 0; i < count; ++i) {
        const float l = left[i];
        const float r = right[i];
        outL[i] = l;
        outR[i] = r;
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    return peak;
}

}  // namespace correlationkernel::plain

#if KVL_KERNEL_SSE2
#include "meters/kernels/CorrelationKernelSse2.h"
#endif

namespace correlationkernel {

#if KVL_KERNEL_SSE2
using sse2::AccumulateSums;
using sse2::CopyScopePairs;
#else
using plain::AccumulateSums;
using plain::CopyScopePairs;
#endif

}  // namespace correlationkernel

// A block of frames >= 1 pairs that completes no window: the one segment
// ProcessCorrelation takes for it, without the window bookkeeping around it
// (most host blocks are far shorter than a window). Returns false, changing
// nothing, for a block that reaches the window's end.
inline bool AccumulateInsideWindow(const float* left, const float* right, int32_t frames, int32_t windowLength,
                                   CorrelationSums& sums) {
    if (sums.fill + frames >= windowLength) return false;
    correlationkernel::AccumulateSums(left, right, frames, sums);
    sums.fill += frames;
    return true;
}

// Accumulates frames pairs; for each completed window updates the readings.
// windowLength < 1 is taken as 1.
void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings);

// Copies pairs into a scope block from position fill until the block holds
// capacity pairs or the input ends; raises peak to the largest magnitude of
// either channel copied (see CopyScopePairs). Returns the pairs taken.
inline int32_t CaptureScopePairs(const float* left, const float* right, int32_t frames, float* blockLeft,
                                 float* blockRight, int32_t capacity, int32_t& fill, float& peak) {
    const int32_t count = std::max<int32_t>(0, std::min(frames, capacity - fill));
    peak = correlationkernel::CopyScopePairs(left, right, count, blockLeft + fill, blockRight + fill, peak);
    fill += count;
    return count;
}
