#pragma once
// The counting half of the clip statistics service: per channel, since the
// last reset of each counter, clipped samples, clip incidents, the longest
// clip run, overs, over incidents, the longest over run and hidden clips.
//
// Threads: Prepare and Process on the audio side, never allocating in
// Process; getters and resets on the GUI thread. Counters are atomics. Each
// block's counts are added to them (not stored over them), so a reset from
// the GUI is never undone by a block in flight; the longest runs are raised
// to the block's longest, so after a reset they restart from the runs that
// continue.
//
// At most kMaxChannels channels are counted; a larger count is clamped.

#include <atomic>
#include <cstdint>

#include "dsp/BlockMath.h"
#include "meters/kernels/ClipKernel.h"
#include "product/core/BlockPeaks.h"

class ClipStatistics {
public:
    static constexpr int32_t kMaxChannels = 2;

    // Keeps the counters; sets every hidden run to 1. Channels beyond the old
    // count start from scratch.
    void Prepare(int32_t channels);

    // Counts channel 0, and channel 1 unless mono.
    void Process(const float* const* channels, int32_t frames, bool mono, const ClipDefinition& definition) {
        BlockPeaks unknown;
        Process(channels, frames, mono, definition, unknown);
    }
    // The same, taking a stereo block's peaks from peaks when they are known (they must be
    // this block's), and leaving them unknown.
    void Process(const float* const* channels, int32_t frames, bool mono, const ClipDefinition& definition,
                 BlockPeaks& peaks);

    int32_t GetChannelCount() const { return mChannels; }

    // Getters and resets by channel (0 left, 1 right); other channels read 0.
    // GetMaxClipRun reads 0 while the longest run is shorter than sampleLength.
    uint32_t GetClipCount(int32_t channel) const { return Load(&Counters::clipCount, channel); }
    uint32_t GetMaxClipRun(int32_t channel, int32_t sampleLength) const;
    uint32_t GetClipIncidents(int32_t channel) const { return Load(&Counters::clipIncidents, channel); }
    uint32_t GetOverCount(int32_t channel) const { return Load(&Counters::overCount, channel); }
    uint32_t GetMaxConsecutiveOvers(int32_t channel) const { return Load(&Counters::longestOverRun, channel); }
    uint32_t GetOverIncidents(int32_t channel) const { return Load(&Counters::overIncidents, channel); }
    uint32_t GetHiddenClips(int32_t channel) const { return Load(&Counters::hiddenClips, channel); }

    void ResetClipCount(int32_t channel) { Clear(&Counters::clipCount, channel); }
    void ResetMaxClipRun(int32_t channel) { Clear(&Counters::longestClipRun, channel); }
    void ResetClipIncidents(int32_t channel) { Clear(&Counters::clipIncidents, channel); }
    void ResetOverCount(int32_t channel) { Clear(&Counters::overCount, channel); }
    void ResetMaxConsecutiveOvers(int32_t channel) { Clear(&Counters::longestOverRun, channel); }
    void ResetOverIncidents(int32_t channel) { Clear(&Counters::overIncidents, channel); }
    void ResetHiddenClips(int32_t channel) { Clear(&Counters::hiddenClips, channel); }

private:
    struct Counters {
        std::atomic<uint32_t> clipCount{0};
        std::atomic<uint32_t> longestClipRun{0};
        std::atomic<uint32_t> clipIncidents{0};
        std::atomic<uint32_t> overCount{0};
        std::atomic<uint32_t> overIncidents{0};
        std::atomic<uint32_t> longestOverRun{0};
        std::atomic<uint32_t> hiddenClips{0};
    };
    using Field = std::atomic<uint32_t> Counters::*;

    static bool Valid(int32_t channel) { return channel >= 0 && channel < kMaxChannels; }
    uint32_t Load(Field f, int32_t channel) const {
        return Valid(channel) ? (mCounters[channel].*f).load(std::memory_order_relaxed) : 0;
    }
    void Clear(Field f, int32_t channel) {
        if (Valid(channel)) (mCounters[channel].*f).store(0, std::memory_order_relaxed);
    }
    void ClearChannel(int32_t channel);
    static void AddToCounters(const ClipBlockCounts& block, Counters& totals);
    void EndOrCount(const float* input, int32_t frames, float peak, const ClipDefinition& definition, int32_t channel);
    // The loud block's and the general paths are apart, so that the quiet stereo block's
    // path (inlined into the caller) saves no registers for them.
    [[gnu::noinline]] void CountLoudBlock(const float* input, int32_t frames, const ClipDefinition& definition,
                                          int32_t channel);
    [[gnu::noinline]] void ProcessChannels(const float* const* channels, int32_t frames, bool mono,
                                           const ClipDefinition& definition);

    int32_t mChannels = 0;
    ClipRunState mRuns[kMaxChannels] = {};
    Counters mCounters[kMaxChannels];
};

// Inline, so that the usual stereo block runs from the service straight down to the
// kernel. Most stereo blocks are quiet on both channels: both peaks are taken in one
// pass, and a quiet channel ends its runs without counts to build or counters to touch.
inline void ClipStatistics::Process(const float* const* channels, int32_t frames, bool mono,
                                    const ClipDefinition& definition, BlockPeaks& peaks) {
    if (mono || mChannels != 2 || channels == nullptr || frames <= 0 || channels[0] == nullptr ||
        channels[1] == nullptr) {
        ProcessChannels(channels, frames, mono, definition);
        return;
    }
    float peak0 = 0.0f;
    float peak1 = 0.0f;
    if (peaks.known) {
        // The level meter before this counter has just taken them from the same samples.
        peak0 = peaks.peak[0];
        peak1 = peaks.peak[1];
        peaks.known = false;
    } else {
        blockmath::PeakMagnitude2(channels[0], channels[1], frames, peak0, peak1);
    }
    EndOrCount(channels[0], frames, peak0, definition, 0);
    EndOrCount(channels[1], frames, peak1, definition, 1);
}

inline void ClipStatistics::EndOrCount(const float* input, int32_t frames, float peak, const ClipDefinition& definition,
                                       int32_t channel) {
    if (IsQuietClipBlock(peak, definition)) {
        EndClipRuns(mRuns[channel]);
    } else {
        CountLoudBlock(input, frames, definition, channel);
    }
}
