#pragma once
// The state loads a host asks for on its own threads (program changes and chunks) that
// could not be applied at once because the editor was working with the state: they wait
// here, in the order the host asked for them, until the editor's next idle or its close
// applies them under the effect lock (VSTPlugin::ApplyPendingLoads).
//
// A program change directly after another pending program change replaces it (only the
// last one counts); a chunk directly after a pending chunk of the same kind (bank or
// preset) replaces it, since it replaces all that the earlier one set.
//
// Threads: any host thread and the GUI thread; an internal mutex guards the list. Never
// used on the audio thread (Add allocates).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VstAdapter {

struct HostStateLoad {
    enum class Kind { kProgram, kChunk } kind = Kind::kProgram;
    int32_t program = -1;
    std::vector<char> bytes;
    bool isPreset = false;
};

class HostStateLoads {
public:
    void AddProgram(int32_t program);
    void AddChunk(const void* data, int32_t size, bool isPreset);
    // Every pending load, oldest first; the list is empty afterwards.
    std::vector<HostStateLoad> TakeAll();
    bool IsEmpty() const { return mCount.load(std::memory_order_acquire) == 0; }
    // The last pending program change, or -1.
    int32_t GetLastProgram() const;

private:
    mutable std::mutex mMutex;
    std::vector<HostStateLoad> mLoads;
    std::atomic<std::size_t> mCount{0};
};

}  // namespace VstAdapter
