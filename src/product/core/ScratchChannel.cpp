/*
 * Grows the zero channel. A request that the current buffer already covers returns at once.
 * Otherwise a new zero-filled buffer, at least twice the old length, is allocated, kept and
 * published.
 */
#include "product/core/ScratchChannel.h"

#include <algorithm>

void ScratchChannel::Prepare(int32_t frames) {
    frames = std::max<int32_t>(1, frames);
    const Buffer* current = mCurrent.load(std::memory_order_relaxed);
    if (current != nullptr && current->frames >= frames) {
        return;  // still all zeros: nobody writes to it
    }
    if (current != nullptr) {
        // Example: with a 512-frame buffer, a request for 600 gives max(600, 1024) = 1024. The
        // 64-bit arithmetic keeps the doubling from overflowing int32, capping it at INT32_MAX.
        frames = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(frames, 2LL * current->frames)));
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->samples = std::make_unique<float[]>(static_cast<size_t>(frames));  // zero-filled
    buffer->frames = frames;
    // Reserving first means an allocation failure throws before the push, while mCurrent still
    // points at the old buffer.
    mBuffers.reserve(mBuffers.size() + 1);
    mBuffers.push_back(std::move(buffer));
    mCurrent.store(mBuffers.back().get(), std::memory_order_release);
}
