#pragma once
// Per-sample arithmetic of the level meter for one channel and one block.
//
// The peak and the runs of full-scale samples (magnitude >= 1.0) are taken
// from the unfiltered input; the RMS from a second signal (the input after
// optional weighting / low-pass). RMS windows are back to back, carry across
// blocks, and a window length of 0 or 1 makes every sample its own window.
// Audio thread only; no allocation.

#include <algorithm>
#include <cstdint>

#include "dsp/BlockMath.h"

struct LevelChannelState {
    float rmsSum = 0.0f;        // sum of squares of the window in progress
    int32_t rmsCount = 0;       // samples in the window in progress
    uint32_t fullScaleRun = 0;  // run of full-scale samples in progress
};

struct LevelBlockResult {
    float peak = 0.0f;    // largest magnitude of the block
    float maxRms = 0.0f;  // largest RMS of the windows completed in the block (0 if none)
    int32_t windowsCompleted = 0;
    uint32_t maxFullScaleRun = 0;  // longest length the full-scale run reached in the block
};

// Returns the block's result; state carries over to the next block.
LevelBlockResult MeasureLevelChannel(const float* input, const float* rmsInput, int32_t frames, int32_t windowSamples,
                                     LevelChannelState& state);

// Both channels of a stereo block (each of input and rmsInput holds two channels):
// result[c] and state[c] end as MeasureLevelChannel leaves them for channel c, bit for
// bit; the two channels' reductions run side by side so that a short block waits on
// one chain of additions instead of two.
void MeasureLevelPair(const float* const input[2], const float* const rmsInput[2], int32_t frames,
                      int32_t windowSamples, LevelChannelState (&state)[2], LevelBlockResult (&result)[2]);

// The run of full-scale samples through a block whose peak is 1 or more: state's run
// goes on, and the longest length it reached in the block is returned.
uint32_t FollowFullScaleRun(const float* input, int32_t frames, LevelChannelState& state);

// The usual short stereo block, measured in place: the RMS is taken from the input
// itself, both channels' windows are in step and none of them ends in the block. For
// such a block state[c] ends as MeasureLevelPair leaves it, and peak[c] receives its
// result's peak, bit for bit; its other results are nought but the longest full-scale
// run, which the caller follows (FollowFullScaleRun) when a peak is 1 or more. Any
// other block returns false and changes nothing. Inline, so that a caller's common
// block runs without the result records, the window loop and its calls.
[[gnu::always_inline]] inline bool MeasureLevelPairInWindow(const float* const input[2], int32_t frames,
                                                            int32_t windowSamples, LevelChannelState (&state)[2],
                                                            float (&peak)[2]) {
    const int32_t count = state[0].rmsCount;
    // The window in progress must outlast the block (which also rules out counts at or
    // past a window that has just been shortened).
    if (frames <= 0 || count != state[1].rmsCount || frames >= std::max<int32_t>(windowSamples, 1) - count) {
        return false;
    }
    peak[0] = 0.0f;
    peak[1] = 0.0f;
    blockmath::PeakAndSumOfSquares2(input[0], input[1], frames, peak[0], peak[1], state[0].rmsSum, state[1].rmsSum);
    state[0].rmsCount = count + frames;
    state[1].rmsCount = count + frames;
    return true;
}
