/*
 * Correlates two channels over back-to-back windows, cutting each segment at the window's end.
 * Each completed window sets the latest correlation and smooths the minimum downward. It also
 * smooths the average when the left mean square reaches the gate and the right is not silent. Then
 * the sums restart.
 */
#include "meters/kernels/CorrelationKernel.h"

#include "meters/kernels/WindowSegment.h"

void ProcessCorrelation(const float* left, const float* right, int32_t frames, int32_t windowLength,
                        float minimumCoefficient, float averageCoefficient, CorrelationSums& sums,
                        CorrelationReadings& readings) {
    const int32_t window = std::max<int32_t>(windowLength, 1);
    CorrelationSums s = sums;
    int32_t n = 0;
    while (n < frames) {
        const int32_t segment = WindowSegment(frames - n, window, s.fill);
        correlationkernel::AccumulateSums(left + n, right + n, segment, s);
        n += segment;
        s.fill += segment;
        if (s.fill >= window) {
            // The reciprocal only when a window completes: a division on every
            // block would cost more than a short block's sums.
            const float invWindow = 1.0f / static_cast<float>(window);
            const float r = WindowCorrelation(s, window);
            readings.correlation = r;
            // The minimum only falls. With coefficient 0.5, minimum 1 and r 0.2, it becomes 0.6.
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
