#pragma once
// Hands a small set of values that belong together (a snapshot, such as the
// peak and RMS of both channels) from one writer thread to one reader thread
// without a lock, so the reader always sees one whole snapshot.
//
// Part of the audio-to-GUI hand-off toolkit of this folder; pick by what
// crosses:
// - one independent word (a correlation, a counter, a loudest level): a plain
//   std::atomic, relaxed; RaiseTo (RaiseTo.h) for a value that only grows;
// - a level that meters show with peak hold: MeteringManager / MeterValue;
// - a set of values that must stay together: SnapshotSlot;
// - a buffer (a spectrum, a scope block): HandOffFlags on each buffer.
//
// Thread contract:
// - Writer (one thread at a time, usually the audio thread): Publish, IsRead.
//   Never blocks, never allocates.
// - Reader (one thread at a time, usually the GUI thread): Read,
//   GetPublishCount. Read retries while a publish is under way, which takes a
//   few dozen nanoseconds; the writer never waits for the reader.
// Every shared field is atomic: a sequence number, odd while a publish is
// under way, brackets the values (a sequence lock), so a copy that overlapped
// a publish is taken again.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

template <typename T, size_t N>
class SnapshotSlot {
public:
    using Values = std::array<T, N>;

    SnapshotSlot() {
        for (auto& v : mValues) v.store(T{}, std::memory_order_relaxed);
    }
    SnapshotSlot(const SnapshotSlot&) = delete;
    SnapshotSlot& operator=(const SnapshotSlot&) = delete;

    // Writer: makes values and stamp the current snapshot.
    void Publish(const Values& values, uint32_t stamp) {
        const uint32_t seq = mSequence.load(std::memory_order_relaxed);
        mSequence.store(seq + 1, std::memory_order_relaxed);
        // Release stores keep the odd sequence ahead of every value (no fence:
        // ThreadSanitizer does not follow fences).
        for (size_t i = 0; i < N; ++i) mValues[i].store(values[i], std::memory_order_release);
        mStamp.store(stamp, std::memory_order_release);
        mSequence.store(seq + 2, std::memory_order_release);
    }

    // Writer: whether the reader has read the current snapshot (true before
    // the first publish).
    bool IsRead() const {
        return mReadSequence.load(std::memory_order_acquire) == mSequence.load(std::memory_order_relaxed);
    }

    // Reader: copies the current snapshot into out, marks it read and returns
    // its stamp (0 before the first publish).
    uint32_t Read(Values& out) {
        for (;;) {
            const uint32_t before = mSequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0) {
                // Acquire loads keep the second look at the sequence behind
                // every value.
                for (size_t i = 0; i < N; ++i) out[i] = mValues[i].load(std::memory_order_acquire);
                const uint32_t stamp = mStamp.load(std::memory_order_acquire);
                if (mSequence.load(std::memory_order_relaxed) == before) {
                    mReadSequence.store(before, std::memory_order_release);
                    return stamp;
                }
            }
            std::this_thread::yield();
        }
    }

    // Any thread: how many snapshots were published.
    uint32_t GetPublishCount() const { return mSequence.load(std::memory_order_acquire) / 2; }

private:
    std::array<std::atomic<T>, N> mValues;
    std::atomic<uint32_t> mStamp{0};
    std::atomic<uint32_t> mSequence{0};      // twice the publish count; odd while publishing
    std::atomic<uint32_t> mReadSequence{0};  // the sequence the reader last read
};
