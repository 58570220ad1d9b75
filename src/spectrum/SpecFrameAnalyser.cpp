#include "spectrum/SpecFrameAnalyser.h"

#include "framework/core/AppFrameException.h"
#include "dsp/RealFft.h"
#include "spectrum/kernels/SpectrumWindows.h"

#include <algorithm>

SpecFrameAnalyser::SpecFrameAnalyser(SpecCaptureAgentDyn& agent) : mAgent(agent) {}

void SpecFrameAnalyser::SetAnalysisMode(int32_t mode) {
    mMode.store((mode >= kChLeft && mode <= kChSum) ? mode : kChSum, std::memory_order_relaxed);
}

void SpecFrameAnalyser::SetWindowType(int32_t type) {
    mWindowType.store(Kvl::Spectrum::SanitizeWindowType(type), std::memory_order_relaxed);
}

void SpecFrameAnalyser::Prepare(int32_t blockSize, int32_t channelCount, int32_t fftSize, SpecInputFilter* filter,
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
    // Frames captured before the change are dropped: re-enabling releases them.
    const bool wasEnabled = mAgent.IsEnabled();
    if (wasEnabled) mAgent.Enable(false);
    Reconfigure(fftSize);
    if (wasEnabled) mAgent.Enable(true);
}

void SpecFrameAnalyser::Reconfigure(int32_t fftSize) {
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
    mWork.swap(work);
    mRead = mWrite = mUnread = mHopPhase = 0;
    // The old buffers are freed when the locals go out of scope, after the
    // lock; the agent's slots are (re)made while Process cannot run.
    mAgent.Configure(mBlockSize, kFrameCapacity, mChannelCount);
}

void SpecFrameAnalyser::Reset() {
    const AudioTryLock::Hold hold(mLock);
    std::fill(mRing.begin(), mRing.end(), 0.0f);
    mRead = mWrite = mUnread = mHopPhase = 0;
}

// No denormal noise is added to the ring: windowing and the transform have no
// recursion, so denormal numbers cannot build up in the analysis.
void SpecFrameAnalyser::CopyIntoRing(const float* left, const float* right, int32_t count) {
    const int32_t ringFrames = 2 * mN;
    for (int32_t i = 0; i < count; ++i) {
        mRing[static_cast<size_t>(2 * mWrite)] = left[i];
        mRing[static_cast<size_t>(2 * mWrite + 1)] = right ? right[i] : 0.0f;
        if (++mWrite == ringFrames) mWrite = 0;
    }
    mUnread += count;
}

void SpecFrameAnalyser::Process(const float* left, const float* right, int32_t frames, bool mono,
                                SpecInputFilter* filter) {
    const AudioTryLock::Try hold(mLock);
    if (!hold.IsHeld() || mN == 0 || !left || frames <= 0) return;
    if (mono) right = nullptr;
    // Blocks longer than the prepared block size are taken in pieces so the
    // filter buffers are never overrun.
    while (frames > 0) {
        const int32_t piece = std::min(frames, mBlockSize);
        const float* l = left;
        const float* r = right;
        if (filter && filter->IsActive()) {
            const float* in[2] = {left, right};
            float* out[2] = {mFiltered[0].data(), right ? mFiltered[1].data() : nullptr};
            filter->Filter(in, out, piece);
            l = mFiltered[0].data();
            r = right ? mFiltered[1].data() : nullptr;
        }
        int32_t done = 0;
        if (mHopPhase > 0) {
            const int32_t first = std::min(mHop - mHopPhase, piece);
            CopyIntoRing(l, r, first);
            done = first;
        }
        mHopPhase = (mHopPhase + piece) % mHop;
        while (done < piece) {
            const int32_t chunk = std::min(mHop, piece - done);
            CopyIntoRing(l + done, r ? r + done : nullptr, chunk);
            done += chunk;
            if (mUnread >= mN) {
                WindowAndTransform();
                mRead = (mRead + mHop) % (2 * mN);
                mUnread -= mHop;
            }
        }
        left += piece;
        if (right) right += piece;
        frames -= piece;
    }
}

void SpecFrameAnalyser::WindowAndTransform() {
    const int32_t mode = mMode.load(std::memory_order_relaxed);
    const float* w = mWindows[mWindowType.load(std::memory_order_relaxed)].data();
    const bool capture = mAgent.IsEnabled();
    const int32_t ringFrames = 2 * mN;
    float* work = mWork.data();

    // Pass 0: the left channel.
    for (int32_t i = 0, pos = mRead; i < mN; ++i) {
        work[i] = mRing[static_cast<size_t>(2 * pos)] * w[i];
        if (++pos == ringFrames) pos = 0;
    }
    const bool transform0 = mode == kChLeft || mode == kChBoth;
    if (transform0) RealFftInPlace(work, mM, 1, mCosTable.data());
    if (capture) mAgent.Capture(0, mN, work, !transform0);

    // Pass 1: the right channel, or the windowed sum (L + R) / 2.
    if (mode == kChSum) {
        for (int32_t i = 0, pos = mRead; i < mN; ++i) {
            work[i] = (mRing[static_cast<size_t>(2 * pos + 1)] * w[i] + work[i]) * 0.5f;
            if (++pos == ringFrames) pos = 0;
        }
    } else {
        for (int32_t i = 0, pos = mRead; i < mN; ++i) {
            work[i] = mRing[static_cast<size_t>(2 * pos + 1)] * w[i];
            if (++pos == ringFrames) pos = 0;
        }
    }
    const bool transform1 = mode != kChLeft;
    if (transform1) RealFftInPlace(work, mM, 1, mCosTable.data());
    if (capture) mAgent.Capture(1, mN, work, !transform1);
}
