#pragma once
// The measuring half of the level service: per channel the sample peak, the
// RMS over back-to-back windows (after optional weighting and 20 kHz
// low-pass), the largest magnitude since the last headroom reset and runs of
// full-scale samples; and the hand-over of peak and RMS to the GUI as a
// snapshot of four linear values (peak L, peak R, RMS L, RMS R).
//
// Threads:
// - Prepare, Reset and Process: the audio side. Process never allocates or
//   blocks; the snapshot crosses through a SnapshotSlot (no lock).
// - GetLevels, GetHeadroom, ResetHeadroom, GetMaxFullScaleRun,
//   ResetFullScaleRuns, GetPublishCount: the GUI side. Headroom peaks and
//   full-scale runs are atomics raised by the audio side (RaiseTo) and reset
//   without a lock (a reset that meets the audio side's update of the same
//   value may be undone by it).

// At most kMaxChannels channels are measured; a larger count is clamped.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp/KVLWeightingProcessor.h"
#include "framework/audio/AudioBlock.h"
#include "framework/audio/RaiseTo.h"
#include "framework/audio/SnapshotSlot.h"
#include "framework/core/Ticks.h"
#include "meters/kernels/LevelKernel.h"
#include "product/core/BlockPeaks.h"

struct IirFilter;

class LevelMeasurement {
public:
    static constexpr int32_t kMaxChannels = 2;
    static constexpr int32_t kLowPassRates = 5;
    using TickSource = TickCountSource;

    // ticks gives the publish tick (nullptr: always 0).
    explicit LevelMeasurement(TickSource ticks = nullptr);
    ~LevelMeasurement();
    LevelMeasurement(const LevelMeasurement&) = delete;
    LevelMeasurement& operator=(const LevelMeasurement&) = delete;

    // Sizes the buffers (allocates), selects the low-pass for the rate and
    // clears the RMS windows. Peaks, headroom and runs are kept.
    void Prepare(float sampleRate, int32_t maxBlockFrames, int32_t channels);

    // Clears peaks, headroom, RMS windows, pending and snapshot values and the
    // low-pass histories; runs and publish counters stay.
    void Reset();

    struct BlockSettings {
        bool mono = false;        // measure channel 0 only
        float rmsWindow = 0.05f;  // seconds
        bool lowPass20k = false;
    };

    // Measures one block. Its channels are both present except channel 1 when
    // mono (not read then). weighting filters the RMS signal when its type is
    // not 0. The block is at most maxBlockFrames long (asserted: the caller,
    // the plug-in core, never hands a longer one); a measurement not yet
    // prepared for any channel or frame measures nothing.
    [[gnu::always_inline]] void Process(const AudioBlock& block, const BlockSettings& settings,
                                        KVLWeightingProcessor& weighting);

    // GUI: copies the snapshot into out (resized to 4), marks it read and
    // returns the tick of the last publish (0 before the first).
    uint32_t GetLevels(std::vector<float>& out);
    // GUI: -20 log10 of the largest magnitude since the last reset; 1000 below 1e-10.
    double GetHeadroom(int32_t channel) const;
    void ResetHeadroom(int32_t channel);  // -1: every channel
    uint32_t GetMaxFullScaleRun(int32_t channel) const;
    void ResetFullScaleRuns(int32_t channel);  // -1: every channel; runs in progress go on

    // Audio side: where each block's peaks are told to the services after this one (the
    // core's BlockPeaks); not null, and it must outlive the measurement. Until set they go
    // to the measurement's own.
    void ShareBlockPeaks(BlockPeaks* peaks) { mBlockPeaks = peaks; }

    int32_t GetChannelCount() const { return mChannels; }
    int32_t GetLowPassRateIndex() const { return mLowPassRateIndex; }
    int32_t GetUpdateIntervalSamples() const { return mUpdateIntervalSamples; }
    int32_t GetPublishCount() const { return static_cast<int32_t>(mPublishCount.load(std::memory_order_relaxed)); }

private:
    void MeasureBlock(const float* const* channels, int32_t frames, int32_t measured, int32_t windowSamples,
                      const BlockSettings& settings, KVLWeightingProcessor& weighting);
    int32_t WindowSamples(const BlockSettings& settings) const {
        return static_cast<int32_t>(settings.rmsWindow * mSampleRate);
    }
    [[gnu::always_inline]] bool MeasureStereoInWindow(const AudioBlock& block, const BlockSettings& settings,
                                                      const KVLWeightingProcessor& weighting);
    // Any block (filtered, mono, or ending an RMS window); apart from the usual block's
    // path (inlined into the caller), so that it saves no registers for it.
    [[gnu::noinline]] void ProcessAnyBlock(const float* const* channels, int32_t frames, const BlockSettings& settings,
                                           KVLWeightingProcessor& weighting);
    [[gnu::noinline]] void FollowFullScaleRuns(const float* const* channels, int32_t frames, const float* peaks);
    // Publishes when the update interval is over or a window completed in the block.
    void EndBlock(int32_t frames) {
        mSamplesSinceUpdate += frames;
        if (mSamplesSinceUpdate >= mUpdateIntervalSamples || mRmsWindowsCompleted != 0) PublishLevels();
    }
    void PublishLevels();
    static bool ValidChannel(int32_t channel) { return channel >= 0 && channel < kMaxChannels; }

    TickSource mTicks = nullptr;
    float mSampleRate = 0.0f;
    int32_t mChannels = 0;
    int32_t mMaxBlockFrames = 0;
    int32_t mUpdateIntervalSamples = 0;
    int32_t mSamplesSinceUpdate = 0;
    int32_t mRmsWindowsCompleted = 0;
    int32_t mLowPassRateIndex = -1;

    LevelChannelState mState[kMaxChannels] = {};
    std::atomic<float> mHeadroomPeak[kMaxChannels] = {};
    std::atomic<uint32_t> mMaxFullScaleRun[kMaxChannels] = {};
    float mPending[4] = {};
    std::vector<float> mFilterOut[kMaxChannels];
    IirFilter* mLowPass[kMaxChannels][kLowPassRates] = {};

    // The audio side's copy of the snapshot it last published.
    SnapshotSlot<float, 4>::Values mSnapshot = {};
    SnapshotSlot<float, 4> mSlot;
    TickCount mPublishTick = 0;
    std::atomic<uint32_t> mPublishCount{0};  // publishes of measured values (not resets)
    BlockPeaks mOwnBlockPeaks;
    BlockPeaks* mBlockPeaks = &mOwnBlockPeaks;
};

// Inline, so that the usual host block (stereo, unfiltered and ending no RMS window)
// runs from the service straight down to the kernel, without the filters and the
// kernel's result records: the peaks go straight into the pending values and the
// headroom.
inline void LevelMeasurement::Process(const AudioBlock& block, const BlockSettings& settings,
                                      KVLWeightingProcessor& weighting) {
    if (MeasureStereoInWindow(block, settings, weighting)) {
        EndBlock(block.frames);
    } else {
        mBlockPeaks->known = false;
        ProcessAnyBlock(block.channels, block.frames, settings, weighting);
    }
}

inline bool LevelMeasurement::MeasureStereoInWindow(const AudioBlock& block, const BlockSettings& settings,
                                                    const KVLWeightingProcessor& weighting) {
    const float* const* channels = block.channels;
    const int32_t frames = block.frames;
    // A block longer than prepared goes the other way, where it is refused.
    const bool plainStereo = !settings.mono && mChannels == 2 && frames <= mMaxBlockFrames &&
                             weighting.GetWeightingType() == 0 && !(settings.lowPass20k && mLowPassRateIndex >= 0);
    float peak[kMaxChannels];
    if (!plainStereo || !MeasureLevelPairInWindow(channels, frames, WindowSamples(settings), mState, peak)) {
        return false;
    }
    // Both peaks are PeakMagnitude2's of the block from 0: the clip counter after this
    // service takes them rather than pass over the block again.
    BlockPeaks& shared = *mBlockPeaks;
    shared.peak[0] = peak[0];
    shared.peak[1] = peak[1];
    shared.known = true;
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        mPending[c] = std::max(mPending[c], peak[c]);
        RaiseTo(mHeadroomPeak[c], peak[c]);
    }
    // Without a full-scale sample a run in progress ends and none is longer.
    if (peak[0] < 1.0f && peak[1] < 1.0f) {
        mState[0].fullScaleRun = 0;
        mState[1].fullScaleRun = 0;
    } else {
        FollowFullScaleRuns(channels, frames, peak);
    }
    return true;
}
