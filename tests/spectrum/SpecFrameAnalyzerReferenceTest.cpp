// The FFT analyser against a reference copy of its earlier, frame-by-frame form
// (an interleaved ring, one frame copied at a time, the hop phase kept with a
// division): for the same input cut into the same irregular blocks both must
// capture the same spectra, bit for bit, after the same blocks.
#include "spectrum/SpecFrameAnalyzer.h"

#include "dsp/RealFft.h"
#include "spectrum/kernels/SpectrumWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// One captured spectrum pair, with each channel copied whole from the reference's work buffer.
struct Capture {
    std::vector<float> ch0, ch1;
};

// A filter with memory (a one-pole low-pass per channel), so a piece handed to
// it twice or out of order would show in the spectra.
class OnePoleFilter : public SpecInputFilter {
public:
    // Both analysers ask IsActive before filtering; when false, the raw input goes straight to the
    // ring.
    bool active = true;
    bool IsActive() const override { return active; }
    void Filter(const float* const in[2], float* const out[2], int32_t frames) override {
        for (int c = 0; c < 2; ++c) {
            // The second output is null when there is no right channel, so that channel is
            // skipped.
            if (!in[c] || !out[c]) continue;
            // The state updates per sample: with input 1 from a zero state the outputs run 0.25,
            // then 0.4375, and so on.
            for (int32_t i = 0; i < frames; ++i) out[c][i] = mState[c] = 0.25f * in[c][i] + 0.75f * mState[c];
        }
    }

private:
    // Because the state carries across calls, each analyser gets its own instance, and any piece
    // filtered twice or out of order would change later output.
    float mState[2] = {0.0f, 0.0f};
};

// The analyser as it was, kept here as the reference.
class ReferenceAnalyzer {
public:
    // The hop is half the FFT size. The ring stores 2N interleaved stereo frames (4N floats), and
    // the filter buffers hold at most one prepared block.
    ReferenceAnalyzer(int32_t blockSize, int32_t fftSize, int32_t mode, int32_t window)
        : mBlockSize(blockSize),
          mN(fftSize),
          mHop(fftSize / 2),
          mMode(mode),
          mRing(static_cast<size_t>(4 * fftSize), 0.0f),
          mWindow(static_cast<size_t>(fftSize)),
          mWork(static_cast<size_t>(fftSize)),
          mFiltered{std::vector<float>(static_cast<size_t>(blockSize)),
                    std::vector<float>(static_cast<size_t>(blockSize))} {
        mCosTable.resize(static_cast<size_t>(Kvl::Spectrum::FftCosineTableSize(fftSize)));
        // Fills mM, which is later handed to RealFftInPlace together with the table.
        InitFftCosineTable(&mM, fftSize, mCosTable.data());
        Kvl::Spectrum::FillSpectrumWindow(window, mWindow.data(), fftSize);
    }

    // Splits the input into pieces of at most mBlockSize and filters each piece into mFiltered
    // before it is copied into the ring.
    void Process(const float* left, const float* right, int32_t frames, bool mono, SpecInputFilter* filter) {
        if (!left || frames <= 0) return;
        // In mono the right input is ignored, so the ring's right lane is written as zeros.
        if (mono) right = nullptr;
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
            // mHopPhase counts the frames written since the last hop boundary. The first copy only
            // completes that partial hop, and no transform check follows it.
            if (mHopPhase > 0) {
                const int32_t first = std::min(mHop - mHopPhase, piece);
                CopyIntoRing(l, r, first);
                done = first;
            }
            // Example with N 2048, hop 1024 and pieces of 1000: after the second piece the phase
            // is 976. The third piece copies 48 to the boundary, reaching 2048 unread, then a
            // chunk of 952 gives 3000 unread and one transform.
            mHopPhase = (mHopPhase + piece) % mHop;
            while (done < piece) {
                const int32_t chunk = std::min(mHop, piece - done);
                CopyIntoRing(l + done, r ? r + done : nullptr, chunk);
                done += chunk;
                if (mUnread >= mN) {
                    WindowAndTransform();
                    // Each transform consumes one hop and leaves the other half unread, so
                    // consecutive windows overlap by N/2.
                    mRead = (mRead + mHop) % (2 * mN);
                    mUnread -= mHop;
                }
            }
            left += piece;
            if (right) right += piece;
            frames -= piece;
        }
    }

    std::vector<Capture> captures;

private:
    // Writes frame i as left then right at twice its frame index, using zero when there is no
    // right channel, and wraps at 2N frames.
    void CopyIntoRing(const float* left, const float* right, int32_t count) {
        const int32_t ringFrames = 2 * mN;
        for (int32_t i = 0; i < count; ++i) {
            mRing[static_cast<size_t>(2 * mWrite)] = left[i];
            mRing[static_cast<size_t>(2 * mWrite + 1)] = right ? right[i] : 0.0f;
            if (++mWrite == ringFrames) mWrite = 0;
        }
        mUnread += count;
    }

    void WindowAndTransform() {
        const int32_t ringFrames = 2 * mN;
        const float* w = mWindow.data();
        float* work = mWork.data();
        Capture c;
        // Windows N frames of the left lane, starting at the oldest unread frame and wrapping
        // around the ring.
        for (int32_t i = 0, pos = mRead; i < mN; ++i) {
            work[i] = mRing[static_cast<size_t>(2 * pos)] * w[i];
            if (++pos == ringFrames) pos = 0;
        }
        const bool transform0 = mMode == SpecFrameAnalyzer::kChLeft || mMode == SpecFrameAnalyzer::kChBoth;
        if (transform0) RealFftInPlace(work, mM, 1, mCosTable.data());
        // Copied before work is reused for channel 1. Modes other than left and both report zeros
        // here.
        c.ch0 = transform0 ? mWork : std::vector<float>(mWork.size(), 0.0f);
        if (mMode == SpecFrameAnalyzer::kChSum) {
            for (int32_t i = 0, pos = mRead; i < mN; ++i) {
                // Only the sum mode reaches this loop, and there transform0 is false, so work
                // still holds the windowed left and becomes half the windowed sum.
                work[i] = (mRing[static_cast<size_t>(2 * pos + 1)] * w[i] + work[i]) * 0.5f;
                if (++pos == ringFrames) pos = 0;
            }
        } else {
            for (int32_t i = 0, pos = mRead; i < mN; ++i) {
                work[i] = mRing[static_cast<size_t>(2 * pos + 1)] * w[i];
                if (++pos == ringFrames) pos = 0;
            }
        }
        // In the left-only mode, channel 1 keeps the windowed right without a transform.
        if (mMode != SpecFrameAnalyzer::kChLeft) RealFftInPlace(work, mM, 1, mCosTable.data());
        c.ch1 = mWork;
        captures.push_back(std::move(c));
    }

    int32_t mBlockSize, mN, mHop, mMode, mM = 0;
    std::vector<float> mRing, mWindow, mWork, mCosTable;
    std::vector<float> mFiltered[2];
    // mRead and mWrite are frame indices into the 2N-frame ring. mUnread counts written frames not
    // yet consumed.
    int32_t mRead = 0, mWrite = 0, mUnread = 0, mHopPhase = 0;
};

// Noise, silence, full-scale runs, NaN and infinity, and denormal numbers.
std::vector<float> VariedSignal(size_t n, unsigned seed) {
    // A fixed seed keeps every run, and both channels of every case, repeatable.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        // The signal changes kind every 700 samples, cycling through six kinds.
        switch ((i / 700) % 6) {
            case 0: x[i] = noise(rng); break;
            case 1: x[i] = 0.0f; break;
            // Full-scale square wave that flips sign every three samples.
            case 2: x[i] = (i / 3) % 2 ? 1.0f : -1.0f; break;
            case 3: x[i] = i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : noise(rng); break;
            // Scaling by 1e-39 puts values below the smallest normal float, so they are denormal.
            case 4: x[i] = noise(rng) * 1e-39f; break;
            default: x[i] = i % 211 == 0 ? std::numeric_limits<float>::infinity() : noise(rng) * 0.01f; break;
        }
    }
    return x;
}

bool SameBits(const std::vector<float>& a, const float* b, size_t n) {
    // Compares raw bytes, so equal NaN payloads match while 0 and -0 count as different. The size
    // check also catches a count that differs from N.
    return a.size() == n && std::memcmp(a.data(), b, n * sizeof(float)) == 0;
}

struct Case {
    int32_t fftSize;
    // In each case, pieces fed to the analyser under test are never longer than this.
    int32_t blockSize;  // prepared; longer host blocks reach the analyser in pieces, as the core cuts them
    int32_t mode;
    int32_t window;
    bool mono;
    bool noRight;
    // With value 2 the filter is passed but inactive, so both analysers must skip it.
    int filter;  // 0 none, 1 active, 2 given but inactive
};

TEST(SpecFrameAnalyzerReference, SameSpectraAtTheSameBlocksForIrregularCutting) {
    const Case cases[] = {
        {2048, 512, SpecFrameAnalyzer::kChSum, 1, false, false, 0},
        {2048, 512, SpecFrameAnalyzer::kChBoth, 2, false, false, 1},
        {512, 64, SpecFrameAnalyzer::kChLeft, 0, false, false, 0},
        {512, 33, SpecFrameAnalyzer::kChRight, 3, false, false, 2},
        {64, 600, SpecFrameAnalyzer::kChSum, 1, true, false, 1},
        {64, 7, SpecFrameAnalyzer::kChBoth, 1, false, true, 0},
        {1024, 1000, SpecFrameAnalyzer::kChSum, 2, false, true, 1},
        {8192, 4096, SpecFrameAnalyzer::kChBoth, 1, false, false, 0},
        {1024, 256, SpecFrameAnalyzer::kChSum, 3, true, false, 0},
        {64, 2, SpecFrameAnalyzer::kChBoth, 0, false, false, 0},
    };
    // Host block lengths, cycled in turn; lengths above a case's block size are cut into pieces
    // below.
    const int32_t cuts[] = {1, 3, 7, 32, 33, 511, 2, 64, 600, 1, 129, 31, 5, 256, 17, 1000};
    const size_t total = 40000;
    const auto left = VariedSignal(total, 1), right = VariedSignal(total, 2);

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.fftSize << " block " << c.blockSize << " mode " << c.mode);
        SpecCaptureAgentDyn agent(32);
        agent.SetMode(SpecCaptureAgentDyn::kSlotMode);
        agent.Enable(true);
        SpecFrameAnalyzer analyser(agent);
        analyser.SetAnalysisMode(c.mode);
        analyser.SetWindowType(c.window);
        analyser.Prepare(c.blockSize, 2, c.fftSize);
        ReferenceAnalyzer reference(c.blockSize, c.fftSize, c.mode, c.window);
        OnePoleFilter filter, referenceFilter;
        // Both filter instances share one setting but keep separate state.
        filter.active = referenceFilter.active = c.filter == 1;

        std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
        size_t at = 0, compared = 0;
        for (size_t k = 0; at < total; ++k) {
            const auto frames =
                static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(cuts[k % std::size(cuts)]), total - at));
            // r is already offset by `at`, so only `done` is added to it in the loop.
            const float* r = c.noRight ? nullptr : right.data() + at;
            // The core's cut: pieces of at most the prepared block size.
            for (int32_t done = 0; done < frames; done += c.blockSize) {
                const int32_t piece = std::min(c.blockSize, frames - done);
                analyser.Process(
                    AudioBlock(ChannelPointers{left.data() + at + done, r ? r + done : nullptr}.data(), piece), c.mono,
                    c.filter ? &filter : nullptr);
            }
            // The reference receives the whole host block and cuts it into the same mBlockSize
            // pieces itself.
            reference.Process(left.data() + at, r, frames, c.mono, c.filter ? &referenceFilter : nullptr);
            at += static_cast<size_t>(frames);

            // Checks after every host block, so the two analysers must emit the same number of
            // spectra by the same point, not just the same total.
            agent.Collect(slots);
            ASSERT_EQ(slots.size(), reference.captures.size() - compared) << "after block " << k;
            for (auto* s : slots) {
                const Capture& expected = reference.captures[compared++];
                const auto n = static_cast<size_t>(s->GetCount());
                ASSERT_TRUE(SameBits(expected.ch0, s->GetChannel(0), n)) << "frame " << compared;
                ASSERT_TRUE(SameBits(expected.ch1, s->GetChannel(1), n)) << "frame " << compared;
                // Releasing makes the next Collect return only new spectra, and keeps the 32-slot
                // table from filling and dropping frames.
                SpecCaptureAgentDyn::Release(s);
            }
        }
        // Guards against a case whose configuration produces almost no spectra and so passes
        // trivially.
        EXPECT_GE(compared, 8u);
    }
}

}  // namespace
