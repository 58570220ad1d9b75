#pragma once
// EntryFailureLog: a host entry point that must not let a failure reach the host still says
// that it failed: one line on stderr naming the entry, the first time that entry fails.
//
// The audio thread does no I/O: its entries only flag the failure (NoteFromAudio), and the
// next call of TellAudioFailure, from a thread that may write, prints it. Entry names are
// string literals; at most kMaxEntries distinct names are told, later ones are dropped.

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

class EntryFailureLog {
public:
    static constexpr int kMaxEntries = 16;

    // A failure in an entry that may write: told now, unless that entry was told before.
    void Note(const char* entry) noexcept {
        if (MarkTold(entry)) {
            std::fprintf(stderr, "Host entry '%s' failed; the host was given the usual answer.\n", entry);
        }
    }

    // A failure on the audio thread: only remembered (the first one), never written here.
    void NoteFromAudio(const char* entry) noexcept {
        const char* none = nullptr;
        mAudioFailure.compare_exchange_strong(none, entry, std::memory_order_release, std::memory_order_relaxed);
    }

    // Tells an audio-thread failure remembered since the last call. Not for the audio thread.
    void TellAudioFailure() noexcept {
        const char* entry = mAudioFailure.exchange(nullptr, std::memory_order_acquire);
        if (entry != nullptr) {
            Note(entry);
        }
    }

private:
    // True the first time entry is marked.
    bool MarkTold(const char* entry) noexcept {
        for (std::atomic<const char*>& slot : mTold) {
            const char* seen = slot.load(std::memory_order_acquire);
            while (seen == nullptr) {
                if (slot.compare_exchange_weak(seen, entry, std::memory_order_acq_rel)) {
                    return true;
                }
            }
            if (std::strcmp(seen, entry) == 0) {
                return false;
            }
        }
        return false;
    }

    std::array<std::atomic<const char*>, kMaxEntries> mTold{};
    std::atomic<const char*> mAudioFailure{nullptr};
};
