#include "meters/balance/BalanceMeasurement.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioMath.h"

BalanceMeasurement::BalanceMeasurement(MeteringTickSource ticks)
    : mMidPeak(true, ticks), mSidePeak(true, ticks), mSmoothedMid(true, ticks), mSmoothedSide(true, ticks) {}

void BalanceMeasurement::Prepare(float sampleRate, int32_t channels) {
    mChannels = std::clamp<int32_t>(channels, 0, kMaxChannels);
    for (auto& w : mWindows) w = RmsWindowState{};
    mWindowLength = std::max<int32_t>(1, static_cast<int32_t>(sampleRate * 0.05f));
    mMidSideWindowLength = std::max<int32_t>(1, static_cast<int32_t>(sampleRate * 0.1f));
    const double updatesPerSecond = sampleRate > 0.0f ? sampleRate / mMidSideWindowLength : 10.0;
    mSmoothingCoefficient = static_cast<float>(BallisticsCoefficient(4.0, updatesPerSecond));
}

void BalanceMeasurement::Reset() {
    mPeakBalance.store(0.0f, std::memory_order_relaxed);
    for (auto& channel : mHistory) {
        for (auto& v : channel) v.store(0.0f, std::memory_order_relaxed);
    }
    mMidSide.fill = 0;
    mMidSide.windowPeakMid = 0.0f;
    mMidSide.windowPeakSide = 0.0f;
    mMidSide.smoothedMid = 0.0f;
    mMidSide.smoothedSide = 0.0f;
    for (auto& s : mSmoothed) s.store(0.0f, std::memory_order_relaxed);
    mHistoryChanged = true;
}

void BalanceMeasurement::Process(const float* const* channels, int32_t frames) {
    if (channels == nullptr || frames <= 0) return;
    for (int32_t c = 0; c < mChannels; ++c) {
        if (channels[c] == nullptr) continue;
        AccumulateRmsWindows(channels[c], frames, mWindowLength, mWindows[c], [this, c](float rms) {
            mHistory[c][mWriteIndex[c]].store(rms, std::memory_order_relaxed);
            mWriteIndex[c] = (mWriteIndex[c] + 1) % kHistoryLength;
            mHistoryChanged = true;
        });
    }
    if (mChannels >= 2 && channels[0] != nullptr && channels[1] != nullptr) {
        const MidSideBlockPeaks peaks = MeasureMidSide(
            channels[0], channels[1], frames, mMidSideWindowLength, mSmoothingCoefficient, mMidSide,
            [this](float mid, float side) {
                mSmoothed[0].store(mid, std::memory_order_relaxed);
                mSmoothed[1].store(side, std::memory_order_relaxed);
                mSmoothedMid.UpdatePeak(mid);
                mSmoothedSide.UpdatePeak(side);
            });
        mMidPeak.UpdatePeak(peaks.mid);
        mSidePeak.UpdatePeak(peaks.side);
    }
    // The mean of the history changes only with the history (once per window),
    // so a host call that completes no window compares the same mean again.
    if (mHistoryChanged) {
        mHistoryAverage = GetBalanceHistory(nullptr);
        mHistoryChanged = false;
    }
    const float average = mHistoryAverage;
    float peak = mPeakBalance.load(std::memory_order_relaxed);
    // A GUI reset between the load and the exchange wins; the next block
    // compares again.
    if (std::fabs(average) > std::fabs(peak)) mPeakBalance.compare_exchange_strong(peak, average, std::memory_order_relaxed);
}

float BalanceMeasurement::GetBalanceHistory(std::vector<float>* values) const {
    if (values != nullptr) values->resize(kHistoryLength);
    float sum = 0.0f;
    for (int32_t i = 0; i < kHistoryLength; ++i) {
        const float left = mHistory[0][i].load(std::memory_order_relaxed);
        const float right = mHistory[1][i].load(std::memory_order_relaxed);
        const float balance = FastLinearToDB(right) - FastLinearToDB(left);
        if (values != nullptr) (*values)[i] = balance;
        sum += balance;
    }
    return sum / static_cast<float>(kHistoryLength);
}
