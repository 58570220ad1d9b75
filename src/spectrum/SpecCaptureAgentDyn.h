#pragma once
// Hands the spectra that the FFT spectrum service computes on the audio thread
// to the plot on the GUI thread, without a lock, through a fixed table of
// capture slots.
//
// Threads and ownership:
// - One writer (the audio thread, inside the spectrum service's locked Process):
//   Capture. One reader (the GUI thread): Collect, Release, Enable.
// - Configure, SetMode, AllocateSlots and DiscardCaptured run only while Capture
//   cannot run: under the lock of the analyser that captures (its Prepare,
//   Reconfigure and SetCaptureMode), or before any audio runs. Disabling the
//   agent is no such guard: a Capture that has begun goes on.
// - Each slot carries two flags {a, b}: a != b free (the writer may fill it),
//   a == b full (the reader may read it). The writer flips b after all data is
//   written (release), the reader flips a after reading (release); each side
//   loads the other's flag with acquire.
// - Every full slot carries the sequence number of its capture, and Collect
//   lists full slots in capture order, oldest first: the writer fills whichever
//   slot is free, so table order is not time order. The writer also publishes
//   the sequence of the last completed frame; Collect lists only frames up to
//   that mark, read before its scan, so a frame that completes while the scan
//   runs waits for the next Collect instead of overtaking an older one.
// - The agent owns its slots; pointers handed out by Collect stay valid until
//   the agent is destroyed (slots are made on the first switch to slot mode and
//   remade only when the capacity changes, which the analyser never asks for:
//   it always configures its largest frame).
#include "framework/audio/HandOffFlags.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SpecCaptureAgentDyn {
public:
    enum Mode : int32_t { kPassive = 0, kSlotMode = 1 };

    class CaptureSlot {
    public:
        CaptureSlot(int32_t capacity, int32_t channels);
        CaptureSlot(const CaptureSlot&) = delete;
        CaptureSlot& operator=(const CaptureSlot&) = delete;

        // Reader side, valid while the slot is full.
        int32_t GetCount() const { return mCount; }
        uint64_t GetSequence() const { return mSequence; }
        const float* GetChannel(int32_t channel) const;
        bool HasChannel(int32_t channel) const;
        bool IsFull() const { return mFlags.IsFull(); }
        bool IsFree() const { return mFlags.IsFree(); }
        const HandOffFlags& GetFlags() const { return mFlags; }

    private:
        friend class SpecCaptureAgentDyn;
        HandOffFlags mFlags;  // a new slot is free
        std::vector<float> mChannel0;
        std::vector<float> mChannel1;
        int32_t mCount = 0;
        uint64_t mSequence = 0;
    };

    explicit SpecCaptureAgentDyn(int32_t slotCount);
    virtual ~SpecCaptureAgentDyn();
    SpecCaptureAgentDyn(const SpecCaptureAgentDyn&) = delete;
    SpecCaptureAgentDyn& operator=(const SpecCaptureAgentDyn&) = delete;

    void Configure(int32_t blockSize, int32_t frameCapacity, int32_t channelCount);
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mMode.load(std::memory_order_relaxed); }
    void AllocateSlots();

    // Reader side. Enabling in slot mode first releases every full slot.
    void Enable(bool enable);
    // Runs only while Capture cannot run, on any thread: every frame captured
    // so far is dropped. The slots stay as they are (the reader may be reading
    // some); the reader releases the dropped ones unread at its next Collect.
    void DiscardCaptured();
    bool IsEnabled() const { return mEnabled.load(std::memory_order_acquire); }

    // Writer side (audio thread): pass 0 or 1 of one frame of `count` floats.
    // notTransformed: pass 0 is captured as zeros, without reading data.
    void Capture(int32_t pass, int32_t count, const float* data, bool notTransformed);

    // Reader side: clears `out`, then lists the full slots oldest first, after
    // releasing those that DiscardCaptured dropped. False outside slot mode or
    // when no slot is full.
    bool Collect(std::vector<CaptureSlot*>& out);
    // Reader side: gives a collected slot back to the writer.
    static void Release(CaptureSlot* slot);

    int32_t GetSlotCount() const { return mSlotCount; }
    int32_t GetFrameCapacity() const { return mFrameCapacity; }
    int32_t GetChannelCount() const { return mChannelCount; }

private:
    std::atomic<bool> mEnabled{false};
    std::atomic<int32_t> mMode{kPassive};
    int32_t mFrameCapacity = 0;
    int32_t mSlotLength = 0;
    int32_t mBlockSize = 0;
    int32_t mChannelCount = 1;
    int32_t mSlotCount = 0;
    std::vector<std::unique_ptr<CaptureSlot>> mSlots;
    CaptureSlot* mCurrentSlot = nullptr;          // writer only
    uint64_t mNextSequence = 1;                   // writer only
    std::atomic<uint64_t> mCompletedSequence{0};  // writer stores, reader loads
    std::atomic<uint64_t> mFirstKeptSequence{0};  // DiscardCaptured stores, reader loads
};
