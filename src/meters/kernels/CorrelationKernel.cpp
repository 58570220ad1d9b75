#include "meters/kernels/CorrelationKernel.h"

void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    const float invWindow = 1.0f / static_cast<float>(window);
    CorrelationSums s = sums;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = std::min(frames - n, std::max<int32_t>(window - s.fill, 1));
        float sl = s.sumL, sr = s.sumR, slr = s.sumLR, sll = s.sumLL, srr = s.sumRR;
        for (int32_t i = 0; i < segment; ++i) {
            const float l = left[n + i];
            const float r = right[n + i];
            sl += l;
            sr += r;
            slr += l * r;
            sll += l * l;
            srr += r * r;
        }
        s.sumL = sl;
        s.sumR = sr;
        s.sumLR = slr;
        s.sumLL = sll;
        s.sumRR = srr;
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
            const float r = WindowCorrelation(s, window);
            readings.correlation = r;
            if (r < readings.minimum) {
                readings.minimum += (r - readings.minimum) * minimumCoefficient;
            }
            if (s.sumLL * invWindow >= kCorrelationGateMeanSquare && s.sumRR * invWindow != 0.0f) {
                readings.average += (r - readings.average) * averageCoefficient;
            }
            s = CorrelationSums{};
        }
    }
    sums = s;
}

int32_t CaptureScopePairs(const float* left, const float* right, int32_t frames, float* blockLeft,
                          float* blockRight, int32_t capacity, int32_t& fill, float& peak) {
    const int32_t count = std::max<int32_t>(0, std::min(frames, capacity - fill));
    float p = peak;
    float* outL = blockLeft + fill;
    float* outR = blockRight + fill;
    for (int32_t i = 0; i < count; ++i) {
        const float l = left[i];
        const float r = right[i];
        outL[i] = l;
        outR[i] = r;
        p = std::max(p, std::max(std::fabs(l), std::fabs(r)));
    }
    peak = p;
    fill += count;
    return count;
}
