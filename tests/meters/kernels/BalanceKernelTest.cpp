/*
 * Tests the balance meter's kernel functions: RMS windows and mid/side peak measurement with
 * smoothing. Each keeps its progress in a state struct, so a signal can be fed in blocks of any
 * size. The tests cut one signal in several ways and check that the results match a single whole
 * pass, a naive loop written here, or the reference functions. The fast forms are compared with
 * the reference bit for bit through SameFloat. These are the two-channel RMS pair, the one-pass
 * MeasureInsideWindows and the build's span bodies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "meters/kernels/BalanceKernel.h"
#include "meters/kernels/BalanceReference.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

TEST(BalanceKernel, RmsWindowsCompleteAfterWindowSamplesHoweverCut) {
    // 2205 * 3 + 17 samples give three full windows, and the 17 left over stay pending in ws.fill.
    const auto x = filtertest::Noise(2205 * 3 + 17, 1);
    std::vector<float> whole;
    RmsWindowState ws;
    AccumulateRmsWindows(x.data(), static_cast<int32_t>(x.size()), 2205, ws, [&](float r) { whole.push_back(r); });
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(ws.fill, 17);
    // Naive first window.
    double sum = 0;
    // The products are summed in double, so the tolerance below covers the kernel's own rounding.
    for (int i = 0; i < 2205; ++i) sum += double(x[i]) * x[i];
    EXPECT_NEAR(whole[0], std::sqrt(sum / 2205), 1e-5);
    // The blocks cover single samples, a small size, and sizes just under and just over the
    // window, so windows complete in the middle of a block, across many blocks, or right after a
    // boundary.
    for (int32_t block : {1, 7, 2204, 2206}) {
        std::vector<float> got;
        RmsWindowState s;
        for (size_t pos = 0; pos < x.size(); pos += block) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(block, x.size() - pos));
            AccumulateRmsWindows(x.data() + pos, n, 2205, s, [&](float r) { got.push_back(r); });
        }
        ASSERT_EQ(got.size(), 3u) << block;
        // However the signal is cut, every window's RMS stays within 1e-6 of the uncut run.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], whole[i], 1e-6f) << block;
    }
}

TEST(BalanceKernel, MidSideOfIdenticalAndOppositeChannels) {
    // Channels that are the same give a side of r - l that is exactly zero and a mid of |l + r| =
    // 2|x|, so the mid peak is twice the sample peak; opposite channels swap the two.
    const auto x = filtertest::Noise(300, 2, 0.5f);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    std::vector<float> neg(x);
    for (auto& v : neg) v = -v;
    MidSideState s;
    // A window of 4800 pairs cannot complete in 300 samples, so the empty callback is never
    // reached, and only the block peaks are checked.
    auto p = MeasureMidSide(x.data(), x.data(), 300, 4800, 0.07f, s, [](float, float) {});
    EXPECT_EQ(p.side, 0.0f);
    EXPECT_FLOAT_EQ(p.mid, 2.0f * peak);
    MidSideState t;
    p = MeasureMidSide(x.data(), neg.data(), 300, 4800, 0.07f, t, [](float, float) {});
    EXPECT_EQ(p.mid, 0.0f);
    EXPECT_FLOAT_EQ(p.side, 2.0f * peak);
}

// A smoothing window that spans several blocks passes on the peak of the
// whole window, not only of its last block.
TEST(BalanceKernel, WindowPeakSpansBlocks) {
    // The 1024-pair window spans both 512-sample blocks, so the first call completes nothing.
    std::vector<float> loud(512, 0.0f);
    loud[10] = 0.5f;  // mid 1.0 early in the window
    const std::vector<float> quiet(512, 0.01f);
    MidSideState s;
    std::vector<float> smoothed;
    auto collect = [&](float mid, float) { smoothed.push_back(mid); };
    MeasureMidSide(loud.data(), loud.data(), 512, 1024, 0.5f, s, collect);
    EXPECT_TRUE(smoothed.empty());
    const auto p = MeasureMidSide(quiet.data(), quiet.data(), 512, 1024, 0.5f, s, collect);
    ASSERT_EQ(smoothed.size(), 1u);
    EXPECT_FLOAT_EQ(smoothed[0], 0.5f);  // 0 + (1.0 - 0) * 0.5
    EXPECT_FLOAT_EQ(p.mid, 0.02f);       // the block peak is this block's alone
    // Two blocks fill the window exactly, so after it completes, the window peak and fill go back
    // to zero.
    EXPECT_EQ(s.windowPeakMid, 0.0f);
    EXPECT_EQ(s.fill, 0);
}

TEST(BalanceKernel, MidSideSmoothingMatchesNaiveAcrossCuts) {
    const auto l = filtertest::Noise(5000, 3);
    const auto r = filtertest::Noise(5000, 4);
    // Naive: windows of 333 pairs.
    std::vector<float> want;
    // sm and ss are the smoothed mid and side, and wm and wsd are the window peaks; side is taken
    // as r - l.
    float sm = 0, ss = 0, wm = 0, wsd = 0;
    int fill = 0;
    for (int i = 0; i < 5000; ++i) {
        wm = std::max(wm, std::fabs(l[i] + r[i]));
        wsd = std::max(wsd, std::fabs(r[i] - l[i]));
        // 5000 / 333 gives 15 whole windows, which is 30 values in want, and 5 pairs are left
        // pending.
        if (++fill == 333) {
            sm += (wm - sm) * 0.07f;
            ss += (wsd - ss) * 0.07f;
            want.push_back(sm);
            want.push_back(ss);
            wm = wsd = 0;
            fill = 0;
        }
    }
    // ASSERT_EQ compares floats exactly, so the kernel must do the same float operations in the
    // same order as the loop above, for every cut.
    for (int32_t block : {1, 64, 513, 5000}) {
        MidSideState s;
        std::vector<float> got;
        for (int pos = 0; pos < 5000; pos += block) {
            const int32_t n = std::min(block, 5000 - pos);
            MeasureMidSide(l.data() + pos, r.data() + pos, n, 333, 0.07f, s, [&](float m, float d) {
                got.push_back(m);
                got.push_back(d);
            });
        }
        ASSERT_EQ(got, want) << block;
    }
}

using variedsignal::SameFloat;

// The two-channel RMS windows, the vectorised mid/side peaks and the one-pass
// form for blocks inside both windows, against the reference, over the varied
// signal cut into irregular blocks.
TEST(BalanceKernel, FastFormsMatchTheReferenceBitForBit) {
    const auto x = variedsignal::VariedStereo();
    for (int32_t window : {1, 7, 100, 2400}) {
        // 2 * window + 3 keeps the mid/side windows from lining up with the RMS windows; for
        // example, window 100 gives 203.
        const int32_t midSideWindow = 2 * window + 3;
        // Each path keeps its own states: pair for the two-channel form, ref for the reference,
        // and fast for the one-pass form with its fallback.
        RmsWindowState pairL, pairR, refL, refR, fastL, fastR;
        MidSideState midSide, refMidSide, fastMidSide;
        std::vector<float> got, want, fast;
        int32_t blocks = 0;
        variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
            const float* l = x.left.data() + pos;
            const float* r = x.right.data() + pos;
            AccumulateRmsWindowPair(l, r, n, window, pairL, pairR, [&](float a, float b) {
                got.push_back(a);
                got.push_back(b);
            });
            std::vector<float> refLeft, refRight;
            reference::AccumulateRmsWindows(l, n, window, refL, [&](float a) { refLeft.push_back(a); });
            reference::AccumulateRmsWindows(r, n, window, refR, [&](float a) { refRight.push_back(a); });
            // The reference outputs are interleaved left then right, to match the order of the
            // pair callback.
            for (size_t i = 0; i < refLeft.size(); ++i) {
                want.push_back(refLeft[i]);
                want.push_back(refRight[i]);
            }
            auto collect = [](std::vector<float>& into) {
                return [&into](float m, float s) {
                    into.push_back(m);
                    into.push_back(s);
                };
            };
            const MidSideBlockPeaks peaks = MeasureMidSide(l, r, n, midSideWindow, 0.07f, midSide, collect(got));
            const MidSideBlockPeaks refPeaks =
                reference::MeasureMidSide(l, r, n, midSideWindow, 0.07f, refMidSide, collect(want));
            ASSERT_TRUE(SameFloat(peaks.mid, refPeaks.mid) && SameFloat(peaks.side, refPeaks.side))
                << window << " at " << pos;
            // The one-pass form where it applies, the separate forms elsewhere.
            MidSideBlockPeaks fastPeaks;
            // No callback is passed, and fast must still end up the same size as want, so the
            // one-pass form may only accept blocks that complete no window. Otherwise the separate
            // forms run, and the fast states still advance.
            if (MeasureInsideWindows(l, r, n, window, fastL, fastR, midSideWindow, fastMidSide, fastPeaks)) {
                ++blocks;
            } else {
                AccumulateRmsWindowPair(l, r, n, window, fastL, fastR, [&](float a, float b) {
                    fast.push_back(a);
                    fast.push_back(b);
                });
                fastPeaks = MeasureMidSide(l, r, n, midSideWindow, 0.07f, fastMidSide, collect(fast));
            }
            ASSERT_TRUE(SameFloat(fastPeaks.mid, refPeaks.mid) && SameFloat(fastPeaks.side, refPeaks.side))
                << window << " at " << pos;
            // Every state field must match the reference after each block, not just the values
            // emitted.
            for (const RmsWindowState* s : {&pairL, &fastL}) {
                ASSERT_TRUE(SameFloat(s->sumOfSquares, refL.sumOfSquares) && s->fill == refL.fill) << window;
            }
            for (const RmsWindowState* s : {&pairR, &fastR}) {
                ASSERT_TRUE(SameFloat(s->sumOfSquares, refR.sumOfSquares) && s->fill == refR.fill) << window;
            }
            for (const MidSideState* s : {&midSide, &fastMidSide}) {
                ASSERT_TRUE(SameFloat(s->windowPeakMid, refMidSide.windowPeakMid) &&
                            SameFloat(s->windowPeakSide, refMidSide.windowPeakSide) && s->fill == refMidSide.fill &&
                            SameFloat(s->smoothedMid, refMidSide.smoothedMid) &&
                            SameFloat(s->smoothedSide, refMidSide.smoothedSide))
                    << window;
            }
        });
        ASSERT_EQ(got.size(), want.size()) << window;
        ASSERT_EQ(fast.size(), want.size()) << window;
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_TRUE(SameFloat(got[i], want[i]) && SameFloat(fast[i], want[i])) << window << " #" << i;
        }
        // Windows of 1 or 7 may leave no block that fits inside them; the larger ones must have
        // taken the one-pass path at least once.
        if (window >= 100) {
            EXPECT_GT(blocks, 0) << window;  // the one-pass form was taken
        }
    }
}

// The span bodies this build runs (SSE2 where it has them) give what the plain bodies
// give, bit for bit: sums, mid and side peaks and the raised running peaks.
TEST(BalanceKernel, BuildSpanBodiesMatchThePlainBodies) {
    const auto x = variedsignal::VariedStereo(300);
    // The sums start nonzero, with a negative zero on the right.
    balancekernel::SquareSums start{0.5f, -0.0f};
    float running[2] = {0.0f, 0.0f}, plainRunning[2] = {0.0f, 0.0f};
    variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
        const float* l = x.left.data() + pos;
        const float* r = x.right.data() + pos;
        const MidSideBlockPeaks peaks = balancekernel::MidSidePeaks(l, r, n);
        const MidSideBlockPeaks plainPeaks = balancekernel::plain::MidSidePeaks(l, r, n);
        ASSERT_TRUE(SameFloat(peaks.mid, plainPeaks.mid) && SameFloat(peaks.side, plainPeaks.side)) << pos;
        // The running peaks are raised in place, and each form keeps its own array so that the two
        // can be compared after each block.
        const balancekernel::StereoSpan span = balancekernel::MeasureStereoSpanRaising(l, r, n, start, running);
        const balancekernel::StereoSpan plainSpan =
            balancekernel::plain::MeasureStereoSpanRaising(l, r, n, start, plainRunning);
        ASSERT_TRUE(SameFloat(span.squares.left, plainSpan.squares.left) &&
                    SameFloat(span.squares.right, plainSpan.squares.right) &&
                    SameFloat(span.peaks.mid, plainSpan.peaks.mid) && SameFloat(span.peaks.side, plainSpan.peaks.side))
            << pos;
        ASSERT_TRUE(SameFloat(running[0], plainRunning[0]) && SameFloat(running[1], plainRunning[1])) << pos;
        // Only the build form's sums carry over as the next start, which works because the plain
        // sums were just checked equal.
        start = span.squares;
    });
}

}  // namespace
