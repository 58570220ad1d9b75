/*
 * Splits each audio block into one-third-octave bands and meters them. Prepare holds the platform
 * mutex while it sizes the per-channel buffers, builds the optional pre-decimation filters and
 * copies the band bank for every channel; it publishes the channel count, band count and rate
 * support last. Process only tries the mutex and cuts the block into pieces of at most the
 * prepared size. Each piece gets denormal noise, optional pre-decimation and weighting, and the
 * channel selection, then walks the bank's stage list. There decimators shrink the sample count
 * and bands, alone or in order-6 groups, yield levels that feed per-band peak and RMS meters and a
 * running loudest band per channel.
 */
#include "spectrum/ThirdOctAnalyser.h"

#include "framework/audio/AudioMath.h"
#include "dsp/IirFilter.h"
#include "dsp/KVLWeightingProcessor.h"

#include "framework/win32/PlatformMutex.h"

#include <algorithm>

// One peak and one RMS manager is made for every slot MeterIndex gives up to kMaxChannels, so the
// meters exist for the largest layout and Prepare only resets them, never reallocates them.
ThirdOctAnalyser::ThirdOctAnalyser(KVLWeightingProcessor& weighting)
    : mWeighting(weighting), mMutex(CreatePlatformMutex()) {
    const size_t meters = MeterIndex(kMaxChannels, 0);
    for (size_t i = 0; i < meters; ++i) {
        mPeakMeters.push_back(std::make_unique<MeteringManager>(true));
        mRmsMeters.push_back(std::make_unique<MeteringManager>(true));
    }
}

// The pre-decimation filters come from CreateIirFilter and go back through DestroyIirFilter, both
// here and before each Prepare builds new ones.
ThirdOctAnalyser::~ThirdOctAnalyser() { DestroyPreFilters(); }

// Clearing the list matters: Prepare then pushes one new filter per channel, and ProcessPiece
// indexes the list by channel.
void ThirdOctAnalyser::DestroyPreFilters() {
    for (IirFilter* f : mPreFilters) DestroyIirFilter(f);
    mPreFilters.clear();
}

// Process passes true to the same kind of hold and drops its block when the hold is not taken, so
// the audio thread never walks buffers or filters being rebuilt here. The block size is at least 1
// and the channels are clamped to 1..kMaxChannels, so 0 channels becomes 1.
void ThirdOctAnalyser::Prepare(float sampleRate, int32_t blockSize, int32_t channels) {
    PlatformMutexHold hold(*mMutex, false);
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    const int32_t channelCount = std::clamp(channels, 1, kMaxChannels);
    // The rate is truncated before choosing the base rate and the pre-decimation spec, so 44100.7
    // picks the same tables as 44100.
    const auto hostRate = static_cast<int32_t>(sampleRate);
    const size_t nch = static_cast<size_t>(channelCount);
    const size_t block = static_cast<size_t>(mBlockSize);

    // Every work buffer holds one prepared block per channel; Process never hands ProcessPiece
    // more frames than this.
    mInput.assign(nch, std::vector<float>(block, 0.0f));
    mPreDecimated.assign(nch, std::vector<float>(block, 0.0f));
    mWork.assign(nch, std::vector<float>(block, 0.0f));
    mWeighted.assign(nch, std::vector<float>(block, 0.0f));

    DestroyPreFilters();
    // -1 means no pre-decimation, since ProcessPiece runs it only for a positive factor; the phase
    // restarts at 0 with the new filters.
    mFactor = -1;
    mPreDecimationPhase.store(0, std::memory_order_relaxed);
    const int32_t baseRate = Kvl::Spectrum::ThirdOctaveBaseRateFor(hostRate);
    if (const Kvl::Spectrum::PreDecimationSpec* spec = Kvl::Spectrum::GetPreDecimationSpec(hostRate)) {
        mFactor = spec->factor;
        for (size_t c = 0; c < nch; ++c) {
            // One filter per channel with the same coefficients, so each channel keeps its own
            // filter history.
            mPreFilters.push_back(CreateIirFilter(spec->b, spec->a, static_cast<int16_t>(spec->order)));
        }
    }
    // Built even at an unsupported rate; mRateSupported then stops Process before any piece runs,
    // so the copies below are not walked.
    const bool supported = Kvl::Spectrum::BuildThirdOctaveBank(baseRate, mBank);
    // Each channel gets its own copy of the band records, decimator records and decimator phases,
    // while mBandHistories has one entry per band for the group kernel.
    mBands.assign(nch, mBank.bands);
    mDecimators.assign(nch, mBank.decimators);
    mDecimatorPhases.assign(nch, mBank.decimatorPhases);
    mBandHistories.assign(mBank.bands.size(), Kvl::Spectrum::BandPairHistory{});

    // At most kThirdOctaveBandCount bands are measured and metered, which bounds the levels array
    // in ProcessPiece.
    const int32_t bandCount = static_cast<int32_t>(
        std::min<size_t>(mBank.bands.size(), static_cast<size_t>(Kvl::Spectrum::kThirdOctaveBandCount)));
    if (bandCount != mBandCount.load(std::memory_order_relaxed)) {
        // The managers stay where they are (readers keep them); a band that
        // comes or goes starts from silence.
        ResetBandMeters();
    }
    // Weighting filters exist only for the bank's rate; at a rate without a
    // bank they are neither built nor used.
    if (supported) mWeighting.BuildFilters(channelCount, baseRate);
    // The counts and the supported flag are published last with release order, after every buffer
    // is in place; FindMeter and ProcessPiece read them through the getters.
    mChannelCount.store(channelCount, std::memory_order_release);
    mBandCount.store(bandCount, std::memory_order_release);
    mRateSupported.store(supported, std::memory_order_release);
}

// Returns null for a channel or band outside the published counts, even though a manager still
// exists in that slot.
MeteringManager* ThirdOctAnalyser::FindMeter(const std::vector<std::unique_ptr<MeteringManager>>& meters,
                                             int32_t channel, int32_t band) const {
    if (channel < 0 || channel >= GetChannelCount() || band < 0 || band >= GetBandCount()) return nullptr;
    return meters[MeterIndex(channel, band)].get();
}

MeteringManager* ThirdOctAnalyser::GetPeakMeter(int32_t channel, int32_t band) const {
    return FindMeter(mPeakMeters, channel, band);
}

MeteringManager* ThirdOctAnalyser::GetRmsMeter(int32_t channel, int32_t band) const {
    return FindMeter(mRmsMeters, channel, band);
}

// Takes band numbers, not entry indices: ProcessPiece subtracts 13, so the range 20..25 searches
// entries 7..12.
void ThirdOctAnalyser::SetBandRange(int32_t first, int32_t second) {
    mRangeFirst.store(first, std::memory_order_relaxed);
    mRangeSecond.store(second, std::memory_order_relaxed);
}

// Each value is its own relaxed atomic; a band of -1 with level 0 means nothing has been found
// since the last reset.
void ThirdOctAnalyser::GetLoudestBands(int32_t bands[2], float levels[2]) const {
    for (int c = 0; c < 2; ++c) {
        bands[c] = mLoudestBand[c].load(std::memory_order_relaxed);
        levels[c] = mLoudestLevel[c].load(std::memory_order_relaxed);
    }
}

// ProcessPiece stores only a level louder than the one held, so after this the loudest band is a
// running maximum from here on.
void ThirdOctAnalyser::ResetLoudestBands() {
    for (int c = 0; c < 2; ++c) {
        mLoudestBand[c].store(-1, std::memory_order_relaxed);
        mLoudestLevel[c].store(0.0f, std::memory_order_relaxed);
    }
}

// Meters fed under the old selection would otherwise keep showing channels that no longer take
// part.
void ThirdOctAnalyser::SetChannelSelection(int32_t selection) {
    mSelection.store(selection, std::memory_order_relaxed);
    ResetBandMeters();
}

// Feeds a zero level to every manager, for all kMaxChannels and every band slot, whatever the
// current layout.
void ThirdOctAnalyser::ResetBandMeters() {
    for (auto& m : mPeakMeters) m->UpdatePeak(0.0f);
    for (auto& m : mRmsMeters) m->UpdatePeak(0.0f);
}

// Disabled analysis feeds zeros to the meters but leaves every filter state and phase as it was.
void ThirdOctAnalyser::Process(const float* const* channels, int32_t frames, bool analysisEnabled) {
    PlatformMutexHold hold(*mMutex, true);
    if (!hold.IsHeld() || !channels || !channels[0] || frames <= 0) return;
    if (!analysisEnabled) {
        ResetBandMeters();
        return;
    }
    if (!IsRateSupported()) return;
    // A mono layout analyses the left channel only; a missing right pointer in a stereo layout is
    // read as silence by ProcessPiece.
    const float* in[2] = {channels[0], GetChannelCount() > 1 ? channels[1] : nullptr};
    int32_t bankInput = 0;
    // Blocks longer than the prepared block size are taken in pieces.
    while (frames > 0) {
        // Pieces are capped at mBlockSize because the work buffers are that long; 1000 frames with
        // a block size of 256 run as 256, 256, 256 and 232.
        const int32_t piece = std::min(frames, mBlockSize);
        ProcessPiece(in, piece);
        // Each piece overwrites mLastBankInput with its own post-decimation count, so the counts
        // are summed here and stored once for the whole block.
        bankInput += mLastBankInput.load(std::memory_order_relaxed);
        in[0] += piece;
        if (in[1]) in[1] += piece;
        frames -= piece;
    }
    mLastBankInput.store(bankInput, std::memory_order_relaxed);
}

// Runs one piece through the chain; after pre-decimation every stage works on count samples, not
// frames.
void ThirdOctAnalyser::ProcessPiece(const float* const* channels, int32_t frames) {
    const int32_t nch = GetChannelCount();
    const int32_t bandCount = GetBandCount();
    const int32_t first = mRangeFirst.load(std::memory_order_relaxed);
    const int32_t second = mRangeSecond.load(std::memory_order_relaxed);
    // Band numbers are entry indices plus 13, as in SetBandRange and the loudest-band store at the
    // end.
    const int32_t lowIndex = first - 13, highIndex = second - 13;  // empty when first > second
    float bestLevel[2] = {0.0f, 0.0f};
    int32_t bestIndex[2] = {-1, -1};

    // Input plus a tiny noise that keeps the recursive filters off denormals.
    for (int32_t i = 0; i < frames; ++i) {
        // The same noise sample goes to both channels, so a null right channel becomes noise
        // alone.
        const float n = DenormalNoise() * 10000.0f;
        mInput[0][static_cast<size_t>(i)] = channels[0][i] + n;
        if (nch > 1) mInput[1][static_cast<size_t>(i)] = (channels[1] ? channels[1][i] : 0.0f) + n;
    }
    float* current[2] = {mInput[0].data(), nch > 1 ? mInput[1].data() : nullptr};
    int32_t count = frames;

    // Each channel is filtered into mPreDecimated and then keeps every mFactor-th sample from the
    // shared start phase; all channels produce the same kept count and next phase, so the last
    // channel's values are stored.
    if (mFactor > 0) {
        const int32_t startPhase = mPreDecimationPhase.load(std::memory_order_relaxed);
        int32_t nextPhase = startPhase;
        int32_t kept = 0;
        for (int32_t c = 0; c < nch; ++c) {
            float* out = mPreDecimated[static_cast<size_t>(c)].data();
            ProcessIirFilter(mPreFilters[static_cast<size_t>(c)], current[c], out, count);
            // Every channel starts from the same phase; the kept count is what
            // goes on, so no sample is lost when the block is not a multiple
            // of the factor.
            kept = ThirdOctKeepEveryNth(out, count, mFactor, startPhase, nextPhase);
            current[c] = out;
        }
        mPreDecimationPhase.store(nextPhase, std::memory_order_relaxed);
        count = kept;
    }

    // Weighting type 0 passes the signal through; otherwise the weighted copy in mWeighted
    // replaces current, with a null right output for mono.
    if (mWeighting.GetWeightingType() != 0) {
        float* outs[2] = {mWeighted[0].data(), nch > 1 ? mWeighted[1].data() : nullptr};
        const float* ins[2] = {current[0], current[1]};
        mWeighting.Process(ins, outs, count);
        current[0] = outs[0];
        if (nch > 1) current[1] = outs[1];
    }

    const int32_t selection = mSelection.load(std::memory_order_relaxed);
    // The mean goes to channel 0 only: with two channels the scale is 0.5, with one it is 1 and
    // the left channel is copied.
    if (selection == kSelectAverage) {
        float* sum = mWork[0].data();
        const float scale = 1.0f / static_cast<float>(nch);
        for (int32_t i = 0; i < count; ++i) sum[i] = (current[0][i] + (nch > 1 ? current[1][i] : 0.0f)) * scale;
        current[0] = sum;
    }
    // A channel takes part when selected by index or when all are selected; for the average only
    // channel 0, which now holds the mean, takes part.
    auto takesPart = [&](int32_t c) {
        return selection == c || selection == kSelectAll || (selection == kSelectAverage && c == 0);
    };

    // The number of samples this piece feeds the bank.
    mLastBankInput.store(count, std::memory_order_relaxed);
    // The channels that take part, in order; with both, their sample counts
    // stay equal (same input count, same decimator phases).
    int32_t active[2] = {0, 0};
    int32_t activeCount = 0;
    for (int32_t c = 0; c < nch; ++c) {
        if (takesPart(c)) active[activeCount++] = c;
    }
    // Every band of a taking-part channel gets its level in this call; the
    // meters are fed together after the bank, in one tight pass.
    float levels[kMaxChannels][Kvl::Spectrum::kThirdOctaveBandCount] = {};
    auto isGroupBand = [&](int32_t entry) {
        return entry >= 0 && entry < bandCount &&
               mBank.kernels[static_cast<size_t>(entry)] == &Kvl::Spectrum::ThirdOctBandKernelOrder6;
    };
    // stage counts the decimator entries seen so far and indexes each channel's decimator records
    // and phases; counts holds each channel's remaining samples at the current stage.
    size_t stage = 0;
    int32_t counts[2] = {count, count};
    const std::vector<int32_t>& stages = mBank.stages;
    for (size_t s = 0; s < stages.size();) {
        const int32_t entry = stages[s];
        // A negative entry is a decimator. The paired call needs both channels active with equal,
        // nonzero counts and equal phases, so both outputs stay the same length.
        if (entry < 0) {
            if (activeCount == 2 && counts[0] == counts[1] && counts[0] > 0 &&
                mDecimatorPhases[0][stage] == mDecimatorPhases[1][stage]) {
                // Both channels side by side; the shared phase goes to both.
                Kvl::Spectrum::DecimatorRecord* records[2] = {&mDecimators[0][stage], &mDecimators[1][stage]};
                float* const out[2] = {mWork[0].data(), mWork[1].data()};
                const float* const in[2] = {current[0], current[1]};
                int32_t& phase = mDecimatorPhases[0][stage];
                counts[0] = counts[1] = ThirdOctDecimatePair(records, in, out, counts[0], phase);
                mDecimatorPhases[1][stage] = phase;
                current[0] = out[0];
                current[1] = out[1];
                ++stage;
                ++s;
                continue;
            }
            // Otherwise each active channel decimates alone into its own mWork buffer; its phase
            // can then drift from the other's, and later stages may stay on this path.
            for (int32_t a = 0; a < activeCount; ++a) {
                const auto c = static_cast<size_t>(active[a]);
                float* out = mWork[c].data();
                // No samples: nothing to filter, the phase stays.
                if (counts[c] > 0) {
                    counts[c] = ThirdOctDecimate(mDecimators[c][stage], current[c], out, counts[c],
                                                 mDecimatorPhases[c][stage]);
                }
                current[c] = out;
            }
            ++stage;
            ++s;
            continue;
        }
        // Up to three order-6 bands in a row run side by side over the taking-part
        // channels; every other band runs alone.
        size_t run = 0;
        // Counts consecutive order-6 bands from s, capped at kThirdOctGroupBands; a decimator or a
        // band with another kernel ends the run.
        while (run < static_cast<size_t>(Kvl::Spectrum::kThirdOctGroupBands) && s + run < stages.size() &&
               isGroupBand(stages[s + run])) {
            ++run;
        }
        if (run == 0) {
            // Entries at or past bandCount get no level; a channel with no samples left measures 0
            // at this band.
            if (entry < bandCount) {
                for (int32_t a = 0; a < activeCount; ++a) {
                    const int32_t c = active[a];
                    auto& record = mBands[static_cast<size_t>(c)][static_cast<size_t>(entry)];
                    levels[c][entry] = counts[c] > 0
                        ? mBank.kernels[static_cast<size_t>(entry)](record, current[c], counts[c]) : 0.0f;
                }
            }
            ++s;
            continue;
        }
        // Both channels in one call when their sample counts agree, else each alone.
        Kvl::Spectrum::BandPairHistory* histories[Kvl::Spectrum::kThirdOctGroupBands] = {};
        // Records are filled for every prepared channel, not just the active ones; the group
        // kernel picks channels through the lane bits.
        Kvl::Spectrum::BandFilterRecord* records[2][Kvl::Spectrum::kThirdOctGroupBands] = {};
        for (size_t i = 0; i < run; ++i) {
            const auto band = static_cast<size_t>(stages[s + i]);
            histories[i] = &mBandHistories[band];
            for (int32_t c = 0; c < nch; ++c) records[c][i] = &mBands[static_cast<size_t>(c)][band];
        }
        // lanes is a channel bit mask: 3 runs both in one call and the loop breaks after it, while
        // 1 << c runs channel c alone (1 left, 2 right).
        const bool together = activeCount == 2 && counts[0] == counts[1];
        for (int32_t a = 0; a < activeCount; ++a) {
            const int32_t c = active[a];
            const int32_t lanes = together ? 3 : 1 << c;
            float peaks[2][Kvl::Spectrum::kThirdOctGroupBands] = {};
            if (counts[c] > 0) {
                Kvl::Spectrum::ThirdOctBandKernelOrder6Group(records, histories, static_cast<int32_t>(run), current,
                                                             lanes, counts[c], peaks, mGroupCache);
            }
            // Only the lanes that ran copy their peaks back; peaks[l][i] belongs to the i-th band
            // of the run.
            for (int32_t l = 0; l < 2; ++l) {
                if ((lanes & (1 << l)) == 0) continue;
                for (size_t i = 0; i < run; ++i) levels[l][stages[s + i]] = peaks[l][i];
            }
            if (together) break;
        }
        s += run;
    }
    // Every band of each active channel feeds its meters, including bands whose level stayed 0;
    // the meters of inactive channels are left alone.
    for (int32_t a = 0; a < activeCount; ++a) {
        const int32_t c = active[a];
        const std::vector<Kvl::Spectrum::BandFilterRecord>& records = mBands[static_cast<size_t>(c)];
        const std::unique_ptr<MeteringManager>* peakMeters = &mPeakMeters[MeterIndex(c, 0)];
        const std::unique_ptr<MeteringManager>* rmsMeters = &mRmsMeters[MeterIndex(c, 0)];
        // The stage list runs from the top band down: the first of equal levels wins.
        for (int32_t entry = bandCount - 1; entry >= 0; --entry) {
            const float level = levels[c][entry];
            // The comparison is strict, so a level must exceed 0 to count at all.
            if (entry >= lowIndex && entry <= highIndex && level > bestLevel[c]) {
                bestLevel[c] = level;
                bestIndex[c] = entry;
            }
            peakMeters[entry]->UpdatePeak(level);
            // The RMS meter takes the level kept in the channel's band record, not a value from
            // this piece's levels.
            rmsMeters[entry]->UpdatePeak(records[static_cast<size_t>(entry)].rmsLevel);
        }
    }
    // An update needs a best level above the held one, and a best level above 0 always comes with
    // its index set.
    for (int c = 0; c < 2 && c < nch; ++c) {
        if (bestLevel[c] > mLoudestLevel[c].load(std::memory_order_relaxed)) {
            mLoudestLevel[c].store(bestLevel[c], std::memory_order_relaxed);
            mLoudestBand[c].store(13 + bestIndex[c], std::memory_order_relaxed);
        }
    }
}
