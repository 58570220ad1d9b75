#pragma once
// The lock between the audio thread and the host or GUI threads that rebuild what
// the audio thread uses (buffers, tables, filters).
//
// The audio thread only tries (Try): when no other thread holds the lock that
// costs two plain stores and two loads, no locked instruction, so a short host
// block does not pay for a full fence; when it is held the audio thread skips its
// work for that block and never waits. Other threads wait (Hold) by yielding
// until the audio thread is out (for the audio thread at most the rest of one
// block). Not recursive: a thread holding it must not take it again (a second Try
// on the audio thread fails). One audio thread tries at a time (a host's calls
// for one instance do not overlap). What a holder wrote is seen by the next
// holder (release on leaving, acquire on entering).
//
// How: each side raises its own flag and then looks at the other's (Dekker's
// scheme); a side that sees the other's flag keeps out. A store followed by a load
// needs a full barrier between them on both sides, else both could miss each
// other. The audio side's barrier is made free by AsymmetricBarrier: the rare
// holder pays for both with one system call. Where that is not offered, both
// sides use sequentially consistent operations (one locked instruction per try).

#include "framework/audio/AsymmetricBarrier.h"

#include <atomic>
#include <thread>

class AudioTryLock {
public:
    // asymmetric: use the asymmetric barrier where the system offers it (false:
    // the full fences on both sides, which tests choose to cover that path).
    explicit AudioTryLock(bool asymmetric = true) : mAsymmetric(asymmetric && AsymmetricBarrier::IsAvailable()) {}
    AudioTryLock(const AudioTryLock&) = delete;
    AudioTryLock& operator=(const AudioTryLock&) = delete;

    // Audio thread: holds the lock while it lives when no other thread held it.
    class Try {
    public:
        explicit Try(AudioTryLock& lock) : mLock(lock), mHeld(lock.AudioEnter()) {}
        ~Try() {
            if (mHeld) mLock.AudioLeave();
        }
        Try(const Try&) = delete;
        Try& operator=(const Try&) = delete;
        // False: another thread is rebuilding; do not touch what the lock guards.
        bool IsHeld() const { return mHeld; }

    private:
        AudioTryLock& mLock;
        const bool mHeld;
    };

    // Host or GUI thread: waits until it holds the lock, which it releases on leaving
    // its scope (an exception too).
    class Hold {
    public:
        explicit Hold(AudioTryLock& lock) : mLock(lock) { mLock.HostEnter(); }
        ~Hold() { mLock.HostLeave(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        AudioTryLock& mLock;
    };

private:
    bool AudioEnter() {
        if (mAudioInside.load(std::memory_order_relaxed)) return false;  // this thread's Try holds it
        if (mAsymmetric) {
            mAudioInside.store(true, std::memory_order_relaxed);
            AsymmetricBarrier::Light();
        } else {
            mAudioInside.store(true, std::memory_order_seq_cst);
        }
        if (!mHostInside.load(std::memory_order_seq_cst)) return true;
        mAudioInside.store(false, std::memory_order_release);
        return false;
    }
    void AudioLeave() { mAudioInside.store(false, std::memory_order_release); }

    void HostEnter() {
        while (mHostTaken.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
        mHostInside.store(true, std::memory_order_seq_cst);
        if (mAsymmetric) AsymmetricBarrier::Heavy();
        while (mAudioInside.load(std::memory_order_seq_cst)) std::this_thread::yield();
    }
    void HostLeave() {
        mHostInside.store(false, std::memory_order_release);
        mHostTaken.store(false, std::memory_order_release);
    }

    const bool mAsymmetric;                 // decided once per process
    std::atomic<bool> mAudioInside{false};  // the audio thread is in (or about to be)
    std::atomic<bool> mHostInside{false};   // a host thread is in (or waits for the audio thread)
    std::atomic<bool> mHostTaken{false};    // host threads among themselves, one at a time
};
