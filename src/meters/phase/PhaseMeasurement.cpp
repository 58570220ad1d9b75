#include "meters/phase/PhaseMeasurement.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// The pool, each block bound to its entry in the table of flags.
template <size_t... I>
std::array<PhaseMeasurement::ScopeBlock, sizeof...(I)> MakePool(std::array<HandOffFlags, sizeof...(I)>& flags,
                                                                std::index_sequence<I...>) {
    return {PhaseMeasurement::ScopeBlock(flags[I])...};
}

// Bit i set: block i is free. Written out for every block (no loop to run).
template <size_t... I>
uint32_t FreeMask(const std::array<HandOffFlags, sizeof...(I)>& flags, std::index_sequence<I...>) {
    return ((static_cast<uint32_t>(flags[I].IsFree()) << I) | ...);
}

// Whether any block is free, flag by flag until one is.
template <size_t... I>
bool AnyFree(const std::array<HandOffFlags, sizeof...(I)>& flags, std::index_sequence<I...>) {
    return (flags[I].IsFree() || ...);
}

}  // namespace

PhaseMeasurement::PhaseMeasurement() : mPool(MakePool(mFlags, std::make_index_sequence<kPoolSize>())) {}

void PhaseMeasurement::Prepare(float sampleRate, float minimumCoefficient, float averageCoefficient) {
    mWindowLength = std::max<int32_t>(1, static_cast<int32_t>(sampleRate * 0.05f));
    mMinimumCoefficient = minimumCoefficient;
    mAverageCoefficient = averageCoefficient;
    for (auto& block : mPool) {
        if (!block.flags.IsFree()) continue;  // the reader's until released
        std::fill(block.left.begin(), block.left.end(), 0.0f);
        std::fill(block.right.begin(), block.right.end(), 0.0f);
        block.sequence = 0;
        block.peak = 0.0f;
        block.fill = 0;
    }
    mCurrent = nullptr;
    mStaleBelow.store(mBlockCounter, std::memory_order_release);
}

void PhaseMeasurement::Reset() {
    if (mCurrent != nullptr) mCurrent->fill = 0;
    mCurrent = nullptr;
    mStaleBelow.store(mBlockCounter, std::memory_order_release);
    mReadings.correlation = 1.0f;
    mCorrelation.store(1.0f, std::memory_order_relaxed);
}

void PhaseMeasurement::ResetMinCorrelation() {
    mMinimum.store(1.0f, std::memory_order_relaxed);
    mResetRequests.fetch_or(kResetMinimum, std::memory_order_release);
}

void PhaseMeasurement::ResetAverageCorrelation() {
    mAverage.store(1.0f, std::memory_order_relaxed);
    mResetRequests.fetch_or(kResetAverage, std::memory_order_release);
}

PhaseMeasurement::ScopeBlock* PhaseMeasurement::TakeFreeBlock() {
    // Every flag is read, with no branch per block: while no reader takes the
    // blocks (no scope shown) they all stay full, and this runs on every host
    // block. The first free block in pool order is taken.
    const uint32_t free = FreeMask(mFlags, std::make_index_sequence<kPoolSize>());
    if (free == 0) return nullptr;
    return &mPool[std::countr_zero(free)];
}

void PhaseMeasurement::Capture(const float* left, const float* right, int32_t frames) {
    ScopeBlock* block = mCurrent;
    if (block == nullptr) {
        // While no reader takes the blocks (no scope shown) they all stay
        // full, and every host block ends here: a glance at the flags.
        if (!AnyFree(mFlags, std::make_index_sequence<kPoolSize>())) return;
    } else if (block->fill + frames < kScopeBlockSize) {
        // Most host blocks fit in the block in progress without filling it:
        // one copy, no hand-off.
        block->peak = correlationkernel::CopyScopePairs(left, right, frames, block->left.data() + block->fill,
                                                        block->right.data() + block->fill, block->peak);
        block->fill += frames;
        return;
    }
    CaptureAcrossBlocks(left, right, frames);
}

void PhaseMeasurement::CaptureAcrossBlocks(const float* left, const float* right, int32_t frames) {
    int32_t done = 0;
    while (done < frames) {
        if (mCurrent == nullptr) {
            mCurrent = TakeFreeBlock();
            if (mCurrent == nullptr) return;  // all full: the rest of this block is dropped
            mCurrent->sequence = mBlockCounter++;
            mCurrent->peak = 0.0f;
            mCurrent->fill = 0;
        }
        done += CaptureScopePairs(left + done, right + done, frames - done, mCurrent->left.data(),
                                  mCurrent->right.data(), kScopeBlockSize, mCurrent->fill, mCurrent->peak);
        if (mCurrent->fill >= kScopeBlockSize) {
            mCurrent->fill = 0;
            mCurrent->flags.MarkFull();
            mCurrent = nullptr;
        }
    }
}

void PhaseMeasurement::Process(const float* left, const float* right, int32_t frames, bool scopeEnabled) {
    if (left == nullptr || right == nullptr || frames <= 0) return;
    // The correlation first: its sums run one addition per pair after another
    // and across host blocks, and are the longest chain of a host call; started
    // early, the rest of the call runs beside it.
    //
    // Most host blocks complete no correlation window and meet no reset
    // request: only the sums move and the readings stay as they are. Any other
    // block republishes the readings (also one that a reset met while the
    // readings of the block before were being published over the GUI's reset
    // value).
    if (mResetRequests.load(std::memory_order_relaxed) != 0 ||
        !AccumulateInsideWindow(left, right, frames, mWindowLength, mSums)) {
        ProcessWindows(left, right, frames, scopeEnabled);
        return;
    }
    if (scopeEnabled) Capture(left, right, frames);
}

void PhaseMeasurement::ProcessWindows(const float* left, const float* right, int32_t frames, bool scopeEnabled) {
    // A plain load of the requests first: a request is rare, and the exchange
    // is a locked instruction.
    if (mResetRequests.load(std::memory_order_relaxed) != 0) {
        const uint32_t requests = mResetRequests.exchange(0, std::memory_order_acq_rel);
        if ((requests & kResetMinimum) != 0) mReadings.minimum = 1.0f;
        if ((requests & kResetAverage) != 0) mReadings.average = 1.0f;
    }
    ProcessCorrelation(left, right, frames, mWindowLength, mMinimumCoefficient, mAverageCoefficient, mSums, mReadings);
    mCorrelation.store(mReadings.correlation, std::memory_order_relaxed);
    mMinimum.store(mReadings.minimum, std::memory_order_relaxed);
    mAverage.store(mReadings.average, std::memory_order_relaxed);
    if (scopeEnabled) Capture(left, right, frames);
}

bool PhaseMeasurement::GetFullBlocks(std::vector<ScopeBlock*>& list) {
    list.clear();
    const uint32_t staleBelow = mStaleBelow.load(std::memory_order_acquire);
    for (auto& block : mPool) {
        if (!block.flags.IsFull()) continue;
        if (block.sequence < staleBelow) {
            block.flags.Release();
            continue;
        }
        list.push_back(&block);
    }
    std::sort(list.begin(), list.end(),
              [](const ScopeBlock* a, const ScopeBlock* b) { return a->sequence < b->sequence; });
    return !list.empty();
}
