#include "meters/kernels/ClipKernel.h"

#include <algorithm>
#include <cmath>

#include "dsp/BlockMath.h"

ClipBlockCounts CountClips(const float* input, int32_t frames, const ClipDefinition& definition,
                           ClipRunState& state) {
    ClipBlockCounts counts;
    const float threshold = definition.threshold;
    const bool atOrAbove = definition.atOrAbove;
    // Comparing unsigned runs with a length <= 0 must never match.
    const int64_t sampleLength = definition.sampleLength;
    const float hiddenThreshold = definition.hiddenThreshold;
    const int64_t hiddenRunLength = definition.hiddenRunLength;

    // Quiet blocks (nothing above the hidden-clip level, the clip threshold or
    // full scale) only end the runs in progress.
    const float peak = blockmath::PeakMagnitude(input, frames, 0.0f);
    if (frames > 0 && peak <= hiddenThreshold && peak < threshold && peak <= 1.0f) {
        state.clipRun = 0;
        state.clipGroupFill = 0;
        state.overRun = 0;
        state.hiddenReference = 0.0f;
        state.hiddenRun = 1;
        return counts;
    }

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
