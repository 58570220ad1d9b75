#include "spectrum/SpecFrameAnalyzer.h"

#include "dsp/RealFft.h"
#include "framework/core/AppFrameException.h"
#include "spectrum/kernels/SpectrumWindows.h"

#include <algorithm>

SpecFrameAnalyzer::SpecFrameAnalyzer(SpecCaptureAgentDyn& agent) : mAgent(agent) {}

void SpecFrameAnalyzer::SetAnalysisMode(int32_t mode) {
    mMode.store((mode >= kChLeft && mode <= kChSum) ? mode : kChSum, std::memory_order_relaxed);
}

void SpecFrameAnalyzer::SetWindowType(int32_t type) {
    mWindowType.store(Kvl::Spectrum::SanitizeWindowType(type), std::memory_order_relaxed);
}

void SpecFrameAnalyzer::Prepare(int32_t blockSize, int32_t channelCount, int32_t fftSize, SpecInputFilter* filter,
                                int32_t sampleRate) {
    const int32_t block = std::max(1, blockSize);
    std::vector<float> filtered[2] = {std::vector<float>(static_cast<size_t>(block), 0.0f),
                                      std::vector<float>(static_cast<size_t>(block), 0.0f)};
    {
        const AudioTryLock::Hold hold(mLock);
        mBlockSize = block;
        mChannelCount = channelCount == 1 ? 1 : 2;
        mFiltered[0].swap(filtered[0]);
        mFiltered[1].swap(filtered[1]);
        if (filter) filter->Build(channelCount, sampleRate);
    }
    Reconfigure(fftSize);
    // Frames captured before the change are dropped. The reader releases them
    // itself: this thread must not touch slots that the reader may be reading.
    const AudioTryLock::Hold hold(mLock);
    mAgent.DiscardCaptured();
}

void SpecFrameAnalyzer::SetCaptureMode(int32_t mode) {
    const AudioTryLock::Hold hold(mLock);
    mAgent.SetMode(mode);
}

void SpecFrameAnalyzer::Reconfigure(int32_t fftSize) {
    // Everything that allocates, computes or may throw happens before the lock.
    const int32_t n = fftSize;
    if (n < 16 || n > kFrameCapacity) APPFRAME_THROW(AppFrame::BadParameter);
    std::vector<float> cosTable(static_cast<size_t>(Kvl::Spectrum::FftCosineTableSize(n)));
    int32_t m = 0;
    if (InitFftCosineTable(&m, n, cosTable.data()) != 0) APPFRAME_THROW(AppFrame::BadParameter);
    std::vector<float> windows[4];
    for (int32_t t = 0; t < 4; ++t) {
        windows[t].resize(static_cast<size_t>(n));
        Kvl::Spectrum::FillSpectrumWindow(t, windows[t].data(), n);
    }
    std::vector<float> ring(static_cast<size_t>(4 * n), 0.0f);
    std::vector<float> work(static_cast<size_t>(n), 0.0f);

    const AudioTryLock::Hold hold(mLock);
    mN = n;
    mHop = n / 2;
    mM = m;
    mCosTable.swap(cosTable);
    for (int32_t t = 0; t < 4; ++t) mWindows[t].swap(windows[t]);
    mRing.swap(ring);
    mRingLeft = mRing.data();
    mRingRight = mRingLeft + 2 * n;
    mWork.swap(work);
    mRead = mWrite = 0;
    // The old buffers are freed when the locals go out of scope, after the
    // lock; the agent's slots are (re)made while Process cannot run.
    mAgent.Configure(mBlockSize, kFrameCapacity, mChannelCount);
}

void SpecFrameAnalyzer::Reset() {
    const AudioTryLock::Hold hold(mLock);
    std::fill(mRing.begin(), mRing.end(), 0.0f);
    mRead = mWrite = 0;
}

// No denormal noise is added to the ring: windowing and the transform have no
// recursion, so denormal numbers cannot build up in the analysis.
// The ring is planar so a piece (at most a hop) goes in as at most two runs per
// channel, one before the ring's end and one after it wraps.
inline void SpecFrameAnalyzer::CopyIntoRing(const float* left, const float* right, int32_t count) {
    const int32_t ringFrames = 2 * mN;
    float* ringLeft = mRingLeft;
    float* ringRight = mRingRight;
    const int32_t first = std::min(count, ringFrames - mWrite);
    Kvl::Spectrum::CopyFramesToRing(left, right, ringLeft + mWrite, ringRight + mWrite, first);
    mWrite += first;
    if (mWrite == ringFrames) mWrite = 0;
    if (first < count) {
        const int32_t rest = count - first;
        Kvl::Spectrum::CopyFramesToRing(left + first, right ? right + first : nullptr, ringLeft, ringRight, rest);
        mWrite = rest;
    }
}

// One block: the rest of the current hop first, then whole hops, with a
// transform after each hop once N frames are unread.
void SpecFrameAnalyzer::TakePiece(const float* l, const float* r, int32_t piece) {
    int32_t done = 0;
    const int32_t phase = HopPhase();
    if (phase > 0) {
        done = std::min(mHop - phase, piece);
        CopyIntoRing(l, r, done);
    }
    while (done < piece) {
        const int32_t chunk = std::min(mHop, piece - done);
        CopyIntoRing(l + done, r ? r + done : nullptr, chunk);
        done += chunk;
        if (Unread() >= mN) {
            WindowAndTransform();
            mRead = (mRead + mHop) & (2 * mN - 1);
        }
    }
}

// The block fits the filter buffers (at most the prepared block size): the
// filter runs over it once, then the ring takes it hop by hop.
[[gnu::noinline]] void SpecFrameAnalyzer::ProcessBlock(const float* left, const float* right, int32_t frames,
                                                       SpecInputFilter* filter) {
    if (filter && filter->IsActive()) {
        const float* in[2] = {left, right};
        float* out[2] = {mFiltered[0].data(), right ? mFiltered[1].data() : nullptr};
        filter->Filter(in, out, frames);
        TakePiece(out[0], out[1], frames);
    } else {
        TakePiece(left, right, frames);
    }
}

// out[i] = ring[mRead + i] * w[i] over the N oldest unread frames of one
// channel, in the (at most two) runs before and after the ring's end, so the
// loops have no wrap test and vectorise.
void SpecFrameAnalyzer::WindowRing(const float* channelRing, const float* w, float* out) const {
    const int32_t first = std::min(mN, 2 * mN - mRead);
    const float* src = channelRing + mRead;
    for (int32_t i = 0; i < first; ++i) out[i] = src[i] * w[i];
    for (int32_t i = first; i < mN; ++i) out[i] = channelRing[i - first] * w[i];
}

// out[i] = (right[mRead + i] * w[i] + left[mRead + i] * w[i]) * 0.5, run by
// run like WindowRing: the windowed sum, each product rounded as when the left
// channel was windowed into out first.
void SpecFrameAnalyzer::WindowRingSum(const float* ringLeft, const float* ringRight, const float* w, float* out) const {
    const int32_t first = std::min(mN, 2 * mN - mRead);
    const float* l = ringLeft + mRead;
    const float* r = ringRight + mRead;
    for (int32_t i = 0; i < first; ++i) out[i] = (r[i] * w[i] + l[i] * w[i]) * 0.5f;
    for (int32_t i = first; i < mN; ++i) out[i] = (ringRight[i - first] * w[i] + ringLeft[i - first] * w[i]) * 0.5f;
}

void SpecFrameAnalyzer::WindowAndTransform() {
    const int32_t mode = mMode.load(std::memory_order_relaxed);
    const float* w = mWindows[mWindowType.load(std::memory_order_relaxed)].data();
    const bool capture = mAgent.IsEnabled();
    const float* ringLeft = mRingLeft;
    const float* ringRight = mRingRight;
    float* work = mWork.data();

    // Pass 0: the left channel's spectrum. The other modes capture silence here
    // (the agent ignores the data), so the left channel is not windowed for it:
    // the sum mode windows it inside pass 1, the right-only mode not at all.
    const bool transform0 = mode == kChLeft || mode == kChBoth;
    if (transform0) {
        WindowRing(ringLeft, w, work);
        RealFftInPlace(work, mM, 1, mCosTable.data());
    }
    if (capture) mAgent.Capture(0, mN, work, !transform0);

    // Pass 1: the right channel, or the windowed sum (L + R) / 2.
    if (mode == kChSum) {
        WindowRingSum(ringLeft, ringRight, w, work);
    } else {
        WindowRing(ringRight, w, work);
    }
    const bool transform1 = mode != kChLeft;
    if (transform1) RealFftInPlace(work, mM, 1, mCosTable.data());
    if (capture) mAgent.Capture(1, mN, work, !transform1);
}
