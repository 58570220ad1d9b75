/*
 * Splits each audio block into one-third-octave bands and meters them through a step list built
 * once per Prepare. Prepare, under the lock, builds the bank, the per-channel copies and the
 * shared pair histories. Through BuildSteps it then makes steps that point into those vectors,
 * plus a cascade form of the lower octaves when both channels are prepared. Process only tries the
 * lock and restarts the bank, with a short fade-in, after analysis was disabled. ProcessBlock
 * applies noise, pre-decimation, weighting and selection before RunCascade or RunSteps fill the
 * levels for the peak and RMS meters and the loudest-band search.
 */
#include "spectrum/ThirdOctAnalyzer.h"

#include "dsp/IirFilter.h"
#include "dsp/KVLWeightingProcessor.h"
#include "framework/audio/AudioMath.h"

#include <algorithm>

// The BandMeters array covers every slot up to kMaxChannels once; nothing here reallocates it, so
// pointers from GetPeakMeter and GetRmsMeter stay valid across Prepare.
ThirdOctAnalyzer::ThirdOctAnalyzer(KVLWeightingProcessor& weighting)
    : mWeighting(weighting), mMeters(new BandMeters[MeterIndex(kMaxChannels, 0)]) {}

ThirdOctAnalyzer::~ThirdOctAnalyzer() { DestroyPreFilters(); }

void ThirdOctAnalyzer::DestroyPreFilters() {
    for (IirFilter* f : mPreFilters) DestroyIirFilter(f);
    mPreFilters.clear();
}

// Takes the blocking hold; Process only tries the lock and skips its block while this runs, so it
// never sees the vectors mid-rebuild.
void ThirdOctAnalyzer::Prepare(float sampleRate, int32_t blockSize, int32_t channels) {
    const AudioTryLock::Hold hold(mLock);
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    const int32_t channelCount = std::clamp(channels, 1, kMaxChannels);
    const auto hostRate = static_cast<int32_t>(sampleRate);
    const size_t nch = static_cast<size_t>(channelCount);
    const size_t block = static_cast<size_t>(mBlockSize);

    mInput.assign(nch, std::vector<float>(block, 0.0f));
    mPreDecimated.assign(nch, std::vector<float>(block, 0.0f));
    mWork.assign(nch, std::vector<float>(block, 0.0f));
    mWeighted.assign(nch, std::vector<float>(block, 0.0f));

    DestroyPreFilters();
    mFactor = -1;
    mPreDecimationPhase.store(0, std::memory_order_relaxed);
    // A prepared bank starts from silence like the stream: no fade.
    const double fade = kRestartFadeSeconds * sampleRate;
    // The fade length in samples is kRestartFadeSeconds times the rate; a length below 1, above a
    // million, or not a number falls back to 1.
    mFadeLength = fade >= 1.0 && fade <= 1.0e6 ? static_cast<int32_t>(fade) : 1;
    // mFadeDone equal to mFadeLength means no fade runs; Restart sets it to 0.
    mFadeDone = mFadeLength;
    const int32_t baseRate = Kvl::Spectrum::ThirdOctaveBaseRateFor(hostRate);
    if (const Kvl::Spectrum::PreDecimationSpec* spec = Kvl::Spectrum::GetPreDecimationSpec(hostRate)) {
        mFactor = spec->factor;
        for (size_t c = 0; c < nch; ++c) {
            mPreFilters.push_back(CreateIirFilter(spec->b, spec->a, static_cast<int16_t>(spec->order)));
        }
    }
    const bool supported = Kvl::Spectrum::BuildThirdOctaveBank(baseRate, mBank);
    mBands.assign(nch, mBank.bands);
    // One pair history per decimator and per band, shared by both channels' lanes, while the
    // phases and band records are per channel.
    mDecimatorHistories.assign(mBank.decimators.size(), Kvl::Spectrum::DecimatorPairHistory{});
    mDecimatorPhases.assign(nch, mBank.decimatorPhases);
    mBandHistories.assign(mBank.bands.size(), Kvl::Spectrum::BandPairHistory{});
    // Must follow the assigns above: the steps keep pointers into mBands and mBandHistories, and
    // any later reassignment of those vectors would leave the pointers dangling.
    BuildSteps(channelCount);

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
    // Published last with release order, once the steps and buffers are built.
    mChannelCount.store(channelCount, std::memory_order_release);
    mBandCount.store(bandCount, std::memory_order_release);
    mRateSupported.store(supported, std::memory_order_release);
}

// Turns the stage list into steps. Each negative entry becomes a decimate step numbered in order,
// and up to kThirdOctGroupBands consecutive order-6 bands become one group step. The order-3 band
// with the any-order kernel becomes a paired top-band step, and any other band runs alone. Lone
// entries at or past bandCount are dropped.
void ThirdOctAnalyzer::BuildSteps(int32_t channels) {
    mSteps.clear();
    const auto bandCount = static_cast<int32_t>(
        std::min<size_t>(mBank.bands.size(), static_cast<size_t>(Kvl::Spectrum::kThirdOctaveBandCount)));
    auto isGroupBand = [&](int32_t entry) {
        return entry >= 0 && entry < bandCount &&
               mBank.kernels[static_cast<size_t>(entry)] == &Kvl::Spectrum::ThirdOctBandKernelOrder6;
    };
    const std::vector<int32_t>& stages = mBank.stages;
    int32_t decimator = 0;
    for (size_t s = 0; s < stages.size();) {
        Step step;
        const int32_t entry = stages[s];
        if (entry < 0) {
            step.kind = Step::kDecimate;
            // Decimator numbers count the negative entries from 0 and index mDecimatorHistories
            // and mDecimatorPhases.
            step.decimator = decimator++;
            mSteps.push_back(step);
            ++s;
            continue;
        }
        // Up to three order-6 bands in a row run side by side; every other
        // band runs alone.
        size_t run = 0;
        while (run < static_cast<size_t>(Kvl::Spectrum::kThirdOctGroupBands) && s + run < stages.size() &&
               isGroupBand(stages[s + run])) {
            ++run;
        }
        // For a group step, band holds the run's first band; RunSteps writes peak i to band minus
        // i.
        step.band = entry;
        if (run == 0) {
            // The third-order top band runs both channels side by side too.
            const bool top = entry < bandCount && mBank.bands[static_cast<size_t>(entry)].order == 3 &&
                             mBank.kernels[static_cast<size_t>(entry)] == &Kvl::Spectrum::ThirdOctBandKernelAnyOrder;
            step.kind = top ? Step::kTopBand : Step::kBand;
            if (top) {
                step.histories[0] = &mBandHistories[static_cast<size_t>(entry)];
                // Only prepared channels get record pointers; the others keep Step's defaults.
                for (int32_t c = 0; c < channels; ++c) {
                    step.records[c][0] = &mBands[static_cast<size_t>(c)][static_cast<size_t>(entry)];
                }
            }
            if (entry < bandCount) mSteps.push_back(step);
            ++s;
            continue;
        }
        step.kind = Step::kGroup;
        step.bands = static_cast<int32_t>(run);
        for (size_t i = 0; i < run; ++i) {
            const auto band = static_cast<size_t>(stages[s + i]);
            step.histories[i] = &mBandHistories[band];
            for (int32_t c = 0; c < channels; ++c) step.records[c][i] = &mBands[static_cast<size_t>(c)][band];
        }
        mSteps.push_back(step);
        s += run;
    }
    // The cascade: the bands alone first, then group, decimator, ..., group.
    mCascade.clear();
    // mCascadeFrom first skips the lone and top bands at the head of the list.
    mCascadeFrom = 0;
    while (mCascadeFrom < mSteps.size() &&
           (mSteps[mCascadeFrom].kind == Step::kBand || mSteps[mCascadeFrom].kind == Step::kTopBand)) {
        ++mCascadeFrom;
    }
    // The first octave, with the most samples per call, runs stage by stage (each
    // stage's set-up is shared by many samples); the cascade takes the rest.
    mCascadeFrom += 2 * static_cast<size_t>(kBlockGroups);
    mCascadeDecimator = kBlockGroups;
    // The cascade needs both channels, and from mCascadeFrom the steps must alternate group,
    // decimator, group and so on; the first decimator must be number kBlockGroups and each next
    // one one higher.
    bool shaped = channels == kMaxChannels && mCascadeFrom < mSteps.size();
    for (size_t s = mCascadeFrom; shaped && s < mSteps.size(); ++s) {
        const bool groupTurn = (s - mCascadeFrom) % 2 == 0;
        const Step& step = mSteps[s];
        // Decimator d follows group d.
        shaped = groupTurn ? step.kind == Step::kGroup
                           : step.kind == Step::kDecimate &&
                                 step.decimator == kBlockGroups + static_cast<int32_t>(mCascade.size()) - 1;
        // Each group step is copied into a cascade group with its history and record pointers for
        // both channels.
        if (shaped && groupTurn) {
            Kvl::Spectrum::ThirdOctCascadeGroup group;
            for (int32_t i = 0; i < Kvl::Spectrum::kThirdOctGroupBands; ++i) {
                group.histories[i] = step.histories[i];
                for (int32_t c = 0; c < kMaxChannels; ++c) group.records[c][i] = step.records[c][i];
            }
            group.bands = step.bands;
            group.firstBand = step.band;
            mCascade.push_back(group);
        }
    }
    // The list must end on a group, and the groups must cover every decimator. With D decimators,
    // kBlockGroups of them in the step-by-step part, the cascade needs D + 1 - kBlockGroups groups
    // over 2D + 1 - 2 * kBlockGroups steps, an odd count. Any other shape clears the cascade and
    // RunCascade declines.
    shaped = shaped && (mSteps.size() - mCascadeFrom) % 2 == 1 &&
             mDecimatorHistories.size() + 1 == mCascade.size() + static_cast<size_t>(kBlockGroups);
    if (!shaped) mCascade.clear();
}

// Null for a channel or band outside the published counts, though the slot itself exists.
ThirdOctAnalyzer::BandMeters* ThirdOctAnalyzer::FindMeters(int32_t channel, int32_t band) const {
    if (channel < 0 || channel >= GetChannelCount() || band < 0 || band >= GetBandCount()) return nullptr;
    return &mMeters[MeterIndex(channel, band)];
}

MeteringManager* ThirdOctAnalyzer::GetPeakMeter(int32_t channel, int32_t band) const {
    BandMeters* meters = FindMeters(channel, band);
    return meters ? &meters->peak : nullptr;
}

MeteringManager* ThirdOctAnalyzer::GetRmsMeter(int32_t channel, int32_t band) const {
    BandMeters* meters = FindMeters(channel, band);
    return meters ? &meters->rms : nullptr;
}

// Band numbers, not indices: ProcessBlock subtracts 13, so the range 20..25 searches entries
// 7..12.
void ThirdOctAnalyzer::SetBandRange(int32_t first, int32_t second) {
    mRangeFirst.store(first, std::memory_order_relaxed);
    mRangeSecond.store(second, std::memory_order_relaxed);
}

// Each value is a separate relaxed atomic; band -1 with level 0 means nothing has been found since
// the last reset.
void ThirdOctAnalyzer::GetLoudestBands(int32_t bands[2], float levels[2]) const {
    for (int c = 0; c < 2; ++c) {
        bands[c] = mLoudestBand[c].load(std::memory_order_relaxed);
        levels[c] = mLoudestLevel[c].load(std::memory_order_relaxed);
    }
}

// ProcessBlock stores only a level above the held one, so the result is a running maximum from
// this reset on.
void ThirdOctAnalyzer::ResetLoudestBands() {
    for (int c = 0; c < 2; ++c) {
        mLoudestBand[c].store(-1, std::memory_order_relaxed);
        mLoudestLevel[c].store(0.0f, std::memory_order_relaxed);
    }
}

// Levels metered under the old selection would otherwise remain on channels that no longer take
// part.
void ThirdOctAnalyzer::SetChannelSelection(int32_t selection) {
    mSelection.store(selection, std::memory_order_relaxed);
    ResetBandMeters();
}

// Feeds zero to both meters of every slot for all kMaxChannels, whatever the current layout.
void ThirdOctAnalyzer::ResetBandMeters() {
    for (size_t i = 0; i < MeterIndex(kMaxChannels, 0); ++i) {
        mMeters[i].peak.UpdatePeak(0.0f);
        mMeters[i].rms.UpdatePeak(0.0f);
    }
}

// Returns the bank to its built state while keeping the step pointers: band records and decimator
// phases come from mBank again, histories and filters are zeroed, the pre-decimation phase goes
// back to 0, the fade-in starts over and the meters are reset.
void ThirdOctAnalyzer::Restart() {
    // Copied element by element: the steps point into these vectors.
    for (std::vector<Kvl::Spectrum::BandFilterRecord>& records : mBands) {
        std::copy(mBank.bands.begin(), mBank.bands.begin() + static_cast<std::ptrdiff_t>(records.size()),
                  records.begin());
    }
    for (std::vector<int32_t>& phases : mDecimatorPhases) {
        std::copy(mBank.decimatorPhases.begin(),
                  mBank.decimatorPhases.begin() + static_cast<std::ptrdiff_t>(phases.size()), phases.begin());
    }
    std::fill(mBandHistories.begin(), mBandHistories.end(), Kvl::Spectrum::BandPairHistory{});
    std::fill(mDecimatorHistories.begin(), mDecimatorHistories.end(), Kvl::Spectrum::DecimatorPairHistory{});
    for (IirFilter* f : mPreFilters) ResetIirFilter(f, 0.0f);
    mPreDecimationPhase.store(0, std::memory_order_relaxed);
    // The weighting sits in the same chain and did not run while analysis was off, so its
    // histories are cleared too.
    mWeighting.ClearHistories();
    mFadeDone = 0;
    ResetBandMeters();
}

// The fade runs over mFadeLength samples carried across blocks by mFadeDone. With g = 3x² - 2x³, x
// = 0.25 gives 0.15625 and x = 0.5 gives 0.5. Once the fade is done, n is 0 and nothing changes.
void ThirdOctAnalyzer::FadeIn(float* input0, float* input1, int32_t frames) {
    // A smooth step (zero slope at both ends): its spectrum falls off fast
    // enough that a restart reads nothing in bands far from the signal.
    const int32_t n = std::min(frames, mFadeLength - mFadeDone);
    for (int32_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(mFadeDone + i) / static_cast<float>(mFadeLength);
        const float g = x * x * (3.0f - 2.0f * x);
        input0[i] *= g;
        if (input1) input1[i] *= g;
    }
    mFadeDone += n;
}

// Unlike ThirdOctAnalyser, the block is not split; it must fit the prepared block size, as
// asserted below.
void ThirdOctAnalyzer::Process(const AudioBlock& block, bool analysisEnabled) {
    const AudioTryLock::Try hold(mLock);
    if (!hold.IsHeld() || !block.Left()) return;
    if (!analysisEnabled) {
        ResetBandMeters();
        // The bank stands still meanwhile.
        mRestartPending.store(true, std::memory_order_relaxed);
        return;
    }
    if (!IsRateSupported()) return;
    block.AssertFits(mBlockSize);
    // The relaxed load avoids the read-modify-write on most blocks, and the exchange clears the
    // flag so Restart runs once per disabled spell.
    if (mRestartPending.load(std::memory_order_relaxed) && mRestartPending.exchange(false, std::memory_order_acquire)) {
        Restart();
    }
    // A mono layout passes no right pointer; a stereo block without a right channel is read as
    // silence by ProcessBlock.
    const float* in[2] = {block.Left(), GetChannelCount() > 1 ? block.Right() : nullptr};
    ProcessBlock(in, block.frames);
}

// Runs both channels through the whole bank, with the cascade kernel for the lower octaves. It
// returns false before running anything when there is no cascade, when the decimators outnumber
// the local phase array, or when any decimator phase differs between the channels.
bool ThirdOctAnalyzer::RunCascade(const float* const input[2], int32_t count, BandLevels& levels) {
    const size_t decimators = mDecimatorHistories.size();
    if (mCascade.empty() || decimators > static_cast<size_t>(Kvl::Spectrum::kThirdOctaveBandCount)) return false;
    for (size_t d = 0; d < decimators; ++d) {
        if (mDecimatorPhases[0][d] != mDecimatorPhases[1][d]) return false;
    }
    const float* current[2] = {input[0], input[1]};
    // The head steps run with lanes 3, and since all phases are equal here RunSteps does not split
    // them. If decimation leaves no samples, the lower bands keep their state and their levels
    // stay 0.
    count = RunSteps(0, mCascadeFrom, current, count, 3, levels);
    if (count <= 0) return true;
    const auto first = static_cast<size_t>(mCascadeDecimator);
    int32_t phases[Kvl::Spectrum::kThirdOctaveBandCount];
    // The cascade kernel works on a compact copy of the phases from mCascadeDecimator on, and the
    // result goes back to both channels, keeping them equal.
    for (size_t d = first; d < decimators; ++d) phases[d - first] = mDecimatorPhases[0][d];
    bool seen[kMaxChannels][Kvl::Spectrum::kThirdOctaveBandCount] = {};
    float* const peaks[2] = {levels[0], levels[1]};
    bool* const candidateSeen[2] = {seen[0], seen[1]};
    Kvl::Spectrum::ThirdOctCascadePair(mCascade.data(), static_cast<int32_t>(mCascade.size()),
                                       mDecimatorHistories.data() + first, phases, mBank.groupFilters,
                                       mBank.decimatorFilter, current, count, peaks, candidateSeen);
    for (size_t d = first; d < decimators; ++d) mDecimatorPhases[0][d] = mDecimatorPhases[1][d] = phases[d - first];
    return true;
}

// Runs steps from..to over the lanes in the mask (bit 0 left, bit 1 right) and returns the samples
// left after the last decimation, or 0 once none are left or the lanes were split.
int32_t ThirdOctAnalyzer::RunSteps(size_t from, size_t to, const float* current[2], int32_t count, int32_t lanes,
                                   BandLevels& levels) {
    for (size_t s = from; s < to && s < mSteps.size(); ++s) {
        // No samples left: the bands below measure 0 and keep their state,
        // the decimators keep their phases.
        if (count <= 0) return 0;
        const Step& step = mSteps[s];
        switch (step.kind) {
            // A lone band runs its own kernel once per lane on that channel's record.
            case Step::kBand:
                for (int32_t c = 0; c < kMaxChannels; ++c) {
                    if ((lanes & (1 << c)) == 0) continue;
                    auto& record = mBands[static_cast<size_t>(c)][static_cast<size_t>(step.band)];
                    levels[c][step.band] = mBank.kernels[static_cast<size_t>(step.band)](record, current[c], count);
                }
                break;
            case Step::kTopBand: {
                // The top band runs the order-3 pair kernel with the bank's top filter and one
                // history for both lanes; only lanes in the mask receive a peak.
                Kvl::Spectrum::BandFilterRecord* const records[2] = {step.records[0][0], step.records[1][0]};
                float peaks[2] = {};
                Kvl::Spectrum::ThirdOctBandKernelOrder3Pair(records, *step.histories[0], mBank.topFilter, current,
                                                            lanes, count, peaks);
                for (int32_t c = 0; c < kMaxChannels; ++c) {
                    if ((lanes & (1 << c)) != 0) levels[c][step.band] = peaks[c];
                }
                break;
            }
            case Step::kGroup: {
                float peaks[2][Kvl::Spectrum::kThirdOctGroupBands];
                Kvl::Spectrum::ThirdOctBandKernelOrder6Group(step.records, step.histories, mBank.groupFilters,
                                                             step.bands, current, lanes, count, peaks);
                for (int32_t c = 0; c < kMaxChannels; ++c) {
                    if ((lanes & (1 << c)) == 0) continue;
                    // A group starting at band 20 with three bands fills 20, 19 and 18.
                    for (int32_t i = 0; i < step.bands; ++i) levels[c][step.band - i] = peaks[c][i];
                }
                break;
            }
            case Step::kDecimate: {
                const auto d = static_cast<size_t>(step.decimator);
                if (lanes == 3 && mDecimatorPhases[0][d] != mDecimatorPhases[1][d]) {
                    // The channels' phases parted (one ran alone for a while):
                    // from here on each runs alone.
                    const float* left[2] = {current[0], current[1]};
                    const float* right[2] = {current[0], current[1]};
                    // Both recursions start at this decimator with the same pointers and count,
                    // each continuing only its own lane; the levels are written by then, so 0 is
                    // returned.
                    RunSteps(s, to, left, count, 1, levels);
                    RunSteps(s, to, right, count, 2, levels);
                    return 0;
                }
                // With the right lane alone the phase comes from channel 1, otherwise from channel
                // 0, which equals channel 1 when both run. The output goes to mWork, and each lane
                // that ran stores the new phase.
                const int32_t lane = lanes == 2 ? 1 : 0;
                int32_t phase = mDecimatorPhases[static_cast<size_t>(lane)][d];
                float* const out[2] = {mWork[0].data(), mWork.size() > 1 ? mWork[1].data() : nullptr};
                count = ThirdOctDecimatePair(mDecimatorHistories[d], mBank.decimatorFilter, current, out, lanes, count,
                                             phase);
                for (int32_t c = 0; c < kMaxChannels; ++c) {
                    if ((lanes & (1 << c)) == 0) continue;
                    mDecimatorPhases[static_cast<size_t>(c)][d] = phase;
                    current[c] = out[c];
                }
                break;
            }
        }
    }
    return count;
}

// Runs one block of at most mBlockSize frames through noise, fade-in, pre-decimation, weighting
// and selection, then through the bank and the meters.
void ThirdOctAnalyzer::ProcessBlock(const float* const* channels, int32_t frames) {
    const int32_t nch = GetChannelCount();
    const int32_t bandCount = GetBandCount();
    const int32_t first = mRangeFirst.load(std::memory_order_relaxed);
    const int32_t second = mRangeSecond.load(std::memory_order_relaxed);
    const int32_t lowIndex = first - 13, highIndex = second - 13;  // empty when first > second
    float bestLevel[2] = {0.0f, 0.0f};
    int32_t bestIndex[2] = {-1, -1};

    // Input plus a tiny noise that keeps the recursive filters off denormals.
    float* const input0 = mInput[0].data();
    float* const input1 = nch > 1 ? mInput[1].data() : nullptr;
    const float* const source0 = channels[0];
    const float* const source1 = nch > 1 ? channels[1] : nullptr;
    for (int32_t i = 0; i < frames; ++i) {
        const float n = DenormalNoise() * 10000.0f;
        input0[i] = source0[i] + n;
        if (input1) input1[i] = (source1 ? source1[i] : 0.0f) + n;
    }
    // After a Restart the fade scales the input, noise included, over the first mFadeLength
    // samples.
    if (mFadeDone < mFadeLength) FadeIn(input0, input1, frames);
    float* current[2] = {mInput[0].data(), nch > 1 ? mInput[1].data() : nullptr};
    int32_t count = frames;

    // Each channel is filtered into mPreDecimated and keeps every mFactor-th sample from the
    // shared phase, so both channels keep the same count and the last channel's next phase is
    // stored.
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

    // Type 0 leaves the signal as it is; otherwise mWeighted replaces current.
    if (mWeighting.GetWeightingType() != 0) {
        float* outs[2] = {mWeighted[0].data(), nch > 1 ? mWeighted[1].data() : nullptr};
        const float* ins[2] = {current[0], current[1]};
        mWeighting.Process(ins, outs, count);
        current[0] = outs[0];
        if (nch > 1) current[1] = outs[1];
    }

    const int32_t selection = mSelection.load(std::memory_order_relaxed);
    // The mean goes to channel 0: the scale is 0.5 with two channels and 1 with one, which makes a
    // copy.
    if (selection == kSelectAverage) {
        float* sum = mWork[0].data();
        const float scale = 1.0f / static_cast<float>(nch);
        for (int32_t i = 0; i < count; ++i) sum[i] = (current[0][i] + (nch > 1 ? current[1][i] : 0.0f)) * scale;
        current[0] = sum;
    }
    auto takesPart = [&](int32_t c) {
        return selection == c || selection == kSelectAll || (selection == kSelectAverage && c == 0);
    };

    // The number of samples this block feeds the bank.
    mLastBankInput.store(count, std::memory_order_relaxed);
    // The channels that take part, in order; with both, their sample counts
    // stay equal (same input count, same decimator phases).
    int32_t active[2] = {0, 0};
    int32_t activeCount = 0;
    // lanes gets bit c for each channel that takes part; only 3 (both) may use the cascade.
    int32_t lanes = 0;
    for (int32_t c = 0; c < nch; ++c) {
        if (takesPart(c)) {
            active[activeCount++] = c;
            lanes |= 1 << c;
        }
    }
    // Every band of a taking-part channel gets its level in this call; the
    // meters are fed together after the bank, in one tight pass.
    BandLevels levels = {};
    const float* const input[2] = {current[0], current[1]};
    // With no samples after pre-decimation no step runs and every level stays 0. A declining
    // RunCascade has run nothing, so RunSteps starts from the same input.
    if (count > 0 && (lanes != 3 || !RunCascade(input, count, levels))) {
        const float* current[2] = {input[0], input[1]};
        RunSteps(0, mSteps.size(), current, count, lanes, levels);
    }
    for (int32_t a = 0; a < activeCount; ++a) {
        const int32_t c = active[a];
        const std::vector<Kvl::Spectrum::BandFilterRecord>& records = mBands[static_cast<size_t>(c)];
        // Both meters of every band are fed in ascending order, the RMS meter from the band
        // record's level.
        BandMeters* meters = &mMeters[MeterIndex(c, 0)];
        for (int32_t entry = 0; entry < bandCount; ++entry) {
            meters[entry].peak.UpdatePeak(levels[c][entry]);
            meters[entry].rms.UpdatePeak(records[static_cast<size_t>(entry)].rmsLevel);
        }
        // A pass of its own, with the running best in registers: mixed with
        // the meter writes it went through memory on every band.
        // The stage list runs from the top band down: the first of equal levels wins.
        float best = 0.0f;
        int32_t index = -1;
        // The range is clamped to the measured entries, so 20..25 gives entries 7..12. Starting
        // from 0 with a strict comparison, the index stays -1 unless some level exceeds 0, and the
        // higher entry keeps a tie.
        for (int32_t entry = std::min(highIndex, bandCount - 1); entry >= std::max(lowIndex, 0); --entry) {
            const float level = levels[c][entry];
            // Without branches: the levels go up and down at random.
            const bool louder = level > best;
            best = louder ? level : best;
            index = louder ? entry : index;
        }
        bestLevel[c] = best;
        bestIndex[c] = index;
    }
    // A store needs a best level above the held one, and a best level above 0 always comes with
    // its index.
    for (int c = 0; c < 2 && c < nch; ++c) {
        if (bestLevel[c] > mLoudestLevel[c].load(std::memory_order_relaxed)) {
            mLoudestLevel[c].store(bestLevel[c], std::memory_order_relaxed);
            mLoudestBand[c].store(13 + bestIndex[c], std::memory_order_relaxed);
        }
    }
}
