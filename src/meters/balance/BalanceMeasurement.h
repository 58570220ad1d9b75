#pragma once
// The measuring half of the balance service: per channel the RMS of
// back-to-back 50 ms windows kept as a ring of the last 59 windows (about
// 3 s), from which the balance (dB right minus dB left) is read; the largest
// average balance since the last reset; and the mid (|L + R|) and side
// (|R - L|) block peaks and smoothed 100 ms window peaks, handed to meters
// through MeteringManagers.
//
// The 100 ms mid/side window carries over between audio blocks together with
// its peaks, so a window spanning several blocks passes on the peak of the
// whole window.
//
// Threads: Prepare, Reset and Process on the audio side (no allocation);
// GetBalanceHistory, GetPeakBalance, ResetPeakBalance and the meter accessors
// on the GUI thread. The history entries and the peak balance are atomics; a
// history read while a window is stored may mix old and new windows.

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/audio/MeteringManager.h"
#include "meters/kernels/BalanceKernel.h"

class BalanceMeasurement {
public:
    static constexpr int32_t kHistoryLength = 59;
    static constexpr int32_t kMaxChannels = 2;

    explicit BalanceMeasurement(TickCountSource ticks = nullptr);
    BalanceMeasurement(const BalanceMeasurement&) = delete;
    BalanceMeasurement& operator=(const BalanceMeasurement&) = delete;

    // Window lengths and the smoothing coefficient for the rate; clears the
    // windows in progress. Histories and the peak balance are kept.
    void Prepare(float sampleRate, int32_t channels);
    // Clears the peak balance, both histories and the smoothed mid and side.
    void Reset();
    // Measures channels 0..channel count - 1 (the mid/side needs two).
    void Process(const float* const* channels, int32_t frames);

    // GUI: when values is given, fills it with the 59 balances in dB; returns
    // their mean.
    float GetBalanceHistory(std::vector<float>* values) const;
    float GetPeakBalance() const { return mPeakBalance.load(std::memory_order_relaxed); }
    void ResetPeakBalance() { mPeakBalance.store(0.0f, std::memory_order_relaxed); }

    MeteringManager& GetMidPeakMeter() { return mMidPeak; }
    MeteringManager& GetSidePeakMeter() { return mSidePeak; }
    MeteringManager& GetSmoothedMidMeter() { return mSmoothedMid; }
    MeteringManager& GetSmoothedSideMeter() { return mSmoothedSide; }

    int32_t GetWindowLength() const { return mWindowLength; }
    int32_t GetMidSideWindowLength() const { return mMidSideWindowLength; }
    float GetSmoothingCoefficient() const { return mSmoothingCoefficient; }
    float GetSmoothedMid() const { return mSmoothed[0].load(std::memory_order_relaxed); }
    float GetSmoothedSide() const { return mSmoothed[1].load(std::memory_order_relaxed); }

private:
    // Audio side: a stereo block that completes no window (frames <
    // mFramesInsideWindows), and any other block.
    void ProcessInsideWindows(const float* left, const float* right, int32_t frames);
    void ProcessAcrossWindows(const float* const* channels, int32_t frames);
    // Audio side: mFramesInsideWindows from the windows' fills, after any
    // change to them or to the window lengths.
    void UpdateFramesInsideWindows();
    // Audio side: raises the peak balance to the mean of the history.
    void ComparePeakBalance();
    // Out of line: rare (a new largest mean), and its exchange would give
    // every block a stack frame.
    [[gnu::noinline, gnu::cold]] void RaisePeakBalance(float peak, float average);
    // Audio side: the RMS windows of every channel given; the mid/side windows
    // of the pair, returning the block peaks.
    void MeasureRms(const float* const* channels, int32_t frames, bool stereo);
    MidSideBlockPeaks MeasureMidSidePeaks(const float* left, const float* right, int32_t frames);
    // Audio side: one completed window's RMS into the channel's history.
    void StoreWindowRms(int32_t channel, float rms);
    // Audio side: the mean GetBalanceHistory returns, from mHistoryDB.
    float HistoryAverage() const;
    void ClearHistoryDB();

    int32_t mChannels = 0;
    int32_t mWindowLength = 1;
    int32_t mMidSideWindowLength = 1;
    float mSmoothingCoefficient = 1.0f;

    std::atomic<float> mHistory[kMaxChannels][kHistoryLength] = {};
    uint32_t mWriteIndex[kMaxChannels] = {};
    RmsWindowState mWindows[kMaxChannels] = {};
    std::atomic<float> mPeakBalance{0.0f};
    // Audio side: each history entry in dB, converted once when it is stored
    // rather than all of them again for every mean.
    float mHistoryDB[kMaxChannels][kHistoryLength];
    bool mHistoryChanged = true;   // audio side: the mean below is out of date
    float mHistoryAverage = 0.0f;  // audio side: mean of the history in dB
    // Audio side: a stereo block shorter than this completes neither the RMS
    // windows (in step) nor the mid/side window, and the mean above is up to
    // date; 0 while the channels are fewer than two, the RMS windows out of
    // step or the mean out of date.
    int32_t mFramesInsideWindows = 0;

    MidSideState mMidSide;
    std::atomic<float> mSmoothed[2] = {};  // copies of the smoothed mid and side for readers
    MeteringManager mMidPeak;
    MeteringManager mSidePeak;
    MeteringManager mSmoothedMid;
    MeteringManager mSmoothedSide;
};
