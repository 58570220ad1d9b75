#include "meters/kernels/LevelKernel.h"

#include <algorithm>
#include <cmath>

#include "dsp/BlockMath.h"
#include "meters/kernels/WindowSegment.h"

namespace {

// Follows the run of full-scale samples through the block whose peak is given.
void TrackFullScaleRun(const float* input, int32_t frames, float peak, LevelChannelState& state,
                       LevelBlockResult& result) {
    if (peak < 1.0f) {
        // No full-scale sample: any run in progress ends at the first sample.
        if (frames > 0) state.fullScaleRun = 0;
        return;
    }
    result.maxFullScaleRun = FollowFullScaleRun(input, frames, state);
}

// Ends the window in progress, whose sum of squares covers count samples.
void CompleteWindow(float& sum, int32_t count, LevelBlockResult& result) {
    const float rms = std::sqrt(sum / static_cast<float>(count));
    result.maxRms = std::max(result.maxRms, rms);
    ++result.windowsCompleted;
    sum = 0.0f;
}

}  // namespace

uint32_t FollowFullScaleRun(const float* input, int32_t frames, LevelChannelState& state) {
    uint32_t run = state.fullScaleRun;
    uint32_t maxRun = 0;
    for (int32_t n = 0; n < frames; ++n) {
        run = std::fabs(input[n]) >= 1.0f ? run + 1 : 0;
        maxRun = std::max(maxRun, run);
    }
    state.fullScaleRun = run;
    return maxRun;
}

LevelBlockResult MeasureLevelChannel(const float* input, const float* rmsInput, int32_t frames, int32_t windowSamples,
                                     LevelChannelState& state) {
    LevelBlockResult result;
    result.peak = blockmath::PeakMagnitude(input, frames, 0.0f);
    TrackFullScaleRun(input, frames, result.peak, state, result);

    // RMS in segments that end at window boundaries, so the inner loop has no branch.
    const int32_t window = std::max<int32_t>(windowSamples, 1);
    float sum = state.rmsSum;
    int32_t count = state.rmsCount;
    for (int32_t n = 0; n < frames;) {
        const int32_t segment = WindowSegment(frames - n, window, count);
        sum = blockmath::SumOfSquares(rmsInput + n, segment, sum);
        n += segment;
        count += segment;
        if (count >= window) {
            CompleteWindow(sum, count, result);
            count = 0;
        }
    }
    state.rmsSum = sum;
    state.rmsCount = count;
    return result;
}

void MeasureLevelPair(const float* const input[2], const float* const rmsInput[2], int32_t frames,
                      int32_t windowSamples, LevelChannelState (&state)[2], LevelBlockResult (&result)[2]) {
    // Windows in step share their segments; channels measured apart (one of them
    // measured alone for a while) are measured one by one.
    if (state[0].rmsCount != state[1].rmsCount) {
        for (int c = 0; c < 2; ++c)
            result[c] = MeasureLevelChannel(input[c], rmsInput[c], frames, windowSamples, state[c]);
        return;
    }
    result[0] = LevelBlockResult{};
    result[1] = LevelBlockResult{};
    const int32_t window = std::max<int32_t>(windowSamples, 1);
    float sum[2] = {state[0].rmsSum, state[1].rmsSum};
    int32_t count = state[0].rmsCount;
    // Unfiltered RMS: each segment's peaks come from the pass that takes its squares, so
    // the samples are read once. A peak is the largest magnitude whatever the order it is
    // taken in, so the segments' peaks raise the block's as one pass over it would.
    const bool ownRms = rmsInput[0] == input[0] && rmsInput[1] == input[1];
    if (!ownRms) {
        blockmath::PeakMagnitude2(input[0], input[1], frames, result[0].peak, result[1].peak);
    }
    for (int32_t n = 0; n < frames;) {
        const int32_t segment = WindowSegment(frames - n, window, count);
        if (ownRms) {
            blockmath::PeakAndSumOfSquares2(input[0] + n, input[1] + n, segment, result[0].peak, result[1].peak, sum[0],
                                            sum[1]);
        } else {
            blockmath::SumOfSquares2(rmsInput[0] + n, rmsInput[1] + n, segment, sum[0], sum[1]);
        }
        n += segment;
        count += segment;
        if (count >= window) {
            for (int c = 0; c < 2; ++c) CompleteWindow(sum[c], count, result[c]);
            count = 0;
        }
    }
    for (int c = 0; c < 2; ++c) TrackFullScaleRun(input[c], frames, result[c].peak, state[c], result[c]);
    for (int c = 0; c < 2; ++c) {
        state[c].rmsSum = sum[c];
        state[c].rmsCount = count;
    }
}
