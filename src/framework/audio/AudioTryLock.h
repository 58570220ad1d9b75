#pragma once
// The lock between the audio thread and the host or GUI threads that rebuild what
// the audio thread uses (buffers, tables, filters).
//
// The audio thread only tries (Try): when the lock is free that costs one atomic
// exchange and the release one store, so a short host block does not pay for a
// full mutex; when it is taken the audio thread skips its work for that block and
// never waits. Other threads wait (Hold) by yielding until the holder is done (for
// the audio thread at most the rest of one block). Not recursive: a thread holding
// it must not take it again. Taking it acquires, releasing it releases, so what
// the holder wrote is seen by the next holder.

#include <atomic>
#include <thread>

class AudioTryLock {
public:
    AudioTryLock() = default;
    AudioTryLock(const AudioTryLock&) = delete;
    AudioTryLock& operator=(const AudioTryLock&) = delete;

    // Audio thread: holds the lock while it lives when it was free.
    class Try {
    public:
        explicit Try(AudioTryLock& lock) : mLock(lock), mHeld(lock.TryLock()) {}
        ~Try() {
            if (mHeld) mLock.Unlock();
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
        explicit Hold(AudioTryLock& lock) : mLock(lock) {
            while (!mLock.TryLock()) std::this_thread::yield();
        }
        ~Hold() { mLock.Unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        AudioTryLock& mLock;
    };

private:
    bool TryLock() {
        return !mTaken.load(std::memory_order_relaxed) && !mTaken.exchange(true, std::memory_order_acquire);
    }
    void Unlock() { mTaken.store(false, std::memory_order_release); }

    std::atomic<bool> mTaken{false};
};
