#pragma once
// The audio side of the third-octave view: runs the filter bank over every
// block (after a pre-decimation at the high rates and the optional frequency
// weighting), feeds a peak and an RMS metering value per channel and band, and
// tracks per channel the loudest band of a band range. The third-octave
// analysis service wraps it and feeds it from the configuration.
//
// Threads:
// - Process: audio thread. It tries the analyser's lock (the same audio lock
//   as the FFT analyser's) and drops the block while Prepare holds it; it never
//   allocates, blocks or throws.
// - Prepare: host thread, holding the lock (it waits for a running Process to
//   leave).
// - The GUI reads the band levels through the metering managers and the
//   loudest-band values (atomics); selection, band range and resets are single
//   words or manager updates, safe from the GUI thread. The managers are made
//   once, with room for both channels and every band, and never move: a
//   manager (and every reader attached to it) stays valid across any Prepare,
//   also one that changes the number of bands.
// Ownership: the weighting processor is not owned and must outlive the
// analyser (the service passes itself). The analyser owns its pre-filters,
// buffers, filter records and metering managers.
#include "framework/audio/AudioBlock.h"
#include "framework/audio/AudioTryLock.h"
#include "framework/audio/MeteringManager.h"
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KVLWeightingProcessor;
struct IirFilter;

class ThirdOctAnalyzer {
public:
    static constexpr int32_t kMaxChannels = 2;
    static constexpr int32_t kSelectAll = -1;
    static constexpr int32_t kSelectAverage = -2;

    explicit ThirdOctAnalyzer(KVLWeightingProcessor& weighting);
    ~ThirdOctAnalyzer();
    ThirdOctAnalyzer(const ThirdOctAnalyzer&) = delete;
    ThirdOctAnalyzer& operator=(const ThirdOctAnalyzer&) = delete;

    // Host thread: builds the bank for the rate (32000, 44100, 48000 directly;
    // 88200 and 176400 onto 44100, 96000 and 192000 onto 48000), sizes every
    // buffer to the block size and the metering managers to channels x bands,
    // and builds the weighting filters for the bank's rate. Any other rate
    // builds nothing: no bands, no weighting, Process measures nothing.
    void Prepare(float sampleRate, int32_t blockSize, int32_t channels);

    // Audio thread. The block's left channel must be given (a block without one
    // is dropped); with two channels a missing right one reads as silence. The
    // block is at most the prepared block size long (asserted: the plug-in core
    // never hands a longer one, so the buffers are never overrun).
    // analysisEnabled false feeds every meter 0.
    void Process(const AudioBlock& block, bool analysisEnabled);

    // Keeps the pre-decimation phase in step with a restart of the stream.
    void Reset() { mPreDecimationPhase.store(0, std::memory_order_relaxed); }

    // Any thread: the next Process starts the bank afresh, for a bank that has
    // not run for a while and whose histories belong to a signal long gone
    // (against the signal of now they ring in every band). Every filter and
    // decimator history is cleared, the decimators start at their first phase,
    // the RMS windows empty, the band meters read silence, and the input fades
    // in over kRestartFadeSeconds, so the restart itself makes no click that
    // would ring in bands far from the signal. The audio thread does the
    // clearing (one relaxed load per block otherwise), so no history is
    // touched by two threads.
    void RequestRestart() { mRestartPending.store(true, std::memory_order_release); }
    static constexpr double kRestartFadeSeconds = 0.05;

    int32_t GetBandCount() const { return mBandCount.load(std::memory_order_acquire); }
    bool IsRateSupported() const { return mRateSupported.load(std::memory_order_acquire); }
    int32_t GetDecimationFactor() const { return mFactor; }
    int32_t GetChannelCount() const { return mChannelCount.load(std::memory_order_acquire); }
    // Null outside the prepared channels and bands. A channel and band keep
    // their manager for the analyser's whole life.
    MeteringManager* GetPeakMeter(int32_t channel, int32_t band) const;
    MeteringManager* GetRmsMeter(int32_t channel, int32_t band) const;

    // Band numbers (13 .. 43) watched for the loudest band; first > second
    // watches none.
    void SetBandRange(int32_t first, int32_t second);
    // Band number (or -1) and linear level of the loudest band since the last
    // reset, per channel.
    void GetLoudestBands(int32_t bands[2], float levels[2]) const;
    void ResetLoudestBands();
    // -1 all channels, -2 the average of both into channel 0, 0 or 1 one channel.
    void SetChannelSelection(int32_t selection);
    int32_t GetChannelSelection() const { return mSelection.load(std::memory_order_relaxed); }
    void ResetBandMeters();

    // Samples that entered the bank with the last processed block, per channel.
    int32_t GetLastBankInputCount() const { return mLastBankInput.load(std::memory_order_relaxed); }

private:
    // One step of the bank's stage list, with everything a host call needs
    // resolved by Prepare (pointers into the vectors Prepare sized).
    struct Step {
        enum Kind { kBand, kTopBand, kGroup, kDecimate } kind = kBand;
        int32_t band = 0;   // kBand, kGroup: the (first) band's index
        int32_t bands = 0;  // kGroup: its order-6 bands (band, band - 1, ...)
        int32_t decimator = 0;
        Kvl::Spectrum::BandFilterRecord* records[kMaxChannels][Kvl::Spectrum::kThirdOctGroupBands] = {};
        Kvl::Spectrum::BandPairHistory* histories[Kvl::Spectrum::kThirdOctGroupBands] = {};
    };
    using BandLevels = float[kMaxChannels][Kvl::Spectrum::kThirdOctaveBandCount];

    void BuildSteps(int32_t channels);
    // Audio thread, holding the lock: RequestRestart's clearing.
    void Restart();
    void FadeIn(float* input0, float* input1, int32_t frames);
    void ProcessBlock(const float* const* channels, int32_t frames);
    // Runs the steps from `from` on over count samples of the lanes' channels
    // (1 channel 0, 2 channel 1, 3 both with equal counts and phases),
    // leaving each band's peak of this call in levels.
    // current[c] ends at the channel's last output; returns the count left
    // (0 once the channels part or no samples are left).
    int32_t RunSteps(size_t from, size_t to, const float* current[2], int32_t count, int32_t lanes, BandLevels& levels);
    // Both channels through the cascade when every decimator has the same
    // phase in both; false (nothing done) otherwise.
    bool RunCascade(const float* const input[2], int32_t count, BandLevels& levels);
    void DestroyPreFilters();
    static size_t MeterIndex(int32_t channel, int32_t band) {
        return static_cast<size_t>(channel * Kvl::Spectrum::kThirdOctaveBandCount + band);
    }
    // A band's two managers side by side: a host call feeds them together,
    // and every band's pair follows the next in one block.
    struct BandMeters {
        MeteringManager peak{true};
        MeteringManager rms{true};
    };
    BandMeters* FindMeters(int32_t channel, int32_t band) const;

    KVLWeightingProcessor& mWeighting;
    AudioTryLock mLock;
    float mSampleRate = 0.0f;
    int32_t mBlockSize = 0;
    std::atomic<int32_t> mChannelCount{0};
    std::atomic<bool> mRateSupported{false};
    std::atomic<int32_t> mBandCount{0};
    int32_t mFactor = -1;
    std::atomic<int32_t> mPreDecimationPhase{0};
    std::vector<IirFilter*> mPreFilters;  // one per channel, owned
    std::vector<std::vector<float>> mInput, mPreDecimated, mWork, mWeighted;
    Kvl::Spectrum::ThirdOctaveBank mBank;  // channel 0's records, kernels, stages, widened filters
    std::vector<std::vector<Kvl::Spectrum::BandFilterRecord>> mBands;  // per channel
    // Per band, both channels' filter histories for the order-6 bands and the
    // third-order top band (the records' own histories serve any other band).
    std::vector<Kvl::Spectrum::BandPairHistory> mBandHistories;
    // Per decimator, both channels' histories, and each channel's phase.
    std::vector<Kvl::Spectrum::DecimatorPairHistory> mDecimatorHistories;
    std::vector<std::vector<int32_t>> mDecimatorPhases;  // per channel
    std::vector<Step> mSteps;
    // The steps from mCascadeFrom on as groups and decimators in turn (ending
    // with a group), for the sample-by-sample run of both channels; empty when
    // the steps have another shape.
    std::vector<Kvl::Spectrum::ThirdOctCascadeGroup> mCascade;
    size_t mCascadeFrom = 0;
    int32_t mCascadeDecimator = 0;  // the cascade's first decimator
    // Groups (with the decimator after each) that run stage by stage before
    // the cascade: the top octave, which gets every sample of a call. One
    // more would run a little faster per frame at large blocks but cost more
    // per call.
    static constexpr int32_t kBlockGroups = 1;
    // kMaxChannels * kThirdOctaveBandCount band pairs, index MeterIndex; made
    // by the constructor, never moved.
    std::unique_ptr<BandMeters[]> mMeters;
    std::atomic<int32_t> mSelection{kSelectAll};
    std::atomic<int32_t> mRangeFirst{13};
    std::atomic<int32_t> mRangeSecond{43};
    std::atomic<int32_t> mLoudestBand[2] = {0, 0};
    std::atomic<float> mLoudestLevel[2] = {0.0f, 0.0f};
    std::atomic<int32_t> mLastBankInput{0};
    std::atomic<bool> mRestartPending{false};
    // The restart's fade-in at the host rate, in samples: its length and the
    // samples already faded (equal: no fade). Audio thread, and Prepare.
    int32_t mFadeLength = 0;
    int32_t mFadeDone = 0;
};
