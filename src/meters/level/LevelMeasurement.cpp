/*
 * Holds the measurement's setup, reset, general block path, snapshot publishing and GUI-side
 * getters. The inline Process in the header tries the plain stereo path first. Any other block
 * goes to ProcessAnyBlock, which runs MeasureBlock and then EndBlock. EndBlock calls PublishLevels
 * once the update interval has passed or an RMS window has completed.
 */
#include "meters/level/LevelMeasurement.h"

#include <algorithm>
#include <cmath>

#include "dsp/EllipticLowPass.h"
#include "dsp/IirFilter.h"
#include "dsp/KVLWeightingProcessor.h"
#include "framework/audio/RaiseTo.h"

// Every channel gets one low-pass per supported rate up front. Prepare then only picks an index,
// and Process never creates filters.
LevelMeasurement::LevelMeasurement(TickSource ticks) : mTicks(ticks) {
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        for (int32_t r = 0; r < kLowPassRates; ++r) {
            const IirCoefficients* t = LowPass20k::Table(r);
            mLowPass[c][r] = CreateIirFilter(t->b, t->a, t->order);
        }
    }
}

LevelMeasurement::~LevelMeasurement() {
    for (auto& channel : mLowPass) {
        for (IirFilter* f : channel) DestroyIirFilter(f);
    }
}

// A rate of 0 or less becomes 0, which makes the update interval and the RMS window 0 samples.
void LevelMeasurement::Prepare(float sampleRate, int32_t maxBlockFrames, int32_t channels) {
    mSampleRate = sampleRate > 0.0f ? sampleRate : 0.0f;
    mChannels = std::clamp<int32_t>(channels, 0, kMaxChannels);
    mMaxBlockFrames = std::max<int32_t>(maxBlockFrames, 0);
    for (auto& s : mState) {
        s.rmsSum = 0.0f;
        s.rmsCount = 0;
    }
    // The filter buffers are sized to the longest block so MeasureBlock can write any accepted
    // block into them.
    for (auto& buffer : mFilterOut) buffer.assign(static_cast<size_t>(mMaxBlockFrames), 0.0f);
    // The update interval is 50 ms of samples: 48000 Hz gives 2400.
    mUpdateIntervalSamples = static_cast<int32_t>(mSampleRate * 0.05f);
    // A negative index makes MeasureBlock skip the low-pass.
    mLowPassRateIndex = LowPass20k::RateIndex(static_cast<int32_t>(mSampleRate));
}

void LevelMeasurement::Reset() {
    for (auto& h : mHeadroomPeak) h.store(0.0f, std::memory_order_relaxed);
    for (auto& s : mState) {
        s.rmsSum = 0.0f;
        s.rmsCount = 0;
    }
    std::fill(std::begin(mPending), std::end(mPending), 0.0f);
    // The cleared snapshot keeps the stamp of the last publish.
    mSnapshot.fill(0.0f);
    // Publishing the zeros lets the GUI's next GetLevels see the cleared levels.
    mSlot.Publish(mSnapshot, mPublishTick);
    for (auto& channel : mLowPass) {
        for (IirFilter* f : channel) ResetIirFilter(f, 0.0f);
    }
}

void LevelMeasurement::ProcessAnyBlock(const float* const* channels, int32_t frames, const BlockSettings& settings,
                                       KVLWeightingProcessor& weighting) {
    // In mono at most channel 0 is measured, even if more channels were prepared.
    const int32_t measured = settings.mono ? std::min<int32_t>(mChannels, 1) : mChannels;
    if (measured == 0 || mMaxBlockFrames == 0) return;  // not prepared
    const AudioBlock block(channels, frames);
    block.AssertFits(mMaxBlockFrames);
    MeasureBlock(block.channels, frames, measured, WindowSamples(settings), settings, weighting);
    EndBlock(frames);
}

// Apart, so that the usual block's path saves no registers for the call.
void LevelMeasurement::FollowFullScaleRuns(const float* const* channels, int32_t frames, const float* peaks) {
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        if (peaks[c] < 1.0f) {
            mState[c].fullScaleRun = 0;
        } else {
            RaiseTo(mMaxFullScaleRun[c], FollowFullScaleRun(channels[c], frames, mState[c]));
        }
    }
}

void LevelMeasurement::MeasureBlock(const float* const* channels, int32_t frames, int32_t measured,
                                    int32_t windowSamples, const BlockSettings& settings,
                                    KVLWeightingProcessor& weighting) {
    // The peaks are always taken from the raw channels; only the rms pointers move to filtered
    // buffers.
    const float* rms[kMaxChannels] = {channels[0], measured > 1 ? channels[1] : nullptr};
    if (weighting.GetWeightingType() != 0) {
        const float* in[kMaxChannels] = {channels[0], measured > 1 ? channels[1] : nullptr};
        float* out[kMaxChannels] = {mFilterOut[0].data(), measured > 1 ? mFilterOut[1].data() : nullptr};
        weighting.Process(in, out, frames);
        // Channels the weighting bank does not cover keep their input.
        for (int32_t c = 0; c < measured; ++c) {
            if (c < weighting.GetChannelCount()) rms[c] = mFilterOut[c].data();
        }
    }
    if (settings.lowPass20k && mLowPassRateIndex >= 0) {
        for (int32_t c = 0; c < measured; ++c) {
            // After weighting, rms[c] already points at mFilterOut[c], so the low-pass reads and
            // writes the same buffer.
            ProcessIirFilter(mLowPass[c][mLowPassRateIndex], rms[c], mFilterOut[c].data(), frames);
            rms[c] = mFilterOut[c].data();
        }
    }
    LevelBlockResult results[kMaxChannels];
    if (measured == 2) {
        MeasureLevelPair(channels, rms, frames, windowSamples, mState, results);
    } else {
        results[0] = MeasureLevelChannel(channels[0], rms[0], frames, windowSamples, mState[0]);
    }
    // mPending holds peak L and R at 0 and 1 and RMS L and R at 2 and 3. RMS only rises when a
    // window completed, and the count of completed windows makes EndBlock publish.
    for (int32_t c = 0; c < measured; ++c) {
        const LevelBlockResult& r = results[c];
        if (r.windowsCompleted > 0) {
            mPending[2 + c] = std::max(mPending[2 + c], r.maxRms);
            mRmsWindowsCompleted += r.windowsCompleted;
        }
        mPending[c] = std::max(mPending[c], r.peak);
        RaiseTo(mHeadroomPeak[c], r.peak);
        RaiseTo(mMaxFullScaleRun[c], r.maxFullScaleRun);
    }
}

void LevelMeasurement::PublishLevels() {
    mSamplesSinceUpdate = 0;
    // Until the GUI has read the last snapshot, each value keeps the larger of
    // the two, so no peak goes unseen.
    const bool fresh = mSlot.IsRead();
    // Example: an unread snapshot peak of 0.8 and a pending 0.5 keep 0.8. Once the GUI has read
    // the snapshot, 0.5 replaces it.
    for (int i = 0; i < 2; ++i) {
        if (fresh || mPending[i] > mSnapshot[i]) mSnapshot[i] = mPending[i];
        mPending[i] = 0.0f;
    }
    // Without a completed window the RMS values stay as published and their pending maxima build
    // on.
    if (mRmsWindowsCompleted != 0) {
        for (int i = 2; i < 4; ++i) {
            if (fresh || mPending[i] > mSnapshot[i]) mSnapshot[i] = mPending[i];
            mPending[i] = 0.0f;
        }
        mRmsWindowsCompleted = 0;
    }
    mPublishTick = mTicks != nullptr ? mTicks() : 0;
    mSlot.Publish(mSnapshot, mPublishTick);
    mPublishCount.fetch_add(1, std::memory_order_relaxed);
}

uint32_t LevelMeasurement::GetLevels(std::vector<float>& out) {
    SnapshotSlot<float, 4>::Values values;
    const uint32_t tick = mSlot.Read(values);
    out.assign(values.begin(), values.end());
    return tick;
}

// Example: a peak of 0.5 gives about 6.02 dB of headroom; an invalid channel reports 1000.
double LevelMeasurement::GetHeadroom(int32_t channel) const {
    if (!ValidChannel(channel)) return 1000.0;
    const double peak = mHeadroomPeak[channel].load(std::memory_order_relaxed);
    return peak < 1e-10 ? 1000.0 : -20.0 * std::log10(peak);
}

void LevelMeasurement::ResetHeadroom(int32_t channel) {
    // A channel outside 0 and 1 other than -1 resets nothing; the same holds in
    // ResetFullScaleRuns.
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        if (channel == -1 || channel == c) mHeadroomPeak[c].store(0.0f, std::memory_order_relaxed);
    }
}

uint32_t LevelMeasurement::GetMaxFullScaleRun(int32_t channel) const {
    return ValidChannel(channel) ? mMaxFullScaleRun[channel].load(std::memory_order_relaxed) : 0;
}

void LevelMeasurement::ResetFullScaleRuns(int32_t channel) {
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        if (channel == -1 || channel == c) mMaxFullScaleRun[c].store(0, std::memory_order_relaxed);
    }
}
