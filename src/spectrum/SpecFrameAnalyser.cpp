#include "spectrum/SpecFrameAnalyser.h"

#include "framework/core/AppFrameException.h"
#include "dsp/RealFft.h"
#include "spectrum/kernels/SpectrumWindows.h"

#include <algorithm>

#include <emmintrin.h>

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

namespace {

// Copies n frames of both channels into their ring runs (the right run is
// zeroed without a right channel), 4 frames at a time and the last 0..3 one by
// one. Written out rather than left to memcpy or to the vectoriser: at small
// host blocks a piece is tens of frames, where a library call per channel, or
// the overlap checks of a vectorised loop, cost as much as the copy itself.
inline void CopyFrames(const float* left, const float* right, float* ringLeft, float* ringRight, int32_t n) {
    const int32_t whole = n & ~3;
    if (right) {
        for (int32_t i = 0; i < whole; i += 4) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringRight + i, _mm_loadu_ps(right + i));
        }
    } else {
        for (int32_t i = 0; i < whole; i += 4) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringRight + i, _mm_setzero_ps());
        }
    }
    switch (n - whole) {
        case 3: ringLeft[whole + 2] = left[whole + 2]; ringRight[whole + 2] = right ? right[whole + 2] : 0.0f; [[fallthrough]];
        case 2: ringLeft[whole + 1] = left[whole + 1]; ringRight[whole + 1] = right ? right[whole + 1] : 0.0f; [[fallthrough]];
        case 1: ringLeft[whole] = left[whole]; ringRight[whole] = right ? right[whole] : 0.0f; break;
        default: break;
    }
}

}  // namespace

// No denormal noise is added to the ring: windowing and the transform have no
// recursion, so denormal numbers cannot build up in the analysis.
// The ring is planar so a piece (at most a hop) goes in as at most two runs per
// channel, one before the ring's end and one after it wraps.
inline void SpecFrameAnalyser::CopyIntoRing(const float* left, const float* right, int32_t count) {
    const int32_t ringFrames = 2 * mN;
    float* ringLeft = mRing.data();
    float* ringRight = ringLeft + ringFrames;
    const int32_t first = std::min(count, ringFrames - mWrite);
    CopyFrames(left, right, ringLeft + mWrite, ringRight + mWrite, first);
    mWrite += first;
    if (mWrite == ringFrames) mWrite = 0;
    if (first < count) {
        const int32_t rest = count - first;
        CopyFrames(left + first, right ? right + first : nullptr, ringLeft, ringRight, rest);
        mWrite = rest;
    }
    mUnread += count;
}

// (mHopPhase + piece) % mHop without a division when the piece is shorter than
// a hop, which is every call of a host with small blocks.
int32_t SpecFrameAnalyser::NextHopPhase(int32_t piece) const {
    int32_t phase = mHopPhase + piece;
    if (phase >= mHop) phase -= mHop;
    return phase < mHop ? phase : phase % mHop;
}

// One piece of at most the block size: the rest of the current hop first, then
// whole hops, with a transform after each hop once N frames are unread.
void SpecFrameAnalyser::TakePiece(const float* l, const float* r, int32_t piece) {
    int32_t done = 0;
    if (mHopPhase > 0) {
        done = std::min(mHop - mHopPhase, piece);
        CopyIntoRing(l, r, done);
    }
    mHopPhase = NextHopPhase(piece);
    while (done < piece) {
        const int32_t chunk = std::min(mHop, piece - done);
        CopyIntoRing(l + done, r ? r + done : nullptr, chunk);
        done += chunk;
        if (mUnread >= mN) {
            WindowAndTransform();
            mRead += mHop;
            if (mRead >= 2 * mN) mRead -= 2 * mN;
            mUnread -= mHop;
        }
    }
}

void SpecFrameAnalyser::Process(const float* left, const float* right, int32_t frames, bool mono,
                                SpecInputFilter* filter) {
    const AudioTryLock::Try hold(mLock);
    if (!hold.IsHeld() || mN == 0 || !left || frames <= 0) return;
    if (mono) right = nullptr;
    if (!filter && frames <= mBlockSize && mHopPhase > 0 && frames < mHop - mHopPhase) {
        // Most calls of a host with small blocks: one piece that ends inside the
        // current hop, so it only goes into the ring (no transform is due).
        CopyIntoRing(left, right, frames);
        mHopPhase += frames;
        return;
    }
    ProcessPieces(left, right, frames, filter);
}

// Blocks longer than the prepared block size are taken in pieces so the filter
// buffers are never overrun.
[[gnu::noinline]] void SpecFrameAnalyser::ProcessPieces(const float* left, const float* right, int32_t frames, SpecInputFilter* filter) {
    while (frames > 0) {
        const int32_t piece = std::min(frames, mBlockSize);
        if (filter && filter->IsActive()) {
            const float* in[2] = {left, right};
            float* out[2] = {mFiltered[0].data(), right ? mFiltered[1].data() : nullptr};
            filter->Filter(in, out, piece);
            TakePiece(out[0], out[1], piece);
        } else {
            TakePiece(left, right, piece);
        }
        left += piece;
        if (right) right += piece;
        frames -= piece;
    }
}

// out[i] = ring[mRead + i] * w[i] over the N oldest unread frames of one
// channel, in the (at most two) runs before and after the ring's end, so the
// loops have no wrap test and vectorise.
void SpecFrameAnalyser::WindowRing(const float* channelRing, const float* w, float* out) const {
    const int32_t first = std::min(mN, 2 * mN - mRead);
    const float* src = channelRing + mRead;
    for (int32_t i = 0; i < first; ++i) out[i] = src[i] * w[i];
    for (int32_t i = first; i < mN; ++i) out[i] = channelRing[i - first] * w[i];
}

// out[i] = (right[mRead + i] * w[i] + left[mRead + i] * w[i]) * 0.5, run by
// run like WindowRing: the windowed sum, each product rounded as when the left
// channel was windowed into out first.
void SpecFrameAnalyser::WindowRingSum(const float* ringLeft, const float* ringRight, const float* w,
                                      float* out) const {
    const int32_t first = std::min(mN, 2 * mN - mRead);
    const float* l = ringLeft + mRead;
    const float* r = ringRight + mRead;
    for (int32_t i = 0; i < first; ++i) out[i] = (r[i] * w[i] + l[i] * w[i]) * 0.5f;
    for (int32_t i = first; i < mN; ++i) out[i] = (ringRight[i - first] * w[i] + ringLeft[i - first] * w[i]) * 0.5f;
}

void SpecFrameAnalyser::WindowAndTransform() {
    const int32_t mode = mMode.load(std::memory_order_relaxed);
    const float* w = mWindows[mWindowType.load(std::memory_order_relaxed)].data();
    const bool capture = mAgent.IsEnabled();
    const float* ringLeft = mRing.data();
    const float* ringRight = ringLeft + 2 * mN;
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
