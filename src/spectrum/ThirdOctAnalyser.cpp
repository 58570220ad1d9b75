#include "spectrum/ThirdOctAnalyser.h"

#include "framework/audio/AudioMath.h"
#include "dsp/IirFilter.h"
#include "dsp/KVLWeightingProcessor.h"

#include "framework/win32/PlatformMutex.h"

#include <algorithm>

ThirdOctAnalyser::ThirdOctAnalyser(KVLWeightingProcessor& weighting)
    : mWeighting(weighting), mMutex(CreatePlatformMutex()) {}

ThirdOctAnalyser::~ThirdOctAnalyser() { DestroyPreFilters(); }

void ThirdOctAnalyser::DestroyPreFilters() {
    for (IirFilter* f : mPreFilters) DestroyIirFilter(f);
    mPreFilters.clear();
}

void ThirdOctAnalyser::Prepare(float sampleRate, int32_t blockSize, int32_t channels) {
    PlatformMutexHold hold(*mMutex, false);
    mSampleRate = sampleRate;
    mBlockSize = std::max(1, blockSize);
    mChannelCount = std::clamp(channels, 1, 2);
    const auto hostRate = static_cast<int32_t>(sampleRate);
    const size_t nch = static_cast<size_t>(mChannelCount);
    const size_t block = static_cast<size_t>(mBlockSize);

    mInput.assign(nch, std::vector<float>(block, 0.0f));
    mPreDecimated.assign(nch, std::vector<float>(block, 0.0f));
    mWork.assign(nch, std::vector<float>(block, 0.0f));
    mWeighted.assign(nch, std::vector<float>(block, 0.0f));

    DestroyPreFilters();
    mFactor = -1;
    mPreDecimationPhase.store(0, std::memory_order_relaxed);
    const int32_t baseRate = Kvl::Spectrum::ThirdOctaveBaseRateFor(hostRate);
    if (const Kvl::Spectrum::PreDecimationSpec* spec = Kvl::Spectrum::GetPreDecimationSpec(hostRate)) {
        mFactor = spec->factor;
        for (size_t c = 0; c < nch; ++c) {
            mPreFilters.push_back(CreateIirFilter(spec->b, spec->a, static_cast<int16_t>(spec->order)));
        }
    }
    const bool supported = Kvl::Spectrum::BuildThirdOctaveBank(baseRate, mBank);
    mBands.assign(nch, mBank.bands);
    mDecimators.assign(nch, mBank.decimators);
    mDecimatorPhases.assign(nch, mBank.decimatorPhases);

    const size_t meters = nch * mBank.bands.size();
    if (mPeakMeters.size() != meters) {
        // Managers are remade only when their number changes, so readers
        // attached to them survive a change of block size.
        mPeakMeters.clear();
        mRmsMeters.clear();
        for (size_t i = 0; i < meters; ++i) {
            mPeakMeters.push_back(std::make_unique<MeteringManager>(true));
            mRmsMeters.push_back(std::make_unique<MeteringManager>(true));
        }
    }
    // Weighting filters exist only for the bank's rate; at a rate without a
    // bank they are neither built nor used.
    if (supported) mWeighting.BuildFilters(mChannelCount, baseRate);
    mBandCount.store(static_cast<int32_t>(mBank.bands.size()), std::memory_order_release);
    mRateSupported.store(supported, std::memory_order_release);
}

MeteringManager* ThirdOctAnalyser::GetPeakMeter(int32_t channel, int32_t band) const {
    const int32_t bands = GetBandCount();
    if (channel < 0 || channel >= mChannelCount || band < 0 || band >= bands) return nullptr;
    return mPeakMeters[static_cast<size_t>(channel * bands + band)].get();
}

MeteringManager* ThirdOctAnalyser::GetRmsMeter(int32_t channel, int32_t band) const {
    const int32_t bands = GetBandCount();
    if (channel < 0 || channel >= mChannelCount || band < 0 || band >= bands) return nullptr;
    return mRmsMeters[static_cast<size_t>(channel * bands + band)].get();
}

void ThirdOctAnalyser::SetBandRange(int32_t first, int32_t second) {
    mRangeFirst.store(first, std::memory_order_relaxed);
    mRangeSecond.store(second, std::memory_order_relaxed);
}

void ThirdOctAnalyser::GetLoudestBands(int32_t bands[2], float levels[2]) const {
    for (int c = 0; c < 2; ++c) {
        bands[c] = mLoudestBand[c].load(std::memory_order_relaxed);
        levels[c] = mLoudestLevel[c].load(std::memory_order_relaxed);
    }
}

void ThirdOctAnalyser::ResetLoudestBands() {
    for (int c = 0; c < 2; ++c) {
        mLoudestBand[c].store(-1, std::memory_order_relaxed);
        mLoudestLevel[c].store(0.0f, std::memory_order_relaxed);
    }
}

void ThirdOctAnalyser::SetChannelSelection(int32_t selection) {
    mSelection.store(selection, std::memory_order_relaxed);
    ResetBandMeters();
}

void ThirdOctAnalyser::ResetBandMeters() {
    for (auto& m : mPeakMeters) m->UpdatePeak(0.0f);
    for (auto& m : mRmsMeters) m->UpdatePeak(0.0f);
}

void ThirdOctAnalyser::Process(const float* const* channels, int32_t frames, bool analysisEnabled) {
    PlatformMutexHold hold(*mMutex, true);
    if (!hold.IsHeld() || !channels || !channels[0] || frames <= 0) return;
    if (!analysisEnabled) {
        ResetBandMeters();
        return;
    }
    if (!IsRateSupported()) return;
    const float* in[2] = {channels[0], mChannelCount > 1 ? channels[1] : nullptr};
    int32_t bankInput = 0;
    // Blocks longer than the prepared block size are taken in pieces.
    while (frames > 0) {
        const int32_t piece = std::min(frames, mBlockSize);
        ProcessPiece(in, piece);
        bankInput += mLastBankInput.load(std::memory_order_relaxed);
        in[0] += piece;
        if (in[1]) in[1] += piece;
        frames -= piece;
    }
    mLastBankInput.store(bankInput, std::memory_order_relaxed);
}

void ThirdOctAnalyser::ProcessPiece(const float* const* channels, int32_t frames) {
    const int32_t nch = mChannelCount;
    const int32_t bandCount = GetBandCount();
    const int32_t first = mRangeFirst.load(std::memory_order_relaxed);
    const int32_t second = mRangeSecond.load(std::memory_order_relaxed);
    const int32_t lowIndex = first - 13, highIndex = second - 13;  // empty when first > second
    float bestLevel[2] = {0.0f, 0.0f};
    int32_t bestIndex[2] = {-1, -1};

    // Input plus a tiny noise that keeps the recursive filters off denormals.
    for (int32_t i = 0; i < frames; ++i) {
        const float n = DenormalNoise() * 10000.0f;
        mInput[0][static_cast<size_t>(i)] = channels[0][i] + n;
        if (nch > 1) mInput[1][static_cast<size_t>(i)] = (channels[1] ? channels[1][i] : 0.0f) + n;
    }
    float* current[2] = {mInput[0].data(), nch > 1 ? mInput[1].data() : nullptr};
    int32_t count = frames;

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

    if (mWeighting.GetWeightingType() != 0) {
        float* outs[2] = {mWeighted[0].data(), nch > 1 ? mWeighted[1].data() : nullptr};
        const float* ins[2] = {current[0], current[1]};
        mWeighting.Process(ins, outs, count);
        current[0] = outs[0];
        if (nch > 1) current[1] = outs[1];
    }

    const int32_t selection = mSelection.load(std::memory_order_relaxed);
    if (selection == kSelectAverage) {
        float* sum = mWork[0].data();
        const float scale = 1.0f / static_cast<float>(nch);
        for (int32_t i = 0; i < count; ++i) sum[i] = (current[0][i] + (nch > 1 ? current[1][i] : 0.0f)) * scale;
        current[0] = sum;
    }
    auto takesPart = [&](int32_t c) {
        return selection == c || selection == kSelectAll || (selection == kSelectAverage && c == 0);
    };

    mLastBankInput.store(count, std::memory_order_relaxed);
    size_t stage = 0;
    int32_t counts[2] = {count, count};
    for (int32_t entry : mBank.stages) {
        if (entry >= 0) {
            if (entry >= bandCount) continue;
            for (int32_t c = 0; c < nch; ++c) {
                if (!takesPart(c)) continue;
                auto& record = mBands[static_cast<size_t>(c)][static_cast<size_t>(entry)];
                const float level = mBank.kernels[static_cast<size_t>(entry)](record, current[c], counts[c]);
                if (entry >= lowIndex && entry <= highIndex && level > bestLevel[c]) {
                    bestLevel[c] = level;
                    bestIndex[c] = entry;
                }
                const size_t meter = static_cast<size_t>(c * bandCount + entry);
                mPeakMeters[meter]->UpdatePeak(level);
                mRmsMeters[meter]->UpdatePeak(record.rmsLevel);
            }
        } else {
            for (int32_t c = 0; c < nch; ++c) {
                if (!takesPart(c)) continue;
                float* out = mWork[static_cast<size_t>(c)].data();
                counts[c] = ThirdOctDecimate(mDecimators[static_cast<size_t>(c)][stage], current[c], out, counts[c],
                                             mDecimatorPhases[static_cast<size_t>(c)][stage]);
                current[c] = out;
            }
            ++stage;
        }
    }
    for (int c = 0; c < 2 && c < nch; ++c) {
        if (bestLevel[c] > mLoudestLevel[c].load(std::memory_order_relaxed)) {
            mLoudestLevel[c].store(bestLevel[c], std::memory_order_relaxed);
            mLoudestBand[c].store(13 + bestIndex[c], std::memory_order_relaxed);
        }
    }
}
