#pragma once
// The peak and RMS measurement of one band filter's outputs, shared by the
// plain and the SIMD bodies of the band kernels so that both measure with the
// same operations in the same order. Audio thread; no allocation.
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kvl::Spectrum::detail {

inline void UpdateRms(BandFilterRecord& r, float y, bool& candidateSeen) {
    r.runningSum += y * y;
    r.runningCount += 1;
    if (r.runningCount >= r.rmsWindow) {
        const float candidate = std::sqrt(r.runningSum * r.windowScale);
        r.runningSum = 0.0f;
        r.runningCount = 0;
        if (!candidateSeen || candidate > r.rmsLevel) r.rmsLevel = candidate;
        candidateSeen = true;
    }
}

// One channel's peak and RMS measurement of one band during a call, held in
// locals (the record's fields are read once and written back once).
struct BandMeasure {
    float peak = 0.0f;
    float sum = 0.0f;
    int32_t count = 0;
    int32_t window = 1;
    float scale = 1.0f;
    float level = 0.0f;
    bool candidateSeen = false;

    explicit BandMeasure(const BandFilterRecord& r)
        : sum(r.runningSum), count(r.runningCount), window(r.rmsWindow), scale(r.windowScale), level(r.rmsLevel) {}
    BandMeasure() = default;
    void StoreTo(BandFilterRecord& r) const {
        r.runningSum = sum;
        r.runningCount = count;
        r.rmsLevel = level;
    }
    // The same operations, in the same order, as UpdateRms and the kernels' peak.
    void Add(float y) {
        peak = std::max(peak, std::fabs(y));
        sum += y * y;
        count += 1;
        if (count >= window) {
            const float candidate = std::sqrt(sum * scale);
            sum = 0.0f;
            count = 0;
            if (!candidateSeen || candidate > level) level = candidate;
            candidateSeen = true;
        }
    }
};

}  // namespace Kvl::Spectrum::detail
