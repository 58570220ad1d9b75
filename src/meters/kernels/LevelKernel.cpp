#include "meters/kernels/LevelKernel.h"

#include <algorithm>
#include <cmath>

LevelBlockResult MeasureLevelChannel(const float* input, const float* rmsInput, int32_t frames,
                                     int32_t windowSamples, LevelChannelState& state) {
    LevelBlockResult result;

    float peak = 0.0f;
    uint32_t run = state.fullScaleRun;
    uint32_t maxRun = 0;
    for (int32_t n = 0; n < frames; ++n) {
        const float a = std::fabs(input[n]);
        peak = std::max(peak, a);
        run = a >= 1.0f ? run + 1 : 0;
        maxRun = std::max(maxRun, run);
    }
    state.fullScaleRun = run;
    result.peak = peak;
    result.maxFullScaleRun = maxRun;

    // RMS in segments that end at window boundaries, so the inner loop has no branch.
    const int32_t window = std::max<int32_t>(windowSamples, 1);
    float sum = state.rmsSum;
    int32_t count = state.rmsCount;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - count, 1));
        for (int32_t i = 0; i < segment; ++i) {
            const float x = rmsInput[n + i];
            sum += x * x;
        }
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
