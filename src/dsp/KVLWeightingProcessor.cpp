/*
 * Keeps one list of per-channel filters for each weighting type, indexed by type, with the none
 * type's list holding only nulls. BuildFilters fills the lists for a rate and channel count.
 * SetWeightingType publishes a type and a matching clear request through two atomics. Process
 * reads both and consumes the request before filtering with the chosen list.
 */
#include "dsp/KVLWeightingProcessor.h"

#include "dsp/IirFilter.h"
#include "dsp/WeightingFilters.h"

KVLWeightingProcessor::~KVLWeightingProcessor() { DestroyFilters(); }

void KVLWeightingProcessor::DestroyFilters() {
    for (auto& list : mFilterLists) {
        for (IirFilter* f : list) DestroyIirFilter(f);
    }
    mFilterLists.clear();
}

bool KVLWeightingProcessor::IsSampleRateSupported(int32_t sampleRate) { return Weighting::IsRateSupported(sampleRate); }

bool KVLWeightingProcessor::BuildFilters(int32_t channels, int32_t sampleRate) {
    if (channels < 0) channels = 0;
    mSampleRate = sampleRate;
    mChannelCount = channels;
    DestroyFilters();
    // Replaces every list with the given channel count of nulls. Only the kA to kC lists are then
    // filled.
    mFilterLists.assign(4, std::vector<IirFilter*>(static_cast<size_t>(channels), nullptr));
    mRateSupported = Weighting::IsRateSupported(sampleRate);
    for (int32_t type = Weighting::kA; type <= Weighting::kC; ++type) {
        const IirCoefficients* table = Weighting::Table(type, sampleRate);
        // An unsupported rate falls back to the pass-through table, so each channel still gets a
        // filter.
        if (table == nullptr) table = &Weighting::PassThrough();
        for (int32_t c = 0; c < channels; ++c) {
            mFilterLists[type][c] = CreateIirFilter(table->b, table->a, table->order);
        }
    }
    return mRateSupported;
}

void KVLWeightingProcessor::SetWeightingType(int32_t type) {
    if (type < Weighting::kNone || type > Weighting::kC) type = Weighting::kNone;
    // Returning here means re-setting the current type raises no clear request.
    if (mWeightingType.load(std::memory_order_acquire) == type) return;
    // The request names the type to clear and is raised before the type is
    // published, so the audio side clears exactly the type it is about to use.
    mResetType.store(type, std::memory_order_release);
    mWeightingType.store(type, std::memory_order_release);
}

void KVLWeightingProcessor::ClearHistories() {
    for (auto& list : mFilterLists) {
        for (IirFilter* f : list) ResetIirFilter(f, 0.0f);
    }
}

void KVLWeightingProcessor::Process(const float* const* inputs, float* const* outputs, int32_t frames) {
    const int32_t type = mWeightingType.load(std::memory_order_acquire);
    if (type == Weighting::kNone || mFilterLists.empty() || inputs == nullptr || outputs == nullptr) return;
    auto& list = mFilterLists[type];
    int32_t resetType = mResetType.load(std::memory_order_acquire);
    // The exchange claims the request only if it still names this type. If a newer type was
    // requested since the load, the request stays for that type's next block.
    if (resetType == type && mResetType.compare_exchange_strong(resetType, kNoReset, std::memory_order_acq_rel)) {
        for (IirFilter* f : list) ResetIirFilter(f, 0.0f);
    }
    for (int32_t c = 0; c < mChannelCount; ++c) {
        // A channel with a missing buffer or filter is skipped, and its output stays unfiltered.
        if (inputs[c] == nullptr || outputs[c] == nullptr || list[c] == nullptr) continue;
        ProcessIirFilter(list[c], inputs[c], outputs[c], frames);
    }
}
