#pragma once
// The all-zero second channel that one-input configurations hand the services.
//
// The host thread prepares it (on every sample-rate or block-size change) while
// the audio thread may be reading it. A buffer, once handed out, is therefore
// never freed or written while the owner lives: growing publishes a new, larger
// zero buffer through one atomic pointer and keeps the old one. Buffers grow at
// least twofold, so the kept ones add up to less than the current one.
//
// Threads: Prepare on the host's configuration thread; Get on the audio thread
// (lock-free, allocation-free).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ScratchChannel {
public:
    struct View {
        const float* data = nullptr;
        int32_t frames = 0;
    };

    ScratchChannel() = default;
    ScratchChannel(const ScratchChannel&) = delete;
    ScratchChannel& operator=(const ScratchChannel&) = delete;

    // Makes at least frames zero samples available (frames below 1 count as 1).
    void Prepare(int32_t frames);
    // The current zero buffer and its length (empty before the first Prepare).
    View Get() const {
        const Buffer* buffer = mCurrent.load(std::memory_order_acquire);
        return buffer != nullptr ? View{buffer->samples.get(), buffer->frames} : View{};
    }

private:
    struct Buffer {
        std::unique_ptr<float[]> samples;
        int32_t frames = 0;
    };
    std::vector<std::unique_ptr<Buffer>> mBuffers;
    std::atomic<const Buffer*> mCurrent{nullptr};
};
