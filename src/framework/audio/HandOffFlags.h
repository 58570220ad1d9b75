#pragma once
// Hands one buffer at a time from a single writer (the audio thread) to a
// single reader (the GUI thread) without a lock.
//
// Two flags {a, b}, each 0 or 1. a != b: the slot is free and belongs to the
// writer. a == b: the slot is full and belongs to the reader. Only the writer
// changes b (MarkFull), only the reader changes a (Release). The writer's
// release store of b publishes the buffer it has filled; the reader's release
// store of a hands the buffer back once it has finished reading it.
//
// Thread contract: one writer thread (usually the audio thread) calls IsFree
// and MarkFull and fills only free buffers; one reader thread (usually the
// GUI thread) calls IsFull and Release and reads only full buffers. Neither
// side blocks or allocates. The other tools of this hand-off toolkit are
// listed in SnapshotSlot.h.

#include <atomic>
#include <cstdint>

class HandOffFlags {
public:
    HandOffFlags() = default;
    HandOffFlags(const HandOffFlags&) = delete;
    HandOffFlags& operator=(const HandOffFlags&) = delete;

    // Writer side: the slot may be filled.
    bool IsFree() const { return mA.load(std::memory_order_acquire) != mB.load(std::memory_order_relaxed); }

    // Reader side: the slot holds data that may be read.
    bool IsFull() const { return mA.load(std::memory_order_relaxed) == mB.load(std::memory_order_acquire); }

    // Writer: a free slot turns full; a full slot stays as it is.
    void MarkFull() {
        const int32_t b = mB.load(std::memory_order_relaxed);
        if (mA.load(std::memory_order_acquire) != b) {
            mB.store(b ^ 1, std::memory_order_release);
        }
    }

    // Reader: a full slot turns free; a free slot stays as it is.
    void Release() {
        const int32_t a = mA.load(std::memory_order_relaxed);
        if (a == mB.load(std::memory_order_acquire)) {
            mA.store(a ^ 1, std::memory_order_release);
        }
    }

    // The raw pair, for tests and diagnostics.
    int32_t GetA() const { return mA.load(std::memory_order_acquire); }
    int32_t GetB() const { return mB.load(std::memory_order_acquire); }

    // Releases a slot (possibly none) when the scope ends, also on unwinding,
    // if it is still full then.
    class ReleaseGuard {
    public:
        explicit ReleaseGuard(HandOffFlags* flags) : mFlags(flags) {}
        ReleaseGuard(const ReleaseGuard&) = delete;
        ReleaseGuard& operator=(const ReleaseGuard&) = delete;
        ~ReleaseGuard() {
            if (mFlags != nullptr) mFlags->Release();
        }

    private:
        HandOffFlags* mFlags = nullptr;
    };

private:
    std::atomic<int32_t> mA{0};
    std::atomic<int32_t> mB{1};  // a new slot is free
};
