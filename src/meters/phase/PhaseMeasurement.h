#pragma once
// The measuring half of the phase service: the correlation of left and right
// over back-to-back 50 ms windows (latest value, smoothed minimum, level-gated
// smoothed average), and the capture of the signal into a pool of scope
// blocks that the GUI takes over without a lock.
//
// Scope blocks: the pool is allocated once, at construction, and lives as
// long as this object, so a block pointer the GUI holds never dangles. Each
// block is handed over through its HandOffFlags: the audio side writes only
// free blocks, the GUI reads only full ones and releases them. Prepare and
// Reset never touch full blocks (they belong to the reader); they mark the
// blocks captured so far as stale, and GetFullBlocks releases stale blocks
// instead of listing them.
//
// Threads: Prepare, Reset and Process on the audio side (no allocation);
// GetFullBlocks, the correlation getters and resets on the GUI thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/audio/HandOffFlags.h"
#include "meters/kernels/CorrelationKernel.h"

class PhaseMeasurement {
public:
    static constexpr int32_t kScopeBlockSize = 2048;
    static constexpr int32_t kPoolSize = 5;

    struct ScopeBlock {
        explicit ScopeBlock(HandOffFlags& handOff) : flags(handOff) {}
        HandOffFlags& flags;    // this block's entry in the pool's table of flags
        uint32_t sequence = 0;  // capture order
        std::vector<float> left = std::vector<float>(kScopeBlockSize, 0.0f);
        std::vector<float> right = std::vector<float>(kScopeBlockSize, 0.0f);
        float peak = 0.0f;  // largest magnitude of either channel in the block
        int32_t fill = 0;
    };

    PhaseMeasurement();
    PhaseMeasurement(const PhaseMeasurement&) = delete;
    PhaseMeasurement& operator=(const PhaseMeasurement&) = delete;

    // Window length = trunc(rate x 0.05); stores the coefficients; clears the
    // free blocks and marks the captured ones stale. Correlation values,
    // sums and the window fill are kept.
    void Prepare(float sampleRate, float minimumCoefficient, float averageCoefficient);
    // Marks captured blocks stale, clears the block in progress and sets the
    // latest correlation to 1. The minimum and the average stay.
    void Reset();
    // One stereo block; captures into scope blocks while scopeEnabled.
    void Process(const float* left, const float* right, int32_t frames, bool scopeEnabled);

    float GetCorrelation() const { return mCorrelation.load(std::memory_order_relaxed); }
    float GetMinCorrelation() const { return mMinimum.load(std::memory_order_relaxed); }
    float GetAverageCorrelation() const { return mAverage.load(std::memory_order_relaxed); }
    // GUI: set to 1 now; the audio side restarts from 1 at its next block.
    void ResetMinCorrelation();
    void ResetAverageCorrelation();

    int32_t GetWindowLength() const { return mWindowLength; }

    // GUI: the full blocks, oldest capture first; true when there is any. The
    // caller releases each block it has consumed (flags.Release()).
    bool GetFullBlocks(std::vector<ScopeBlock*>& list);

private:
    // A block that may complete a correlation window or meets a reset request.
    void ProcessWindows(const float* left, const float* right, int32_t frames, bool scopeEnabled);
    void Capture(const float* left, const float* right, int32_t frames);
    // Capture of a block that fills the block in progress or finds none.
    void CaptureAcrossBlocks(const float* left, const float* right, int32_t frames);
    ScopeBlock* TakeFreeBlock();

    // What the audio side touches on every host block sits together, in two
    // cache lines: the correlation's working state, then the blocks' hand-off
    // flags side by side (while no reader takes the blocks the audio side
    // looks through all of them on every block) with the readings for the GUI.
    alignas(64) CorrelationSums mSums;
    CorrelationReadings mReadings;  // audio side's working copy
    ScopeBlock* mCurrent = nullptr;
    int32_t mWindowLength = 1;
    float mMinimumCoefficient = 0.0f;
    float mAverageCoefficient = 0.0f;
    alignas(64) std::array<HandOffFlags, kPoolSize> mFlags;
    std::atomic<float> mCorrelation{1.0f};
    std::atomic<float> mMinimum{1.0f};
    std::atomic<float> mAverage{1.0f};
    // GUI reset requests, one bit each: every host block looks at both with one load.
    static constexpr uint32_t kResetMinimum = 1;
    static constexpr uint32_t kResetAverage = 2;
    std::atomic<uint32_t> mResetRequests{0};

    std::array<ScopeBlock, kPoolSize> mPool;
    uint32_t mBlockCounter = 0;
    std::atomic<uint32_t> mStaleBelow{0};  // blocks with a smaller sequence are stale
};
