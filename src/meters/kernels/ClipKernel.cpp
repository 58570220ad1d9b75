#include "meters/kernels/ClipKernel.h"

#include <algorithm>
#include <cmath>

ClipBlockCounts CountClips(const float* input, int32_t frames, const ClipDefinition& definition,
                           ClipRunState& state) {
    ClipBlockCounts counts;
    const float threshold = definition.threshold;
    const bool atOrAbove = definition.atOrAbove;
    // Comparing unsigned runs with a length <= 0 must never match.
    const int64_t sampleLength = definition.sampleLength;
    const float hiddenThreshold = definition.hiddenThreshold;
    const int64_t hiddenRunLength = definition.hiddenRunLength;

    ClipRunState s = state;
    for (int32_t n = 0; n < frames; ++n) {
        const float a = std::fabs(input[n]);

        if (a > 1.0f) {
            ++counts.overCount;
            ++s.overRun;
            counts.longestOverRun = std::max(counts.longestOverRun, s.overRun);
            if (s.overRun == 1) ++counts.overIncidents;
        } else {
            s.overRun = 0;
        }

        if (a > threshold || (atOrAbove && a == threshold)) {
            ++s.clipGroupFill;
            ++s.clipRun;
            if (s.clipGroupFill == sampleLength) {
                ++counts.clipCount;
                s.clipGroupFill = 0;
            }
            if (s.clipRun == sampleLength) ++counts.clipIncidents;
            counts.longestClipRun = std::max(counts.longestClipRun, s.clipRun);
        } else {
            s.clipRun = 0;
            s.clipGroupFill = 0;
        }

        if (a > hiddenThreshold && a < 1.0f) {
            if (std::fabs(s.hiddenReference - a) < kHiddenClipTolerance) {
                ++s.hiddenRun;
                if (s.hiddenRun == hiddenRunLength) ++counts.hiddenClips;
            } else {
                s.hiddenReference = a;
                s.hiddenRun = 1;
            }
        } else {
            s.hiddenReference = 0.0f;
            s.hiddenRun = 1;
        }
    }
    state = s;
    return counts;
}
