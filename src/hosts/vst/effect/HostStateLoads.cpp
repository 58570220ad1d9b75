/*
 * Keeps the pending host loads in one vector behind a mutex, with an atomic copy of its size so
 * IsEmpty never waits for the mutex. Each add first tries to merge into the newest entry, and
 * TakeAll hands the whole list over by a swap, leaving it empty.
 */
#include "hosts/vst/effect/HostStateLoads.h"

namespace VstAdapter {

void HostStateLoads::AddProgram(int32_t program) {
    std::lock_guard<std::mutex> lock(mMutex);
    // A merge leaves the size unchanged, so the count is only stored after a push.
    if (!mLoads.empty() && mLoads.back().kind == HostStateLoad::Kind::kProgram) {
        mLoads.back().program = program;
        return;
    }
    HostStateLoad load;
    load.kind = HostStateLoad::Kind::kProgram;
    load.program = program;
    mLoads.push_back(std::move(load));
    mCount.store(mLoads.size(), std::memory_order_release);
}

void HostStateLoads::AddChunk(const void* data, int32_t size, bool isPreset) {
    // The bytes are copied before the mutex is taken, keeping the allocation outside the lock; a
    // null pointer or a size of 0 or less gives a chunk with no bytes.
    HostStateLoad load;
    load.kind = HostStateLoad::Kind::kChunk;
    load.isPreset = isPreset;
    if (data != nullptr && size > 0) {
        const char* bytes = static_cast<const char*>(data);
        load.bytes.assign(bytes, bytes + size);
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // A bank chunk after a pending preset chunk, or the reverse, is queued as a new entry and both
    // run in order.
    if (!mLoads.empty() && mLoads.back().kind == HostStateLoad::Kind::kChunk && mLoads.back().isPreset == isPreset) {
        mLoads.back() = std::move(load);
        return;
    }
    mLoads.push_back(std::move(load));
    mCount.store(mLoads.size(), std::memory_order_release);
}

std::vector<HostStateLoad> HostStateLoads::TakeAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<HostStateLoad> taken;
    taken.swap(mLoads);
    mCount.store(0, std::memory_order_release);
    return taken;
}

int32_t HostStateLoads::GetLastProgram() const {
    std::lock_guard<std::mutex> lock(mMutex);
    // Searched from the newest end; for example program 3, a chunk, then program 5 answers 5.
    for (auto it = mLoads.rbegin(); it != mLoads.rend(); ++it) {
        if (it->kind == HostStateLoad::Kind::kProgram) {
            return it->program;
        }
    }
    return -1;
}

}  // namespace VstAdapter
