/*
 * Implements the out-of-line parts of the per-channel clip counters: clearing a channel, preparing
 * channel counts, filtering the longest clip run, and folding one block's counts into the atomic
 * totals. The inline stereo path in the header calls CountLoudBlock only for loud channels.
 * ProcessChannels handles mono, other channel counts and missing buffers.
 */
#include "meters/clip/ClipStatistics.h"

#include <algorithm>

#include "framework/audio/RaiseTo.h"

// Clears the run state and each of the seven counters through member pointers.
void ClipStatistics::ClearChannel(int32_t c) {
    mRuns[c] = ClipRunState{};
    for (Field f : {&Counters::clipCount, &Counters::longestClipRun, &Counters::clipIncidents, &Counters::overCount,
                    &Counters::overIncidents, &Counters::longestOverRun, &Counters::hiddenClips}) {
        (mCounters[c].*f).store(0, std::memory_order_relaxed);
    }
}

void ClipStatistics::Prepare(int32_t channels) {
    const int32_t count = std::clamp<int32_t>(channels, 0, kMaxChannels);
    // Only channels above the previous count are cleared. Going from 1 to 2 clears channel 1, and
    // re-preparing with 2 keeps both totals. A negative count clamps to 0.
    for (int32_t c = mChannels; c < count; ++c) ClearChannel(c);
    mChannels = count;
    // Every run slot is set, including channels not currently counted.
    for (auto& r : mRuns) r.hiddenRun = 1;
}

uint32_t ClipStatistics::GetMaxClipRun(int32_t channel, int32_t sampleLength) const {
    const uint32_t run = Load(&Counters::longestClipRun, channel);
    // A sampleLength of 0 or less disables the filter. With a longest run of 3 and sampleLength 5
    // this reads 0; with a run of 5 it reads 5.
    return sampleLength > 0 && run < static_cast<uint32_t>(sampleLength) ? 0 : run;
}

void ClipStatistics::AddToCounters(const ClipBlockCounts& n, Counters& t) {
    // Most blocks count nothing: one test passes them over.
    const uint32_t any = n.clipCount | n.clipIncidents | n.overCount | n.overIncidents | n.hiddenClips |
                         n.longestClipRun | n.longestOverRun;
    // The OR is zero only when every field is zero.
    if (any == 0) return;
    if (n.clipCount) t.clipCount.fetch_add(n.clipCount, std::memory_order_relaxed);
    if (n.clipIncidents) t.clipIncidents.fetch_add(n.clipIncidents, std::memory_order_relaxed);
    if (n.overCount) t.overCount.fetch_add(n.overCount, std::memory_order_relaxed);
    if (n.overIncidents) t.overIncidents.fetch_add(n.overIncidents, std::memory_order_relaxed);
    if (n.hiddenClips) t.hiddenClips.fetch_add(n.hiddenClips, std::memory_order_relaxed);
    // Longest runs are raised to the block's value, not added.
    RaiseTo(t.longestClipRun, n.longestClipRun);
    RaiseTo(t.longestOverRun, n.longestOverRun);
}

void ClipStatistics::CountLoudBlock(const float* input, int32_t frames, const ClipDefinition& definition,
                                    int32_t channel) {
    AddToCounters(CountClipsSampleBySample(input, frames, definition, mRuns[channel]), mCounters[channel]);
}

void ClipStatistics::ProcessChannels(const float* const* channels, int32_t frames, bool mono,
                                     const ClipDefinition& definition) {
    // Mono counts channel 0 at most, and none if no channel is prepared.
    const int32_t counted = mono ? std::min<int32_t>(mChannels, 1) : mChannels;
    if (channels == nullptr || frames <= 0) return;
    for (int32_t c = 0; c < counted; ++c) {
        // A null buffer is skipped and its run state left as it was.
        if (channels[c] == nullptr) continue;
        AddToCounters(CountClips(channels[c], frames, definition, mRuns[c]), mCounters[c]);
    }
}
