/*
 * Measures the stereo balance and the mid and side levels on the audio side. Process sends a
 * stereo block that completes no window to ProcessInsideWindows and every other block to
 * ProcessAcrossWindows. The general path stores each completed RMS window in per-channel rings and
 * refreshes the dB mean when the history changed. It also recomputes how many frames may still
 * pass through the short path. Both paths raise the peak balance to the mean when the mean's
 * magnitude is larger, and feed the block mid and side peaks to the meters.
 */
#include "meters/balance/BalanceMeasurement.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/audio/AudioMath.h"

BalanceMeasurement::BalanceMeasurement(TickCountSource ticks)
    : mMidPeak(true, ticks), mSidePeak(true, ticks), mSmoothedMid(true, ticks), mSmoothedSide(true, ticks) {
    // The dB copies start at the level of silence, so they agree with the zeroed linear history.
    ClearHistoryDB();
}

void BalanceMeasurement::ClearHistoryDB() {
    const float silence = FastLinearToDB(0.0f);
    for (auto& channel : mHistoryDB) std::fill(std::begin(channel), std::end(channel), silence);
}

void BalanceMeasurement::Prepare(float sampleRate, int32_t channels) {
    mChannels = std::clamp<int32_t>(channels, 0, kMaxChannels);
    for (auto& w : mWindows) w = RmsWindowState{};
    // For example, at 48000 Hz this gives 2400 frames per RMS window and 4800 per mid/side window;
    // the max keeps both at 1 or more for zero, negative or tiny rates.
    mWindowLength = std::max<int32_t>(1, static_cast<int32_t>(sampleRate * 0.05f));
    mMidSideWindowLength = std::max<int32_t>(1, static_cast<int32_t>(sampleRate * 0.1f));
    // Mid/side windows completed per second, for example 48000 / 4800 = 10; a rate of zero or less
    // falls back to 10.
    const double updatesPerSecond = sampleRate > 0.0f ? sampleRate / mMidSideWindowLength : 10.0;
    mSmoothingCoefficient = static_cast<float>(BallisticsCoefficient(4.0, updatesPerSecond));
    // The windows were just cleared and the lengths changed, so the short-path budget is
    // recomputed.
    UpdateFramesInsideWindows();
}

void BalanceMeasurement::Reset() {
    mPeakBalance.store(0.0f, std::memory_order_relaxed);
    for (auto& channel : mHistory) {
        for (auto& v : channel) v.store(0.0f, std::memory_order_relaxed);
    }
    ClearHistoryDB();
    mMidSide.fill = 0;
    mMidSide.windowPeakMid = 0.0f;
    mMidSide.windowPeakSide = 0.0f;
    mMidSide.smoothedMid = 0.0f;
    mMidSide.smoothedSide = 0.0f;
    for (auto& s : mSmoothed) s.store(0.0f, std::memory_order_relaxed);
    // The next block takes the general path, which brings the mean up to date.
    mHistoryChanged = true;
    // mHistoryChanged is now true, so this sets the budget to 0.
    UpdateFramesInsideWindows();
}

void BalanceMeasurement::UpdateFramesInsideWindows() {
    // The short path measures both RMS windows in one pass, which needs their fills to be equal.
    const bool inStep = mChannels >= 2 && mWindows[0].fill == mWindows[1].fill;
    // For example, an RMS window of 2400 with fill 2000 and a mid/side window of 4800 with fill
    // 1000 give min(400, 3800) = 400, so a block of under 400 frames completes neither window.
    mFramesInsideWindows = inStep && !mHistoryChanged
                               ? std::min(mWindowLength - mWindows[0].fill, mMidSideWindowLength - mMidSide.fill)
                               : 0;
}

void BalanceMeasurement::Process(const float* const* channels, int32_t frames) {
    if (channels == nullptr || frames <= 0) return;
    // Most host blocks are far shorter than the windows and complete none
    // (mFramesInsideWindows is 0 unless there are two channels in step).
    if (frames < mFramesInsideWindows && channels[0] != nullptr && channels[1] != nullptr) {
        ProcessInsideWindows(channels[0], channels[1], frames);
        return;
    }
    ProcessAcrossWindows(channels, frames);
}

void BalanceMeasurement::ProcessInsideWindows(const float* left, const float* right, int32_t frames) {
    // One pass over the pairs serves both measures, and the history (with its
    // mean) stays as it is.
    MidSideBlockPeaks peaks;
    MeasureStereoBlockInsideWindows(left, right, frames, mWindows[0], mWindows[1], mMidSide, peaks);
    // Keeps the budget exact: a 128-frame block leaves 400 - 128 = 272.
    mFramesInsideWindows -= frames;
    // The mean is unchanged here, but the GUI may have reset the peak balance to 0, so the
    // comparison runs again.
    ComparePeakBalance();
    mMidPeak.UpdatePeak(peaks.mid);
    mSidePeak.UpdatePeak(peaks.side);
}

void BalanceMeasurement::ProcessAcrossWindows(const float* const* channels, int32_t frames) {
    // A missing channel pointer skips the mid/side measure for this block and sends MeasureRms
    // down the per-channel path.
    const bool stereo = mChannels >= 2 && channels[0] != nullptr && channels[1] != nullptr;
    MeasureRms(channels, frames, stereo);
    if (stereo) {
        const MidSideBlockPeaks peaks = MeasureMidSidePeaks(channels[0], channels[1], frames);
        mMidPeak.UpdatePeak(peaks.mid);
        mSidePeak.UpdatePeak(peaks.side);
    }
    // The mean of the history changes only with the history (once per window).
    if (mHistoryChanged) {
        mHistoryAverage = HistoryAverage();
        mHistoryChanged = false;
    }
    // Runs after the windows advanced and the mean was refreshed, so it can reopen the short path.
    UpdateFramesInsideWindows();
    ComparePeakBalance();
}

void BalanceMeasurement::ComparePeakBalance() {
    const float average = mHistoryAverage;
    const float peak = mPeakBalance.load(std::memory_order_relaxed);
    // Compares magnitudes, so a mean of -3 dB replaces a stored +2 dB and the stored sign follows
    // the mean.
    if (std::fabs(average) > std::fabs(peak)) RaisePeakBalance(peak, average);
}

void BalanceMeasurement::RaisePeakBalance(float peak, float average) {
    // A GUI reset between the load and the exchange wins; the next block
    // compares again.
    mPeakBalance.compare_exchange_strong(peak, average, std::memory_order_relaxed);
}

void BalanceMeasurement::MeasureRms(const float* const* channels, int32_t frames, bool stereo) {
    if (stereo && mWindows[0].fill == mWindows[1].fill) {
        // Both windows in step (always, unless a host once passed a missing
        // channel): one pass measures both channels.
        AccumulateRmsWindowPair(channels[0], channels[1], frames, mWindowLength, mWindows[0], mWindows[1],
                                [this](float left, float right) {
                                    StoreWindowRms(0, left);
                                    StoreWindowRms(1, right);
                                });
        return;
    }
    // Per channel, skipping null pointers, so the fills can drift apart; the pair path runs again
    // only once the fills are equal.
    for (int32_t c = 0; c < mChannels; ++c) {
        if (channels[c] == nullptr) continue;
        AccumulateRmsWindows(channels[c], frames, mWindowLength, mWindows[c],
                             [this, c](float rms) { StoreWindowRms(c, rms); });
    }
}

MidSideBlockPeaks BalanceMeasurement::MeasureMidSidePeaks(const float* left, const float* right, int32_t frames) {
    return MeasureMidSide(left, right, frames, mMidSideWindowLength, mSmoothingCoefficient, mMidSide,
                          [this](float mid, float side) {
                              // Copies the smoothed values for GUI readers, then feeds the
                              // smoothed meters.
                              mSmoothed[0].store(mid, std::memory_order_relaxed);
                              mSmoothed[1].store(side, std::memory_order_relaxed);
                              mSmoothedMid.UpdatePeak(mid);
                              mSmoothedSide.UpdatePeak(side);
                          });
}

void BalanceMeasurement::StoreWindowRms(int32_t channel, float rms) {
    // The linear RMS goes to readers and its dB copy to the same slot.
    mHistory[channel][mWriteIndex[channel]].store(rms, std::memory_order_relaxed);
    mHistoryDB[channel][mWriteIndex[channel]] = FastLinearToDB(rms);
    // The ring wraps after 59 windows; for example, index 58 goes to 0, overwriting the oldest
    // window.
    mWriteIndex[channel] = (mWriteIndex[channel] + 1) % kHistoryLength;
    // Marks the mean out of date; this closes the short path until the general path refreshes the
    // mean.
    mHistoryChanged = true;
}

float BalanceMeasurement::HistoryAverage() const {
    // The sum of GetBalanceHistory, in the same order, from the levels kept in dB.
    float sum = 0.0f;
    // Right minus left in dB: a positive mean means the right channel is louder.
    for (int32_t i = 0; i < kHistoryLength; ++i) sum += mHistoryDB[1][i] - mHistoryDB[0][i];
    return sum / static_cast<float>(kHistoryLength);
}

float BalanceMeasurement::GetBalanceHistory(std::vector<float>* values) const {
    if (values != nullptr) values->resize(kHistoryLength);
    float sum = 0.0f;
    for (int32_t i = 0; i < kHistoryLength; ++i) {
        const float left = mHistory[0][i].load(std::memory_order_relaxed);
        const float right = mHistory[1][i].load(std::memory_order_relaxed);
        // Converted here from the atomics, not read from mHistoryDB, which only the audio side
        // touches.
        const float balance = FastLinearToDB(right) - FastLinearToDB(left);
        if (values != nullptr) (*values)[i] = balance;
        sum += balance;
    }
    // The mean covers all 59 slots, including those still at silence after a reset.
    return sum / static_cast<float>(kHistoryLength);
}
