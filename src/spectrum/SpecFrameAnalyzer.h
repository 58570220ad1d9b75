#pragma once
// The audio side of the FFT spectrum: collects the input in a ring of 2N stereo
// frames (one run of 2N floats per channel) and, every hop of N/2 frames, windows the N oldest unread frames,
// transforms them and hands the spectra to the capture agent. The FFT spectrum
// service wraps it and feeds it from the configuration.
//
// Threads and locks:
// - Process runs on the audio thread. It only tries the lock; a taken lock
//   drops the block for the analysis. It never allocates or throws.
// - Reconfigure, Prepare and Reset run on the host or GUI thread. They build
//   what they need first and swap it in holding the lock (scoped, so a throw
//   releases it), so Process never sees half-resized buffers.
// - The analysis mode and the window type are single words (atomics) that the
//   GUI thread sets and the audio thread reads once per transform.
// - The capture agent is not owned; it must outlive the analyser.
#include "framework/audio/AudioBlock.h"
#include "framework/audio/AudioTryLock.h"
#include "spectrum/SpecCaptureAgentDyn.h"
#include "spectrum/kernels/SpecRingCopy.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Filters the inputs of one block before the analysis (the frequency weighting).
// Called on the audio thread under the analyser's lock, once per block.
class SpecInputFilter {
public:
    virtual ~SpecInputFilter() = default;
    // True when the filter changes the signal (a weighting is chosen).
    virtual bool IsActive() const = 0;
    // Filters channel c from in[c] into out[c] for every c with both given.
    virtual void Filter(const float* const in[2], float* const out[2], int32_t frames) = 0;
    // Rebuilds the filter for a channel count and sample rate. Host thread,
    // called by SpecFrameAnalyzer::Prepare under the analyser's lock, so the
    // audio thread never filters through a filter that is being rebuilt.
    virtual void Build(int32_t channels, int32_t sampleRate) {}
};

class SpecFrameAnalyzer {
public:
    enum AnalysisMode : int32_t { kChLeft = 0, kChRight = 1, kChBoth = 2, kChSum = 3 };
    static constexpr int32_t kFrameCapacity = 8192;

    explicit SpecFrameAnalyzer(SpecCaptureAgentDyn& agent);
    SpecFrameAnalyzer(const SpecFrameAnalyzer&) = delete;
    SpecFrameAnalyzer& operator=(const SpecFrameAnalyzer&) = delete;

    // Host or GUI thread. Stores the block size and channel count, sizes the
    // filter buffers, rebuilds the input filter (when given) for the channel
    // count and sample rate, all under the lock, then Reconfigure(fftSize), and
    // drops the frames captured so far (SpecCaptureAgentDyn::DiscardCaptured:
    // the reader lets them go). Throws like Reconfigure.
    void Prepare(int32_t blockSize, int32_t channelCount, int32_t fftSize, SpecInputFilter* filter = nullptr,
                 int32_t sampleRate = 0);

    // Host or GUI thread: new FFT size N (512 .. 8192 in use, any power of two
    // 16 .. 8192 accepted). A size the transform cannot table throws
    // AppFrame::BadParameter and leaves everything as it was.
    void Reconfigure(int32_t fftSize);

    // Host thread: zeroes the ring and its positions (under the lock).
    void Reset();

    // Host or GUI thread: the capture agent's mode (SpecCaptureAgentDyn::SetMode,
    // which may make the slots), set under the lock, so the agent is never
    // reconfigured while Process captures.
    void SetCaptureMode(int32_t mode);

    // Audio thread. The block's left channel must be given (a block without one
    // is dropped); its right may be null (treated as silence). mono: the right
    // channel is not analysed (written as silence). The block is at most the
    // prepared block size long (asserted: the plug-in core never hands a longer
    // one, so the filter buffers are never overrun).
    // Inline so that the common short block costs its caller no call.
    inline void Process(const AudioBlock& block, bool mono, SpecInputFilter* filter);

    // Any value outside 0..3 counts as 3 (sum).
    void SetAnalysisMode(int32_t mode);
    int32_t GetAnalysisMode() const { return mMode.load(std::memory_order_relaxed); }
    // Any value outside 0..3 counts as Hann.
    void SetWindowType(int32_t type);
    int32_t GetWindowType() const { return mWindowType.load(std::memory_order_relaxed); }

    int32_t GetFftSize() const { return mN; }  // GUI thread
    int32_t GetBlockSize() const { return mBlockSize; }

private:
    bool EndsInsideHop(int32_t frames) const;
    void AppendInsideHop(const float* left, const float* right, int32_t frames);
    void ProcessBlock(const float* left, const float* right, int32_t frames, SpecInputFilter* filter);
    void TakePiece(const float* left, const float* right, int32_t piece);
    int32_t HopPhase() const { return mWrite & (mHop - 1); }
    int32_t Unread() const { return (mWrite - mRead) & (2 * mN - 1); }
    void WindowAndTransform();
    void CopyIntoRing(const float* left, const float* right, int32_t count);
    void WindowRing(const float* channelRing, const float* w, float* out) const;
    void WindowRingSum(const float* ringLeft, const float* ringRight, const float* w, float* out) const;

    SpecCaptureAgentDyn& mAgent;
    AudioTryLock mLock;
    std::atomic<int32_t> mMode{kChSum};
    std::atomic<int32_t> mWindowType{1};

    int32_t mBlockSize = 0;
    int32_t mChannelCount = 2;
    int32_t mN = 0;
    int32_t mHop = 0;
    int32_t mM = 0;
    std::vector<float> mRing;    // 2N left samples, then 2N right samples
    float* mRingLeft = nullptr;  // the two runs of mRing, kept with it
    float* mRingRight = nullptr;
    // The ring's read and write positions. N is a power of two and the ring
    // four hops long, so the position in the current hop is the write position
    // modulo the hop, and the unread count (at most N + hop, never the whole
    // ring) the distance from read to write modulo the ring: the short path
    // moves one position only.
    int32_t mRead = 0;
    int32_t mWrite = 0;
    std::vector<float> mWindows[4];
    std::vector<float> mCosTable;
    std::vector<float> mWork;
    std::vector<float> mFiltered[2];  // block-size floats per channel
};

inline void SpecFrameAnalyzer::Process(const AudioBlock& block, bool mono, SpecInputFilter* filter) {
    const AudioTryLock::Try hold(mLock);
    const float* left = block.Left();
    if (!hold.IsHeld() || !left) return;
    const float* right = mono ? nullptr : block.Right();
    const int32_t frames = block.frames;
    if (!filter && EndsInsideHop(frames)) {
        block.AssertFits(mBlockSize);
        AppendInsideHop(left, right, frames);
        return;
    }
    if (mN > 0) {
        block.AssertFits(mBlockSize);
        ProcessBlock(left, right, frames, filter);
    }
}

// Most calls of a host with small blocks: a block that ends inside the current
// hop, so it only goes into the ring (no transform is due). False before the
// first Reconfigure (no hop yet).
inline bool SpecFrameAnalyzer::EndsInsideHop(int32_t frames) const {
    const int32_t phase = HopPhase();
    return phase > 0 && frames < mHop - phase;
}

// The write position runs in step with the hop phase (the ring is four hops
// long and both start at 0), so a piece that ends inside its hop never reaches
// the ring's end: one run per channel, no wrap.
inline void SpecFrameAnalyzer::AppendInsideHop(const float* left, const float* right, int32_t frames) {
    const int32_t write = mWrite;
    Kvl::Spectrum::CopyFramesToRing(left, right, mRingLeft + write, mRingRight + write, frames);
    mWrite = write + frames;
}
