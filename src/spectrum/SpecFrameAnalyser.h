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
#include "framework/audio/AudioTryLock.h"
#include "spectrum/SpecCaptureAgentDyn.h"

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
    // called by SpecFrameAnalyser::Prepare under the analyser's lock, so the
    // audio thread never filters through a filter that is being rebuilt.
    virtual void Build(int32_t channels, int32_t sampleRate) {}
};

class SpecFrameAnalyser {
public:
    enum AnalysisMode : int32_t { kChLeft = 0, kChRight = 1, kChBoth = 2, kChSum = 3 };
    static constexpr int32_t kFrameCapacity = 8192;

    explicit SpecFrameAnalyser(SpecCaptureAgentDyn& agent);
    SpecFrameAnalyser(const SpecFrameAnalyser&) = delete;
    SpecFrameAnalyser& operator=(const SpecFrameAnalyser&) = delete;

    // Host or GUI thread. Stores the block size and channel count, sizes the
    // filter buffers, rebuilds the input filter (when given) for the channel
    // count and sample rate, all under the lock, then Reconfigure(fftSize).
    // Throws like Reconfigure.
    void Prepare(int32_t blockSize, int32_t channelCount, int32_t fftSize, SpecInputFilter* filter = nullptr,
                 int32_t sampleRate = 0);

    // Host or GUI thread: new FFT size N (512 .. 8192 in use, any power of two
    // 16 .. 8192 accepted). A size the transform cannot table throws
    // AppFrame::BadParameter and leaves everything as it was.
    void Reconfigure(int32_t fftSize);

    // Host thread: zeroes the ring and its positions (under the lock).
    void Reset();

    // Audio thread. left must be given; right may be null (treated as silence).
    // mono: the right channel is not analysed (written as silence).
    void Process(const float* left, const float* right, int32_t frames, bool mono, SpecInputFilter* filter);

    // Any value outside 0..3 counts as 3 (sum).
    void SetAnalysisMode(int32_t mode);
    int32_t GetAnalysisMode() const { return mMode.load(std::memory_order_relaxed); }
    // Any value outside 0..3 counts as Hann.
    void SetWindowType(int32_t type);
    int32_t GetWindowType() const { return mWindowType.load(std::memory_order_relaxed); }

    int32_t GetFftSize() const { return mN; }   // GUI thread
    int32_t GetBlockSize() const { return mBlockSize; }

private:
    void ProcessPieces(const float* left, const float* right, int32_t frames, SpecInputFilter* filter);
    void TakePiece(const float* left, const float* right, int32_t piece);
    int32_t NextHopPhase(int32_t piece) const;
    void WindowAndTransform();
    void CopyIntoRing(const float* left, const float* right, int32_t count);
    void WindowRing(const float* channelRing, const float* w, float* out) const;
    void WindowRingIntoSum(const float* channelRing, const float* w, float* out) const;

    SpecCaptureAgentDyn& mAgent;
    AudioTryLock mLock;
    std::atomic<int32_t> mMode{kChSum};
    std::atomic<int32_t> mWindowType{1};

    int32_t mBlockSize = 0;
    int32_t mChannelCount = 2;
    int32_t mN = 0;
    int32_t mHop = 0;
    int32_t mM = 0;
    std::vector<float> mRing;  // 2N left samples, then 2N right samples
    int32_t mRead = 0;
    int32_t mWrite = 0;
    int32_t mUnread = 0;
    int32_t mHopPhase = 0;
    std::vector<float> mWindows[4];
    std::vector<float> mCosTable;
    std::vector<float> mWork;
    std::vector<float> mFiltered[2];  // block-size floats per channel
};
