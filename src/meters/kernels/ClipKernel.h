#pragma once
// Clip, over and hidden-clip counting for one channel and one block.
//
// The counters of the result cover this block only (they start at zero), so
// the caller can add them to totals that another thread may reset meanwhile;
// the runs in progress live in ClipRunState and continue across blocks.
// Audio thread only; no allocation.

#include <cstdint>

struct ClipDefinition {
    float threshold = 1.0f;              // clip threshold (linear)
    int32_t sampleLength = 1;            // clipped samples that make one clip; <= 0 never completes
    bool atOrAbove = true;               // a sample equal to the threshold clips
    float hiddenThreshold = 0.7079458f;  // a hidden clip lies above this magnitude
    int32_t hiddenRunLength = 10;        // flat samples that make one hidden clip
};

struct ClipRunState {
    uint32_t clipRun = 0;
    uint32_t clipGroupFill = 0;
    uint32_t overRun = 0;
    float hiddenReference = 0.0f;
    uint32_t hiddenRun = 1;
};

struct ClipBlockCounts {
    uint32_t clipCount = 0;
    uint32_t clipIncidents = 0;
    uint32_t longestClipRun = 0;  // longest length the clip run reached in this block
    uint32_t overCount = 0;
    uint32_t overIncidents = 0;
    uint32_t longestOverRun = 0;  // longest length the over run reached in this block
    uint32_t hiddenClips = 0;
};

// Two flat samples belong to one run when their magnitudes differ by less than this.
inline constexpr float kHiddenClipTolerance = 0.0001f;

// Whether a block of at least one frame whose peak is given holds nothing to count:
// nothing above the hidden-clip level, the clip threshold or full scale.
inline bool IsQuietClipBlock(float peak, const ClipDefinition& definition) {
    return peak <= definition.hiddenThreshold && peak < definition.threshold && peak <= 1.0f;
}

// What a quiet block does to its channel: it ends the runs in progress.
inline void EndClipRuns(ClipRunState& state) {
    state.clipRun = 0;
    state.clipGroupFill = 0;
    state.overRun = 0;
    state.hiddenReference = 0.0f;
    state.hiddenRun = 1;
}

// What CountClips gives for a block that is not quiet, sample by sample.
ClipBlockCounts CountClipsSampleBySample(const float* input, int32_t frames, const ClipDefinition& definition,
                                         ClipRunState& state);

ClipBlockCounts CountClips(const float* input, int32_t frames, const ClipDefinition& definition, ClipRunState& state);

// Both channels of a stereo block: counts[c] and state[c] end as CountClips leaves them
// for channel c, with both channels' peaks (which pass quiet blocks over) taken in one pass.
void CountClipsPair(const float* const input[2], int32_t frames, const ClipDefinition& definition,
                    ClipRunState (&state)[2], ClipBlockCounts (&counts)[2]);
