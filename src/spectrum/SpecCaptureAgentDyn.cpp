/*
 * Hands spectra from the audio thread to the GUI through a fixed pool of slots. Capture fills a
 * free slot with channel 0 on pass 0 and channel 1 on pass 1, stamps it with a rising sequence
 * number and publishes that number in mCompletedSequence once the slot is full. Collect returns
 * the full slots up to that mark in sequence order, freeing rather than returning those older than
 * mFirstKeptSequence, and Release gives a slot back. Capture and Collect act only in slot mode.
 */
#include "spectrum/SpecCaptureAgentDyn.h"

#include <algorithm>
#include <cstring>

SpecCaptureAgentDyn::CaptureSlot::CaptureSlot(int32_t capacity, int32_t channels)
    : mChannel0(static_cast<size_t>(capacity), 0.0f),
      mChannel1(channels == 2 ? static_cast<size_t>(capacity) : 0u, 0.0f) {}

// Returns null for channel 1 when the slot has no second channel, and for any other index.
const float* SpecCaptureAgentDyn::CaptureSlot::GetChannel(int32_t channel) const {
    if (channel == 0) return mChannel0.data();
    if (channel == 1 && !mChannel1.empty()) return mChannel1.data();
    return nullptr;
}

bool SpecCaptureAgentDyn::CaptureSlot::HasChannel(int32_t channel) const {
    return channel == 0 || (channel == 1 && !mChannel1.empty());
}

// A negative count becomes 0, which leaves Capture never finding a free slot.
SpecCaptureAgentDyn::SpecCaptureAgentDyn(int32_t slotCount) : mSlotCount(std::max(0, slotCount)) {}

SpecCaptureAgentDyn::~SpecCaptureAgentDyn() = default;

void SpecCaptureAgentDyn::Configure(int32_t blockSize, int32_t frameCapacity, int32_t channelCount) {
    mBlockSize = blockSize;
    mFrameCapacity = std::max(0, frameCapacity);
    // Any count other than 2 is taken as mono: 0 or 6 both become 1.
    mChannelCount = channelCount == 2 ? 2 : 1;
    if (GetMode() == kSlotMode) AllocateSlots();
}

void SpecCaptureAgentDyn::SetMode(int32_t mode) {
    mMode.store(mode == kSlotMode ? kSlotMode : kPassive, std::memory_order_relaxed);
    Configure(mBlockSize, mFrameCapacity, mChannelCount);
}

void SpecCaptureAgentDyn::AllocateSlots() {
    // Unchanged capacity keeps the existing slots, so toggling the mode does not reallocate; any
    // change drops every slot and the one being written.
    if (mSlotLength == mFrameCapacity && !mSlots.empty()) return;
    mCurrentSlot = nullptr;
    mSlots.clear();
    mSlots.reserve(static_cast<size_t>(mSlotCount));
    for (int32_t i = 0; i < mSlotCount; ++i) {
        // Every slot has room for two channels: the service always configures
        // two, and a later channel-count change does not remake the slots.
        mSlots.push_back(std::make_unique<CaptureSlot>(mFrameCapacity, 2));
    }
    mSlotLength = mFrameCapacity;
}

void SpecCaptureAgentDyn::Enable(bool enable) {
    if (enable == IsEnabled()) return;
    // Enabling frees every slot so capture resumes with the whole pool.
    if (enable && GetMode() == kSlotMode) {
        for (auto& slot : mSlots) slot->mFlags.Release();
    }
    mEnabled.store(enable, std::memory_order_release);
}

void SpecCaptureAgentDyn::DiscardCaptured() {
    // The writer is held off, so its sequence counter stands still here.
    mFirstKeptSequence.store(mNextSequence, std::memory_order_release);
}

void SpecCaptureAgentDyn::Capture(int32_t pass, int32_t count, const float* data, bool notTransformed) {
    // Oversized or negative counts are dropped before a slot is taken, so the copies below stay
    // within capacity.
    if (count > mFrameCapacity || count < 0) return;
    // With one channel, pass 0 completes the slot.
    const bool lastPass = pass == 1 || mChannelCount == 1;
    if (GetMode() != kSlotMode) return;
    if (pass == 0) {
        mCurrentSlot = nullptr;
        for (auto& slot : mSlots) {
            if (slot->IsFree()) {
                mCurrentSlot = slot.get();
                break;
            }
        }
        if (!mCurrentSlot) return;  // the GUI has not read the last frames: drop this one
        CaptureSlot& s = *mCurrentSlot;
        s.mCount = count;
        s.mSequence = mNextSequence++;
        // Untransformed frames are zero-filled and data is ignored.
        if (notTransformed) {
            std::fill_n(s.mChannel0.begin(), count, 0.0f);
        } else {
            std::memcpy(s.mChannel0.data(), data, sizeof(float) * static_cast<size_t>(count));
        }
        if (lastPass) {
            s.mFlags.MarkFull();
            mCompletedSequence.store(s.mSequence, std::memory_order_release);
            mCurrentSlot = nullptr;
        }
        return;
    }
    // A pass 1 whose pass 0 found no slot is ignored.
    if (!mCurrentSlot) return;
    CaptureSlot& s = *mCurrentSlot;
    // At most pass 0's count is copied: counts 512 then 600 copy 512.
    std::memcpy(s.mChannel1.data(), data, sizeof(float) * static_cast<size_t>(std::min(count, s.mCount)));
    s.mFlags.MarkFull();
    mCompletedSequence.store(s.mSequence, std::memory_order_release);
    mCurrentSlot = nullptr;
}

bool SpecCaptureAgentDyn::Collect(std::vector<CaptureSlot*>& out) {
    out.clear();
    if (GetMode() != kSlotMode) return false;
    const uint64_t mark = mCompletedSequence.load(std::memory_order_acquire);
    const uint64_t firstKept = mFirstKeptSequence.load(std::memory_order_acquire);
    for (auto& slot : mSlots) {
        // A full slot past the published mark is skipped until the mark reaches it.
        if (!slot->IsFull() || slot->GetSequence() > mark) continue;
        if (slot->GetSequence() < firstKept) {
            slot->mFlags.Release();
        } else {
            out.push_back(slot.get());
        }
    }
    // Oldest frames come first.
    std::sort(out.begin(), out.end(),
              [](const CaptureSlot* x, const CaptureSlot* y) { return x->GetSequence() < y->GetSequence(); });
    return !out.empty();
}

void SpecCaptureAgentDyn::Release(CaptureSlot* slot) {
    if (slot) slot->mFlags.Release();
}
