/*
 * Counts clips, overs and hidden clips in one channel block. CountClips and CountClipsPair first
 * take each channel's peak magnitude. A block whose peak is quiet only ends the runs in progress.
 * Any other block goes through CountClipsSampleBySample, which carries its runs across blocks in
 * ClipRunState and returns counts for this block alone.
 */
#include "meters/kernels/ClipKernel.h"

#include <algorithm>
#include <cmath>

#include "dsp/BlockMath.h"

ClipBlockCounts CountClipsSampleBySample(const float* input, int32_t frames, const ClipDefinition& definition,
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
            // clipGroupFill restarts after each clip, so with sampleLength 3 a run of 7 clipped
            // samples gives clipCount 2, one incident at the third sample and longestClipRun 7.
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

        // A hidden clip is a flat stretch between hiddenThreshold and full scale. Each sample
        // within tolerance of the stretch's first magnitude lengthens the run. It is counted once,
        // when the run reaches hiddenRunLength.
        if (a > hiddenThreshold && a < 1.0f) {
            if (std::fabs(s.hiddenReference - a) < kHiddenClipTolerance) {
                ++s.hiddenRun;
                if (s.hiddenRun == hiddenRunLength) ++counts.hiddenClips;
            } else {
                s.hiddenReference = a;
                // The reference sample is itself the first of the run, so with hiddenRunLength 10
                // the tenth flat sample counts.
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

namespace {

// CountClips once the block's peak is known. The counts are written in place: a block's
// counts built aside and copied would be read back, on the quiet path, across the two
// overlapping stores that zeroed them, which the processor cannot forward.
void CountClipsOfPeak(const float* input, int32_t frames, float peak, const ClipDefinition& definition,
                      ClipRunState& state, ClipBlockCounts& counts) {
    // An empty block takes the sample path, whose loop does not run, so runs in progress survive
    // it instead of being ended.
    if (frames > 0 && IsQuietClipBlock(peak, definition)) {
        EndClipRuns(state);
        counts = ClipBlockCounts{};
    } else {
        counts = CountClipsSampleBySample(input, frames, definition, state);
    }
}

}  // namespace

ClipBlockCounts CountClips(const float* input, int32_t frames, const ClipDefinition& definition, ClipRunState& state) {
    ClipBlockCounts counts;
    CountClipsOfPeak(input, frames, blockmath::PeakMagnitude(input, frames, 0.0f), definition, state, counts);
    return counts;
}

void CountClipsPair(const float* const input[2], int32_t frames, const ClipDefinition& definition,
                    ClipRunState (&state)[2], ClipBlockCounts (&counts)[2]) {
    float peak[2] = {0.0f, 0.0f};
    blockmath::PeakMagnitude2(input[0], input[1], frames, peak[0], peak[1]);
    // Each channel is judged by its own peak, so a quiet channel ends its runs while the other is
    // counted sample by sample.
    for (int c = 0; c < 2; ++c) CountClipsOfPeak(input[c], frames, peak[c], definition, state[c], counts[c]);
}
