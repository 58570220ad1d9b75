#include "meters/kernels/LevelKernel.h"

#include <algorithm>
#include <cmath>

#include "dsp/BlockMath.h"

LevelBlockResult MeasureLevelChannel(const float* input, const float* rmsInput, int32_t frames,
                                     int32_t windowSamples, LevelChannelState& state) {
    LevelBlockResult result;

    const float peak = blockmath::PeakMagnitude(input, frames, 0.0f);
    result.peak = peak;
    if (peak < 1.0f) {
        // No full-scale sample: any run in progress ends at the first sample.
        if (frames > 0) state.fullScaleRun = 0;
    } else {
        uint32_t run = state.fullScaleRun;
        uint32_t maxRun = 0;
        for (int32_t n = 0; n < frames; ++n) {
            run = std::fabs(input[n]) >= 1.0f ? run + 1 : 0;
            maxRun = std::max(maxRun, run);
        }
        state.fullScaleRun = run;
        result.maxFullScaleRun = maxRun;
    }

    // RMS in segments that end at window boundaries, so the inner loop has no branch.
    const int32_t window = std::max<int32_t>(windowSamples, 1);
    float sum = state.rmsSum;
    int32_t count = state.rmsCount;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - count, 1));
        sum = blockmath::SumOfSquares(rmsInput + n, segment, sum);
        n += segment;
        count += segment;
        if (count >= window) {
            const float rms = std::sqrt(sum / static_cast<float>(count));
            result.maxRms = std::max(result.maxRms, rms);
            ++result.windowsCompleted;
            sum = 0.0f;
            count = 0;
        }
    }
    state.rmsSum = sum;
    state.rmsCount = count;
    return result;
}
