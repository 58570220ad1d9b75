#pragma once
// Per-sample arithmetic of the level meter for one channel and one block.
//
// The peak and the runs of full-scale samples (magnitude >= 1.0) are taken
// from the unfiltered input; the RMS from a second signal (the input after
// optional weighting / low-pass). RMS windows are back to back, carry across
// blocks, and a window length of 0 or 1 makes every sample its own window.
// Audio thread only; no allocation.

#include <cstdint>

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
