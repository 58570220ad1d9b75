/*
 * Tests the phase meter at two levels. The first is KVLPhaseConfig, whose setters and archive
 * reading clamp plot type, per-type density, decay and gain, and send a code for each change. The
 * second is PhaseMeasurement, which turns stereo pairs into correlation readings and hands filled
 * scope blocks from a fixed pool to a reader. The Phase fixture prepares one measurement per test
 * and cuts input into Process calls, and Full() collects the blocks the reader would be handed.
 * Two tests replay irregular cuts against independent models, ReferenceScope for the block pool
 * and ProcessCorrelation for the readings, and require equal bits after every call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "../MeterTestSupport.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/PhaseMeasurement.h"
#include "support/FilterTestHelpers.h"
#include "support/VariedSignal.h"

namespace {

using metertest::Msg;
using Messages = std::vector<metertest::Message>;

// Defaults are type 2, density 8 and decay 2. Density is kept per plot type: after switching to
// type 0 the reading is that type's 6, and the 10 set earlier for type 2 returns once 7 is clamped
// down to type 2. The six expected codes read as dens for the density, then gain, dens and decy
// for the type change, then decy for the decay and mgai for the gain. The two calls with send
// false add no code.
TEST(KVLPhaseConfig, SettersClampAndSendTheirCodes) {
    metertest::Recording<KVLPhaseConfig> config;
    EXPECT_EQ(config.GetPlotType(), 2);
    EXPECT_EQ(config.GetPlotDensity(), 8);
    EXPECT_EQ(config.GetPlotDecay(), 2);

    config.SetPlotDensity(12, true);
    EXPECT_EQ(config.GetPlotDensity(), 10);
    config.SetPlotType(0, true);
    EXPECT_EQ(config.GetPlotDensity(), 6);  // other types untouched
    config.SetPlotDecay(0, true);
    EXPECT_EQ(config.GetPlotDecay(), 1);
    config.SetGainDb(-3, true);
    EXPECT_EQ(config.GetGainDb(), 0.0f);
    config.SetGainDb(40, false);
    EXPECT_EQ(config.GetGainDb(), 25.0f);
    config.SetPlotType(7, false);
    EXPECT_EQ(config.GetPlotType(), 2);
    EXPECT_EQ(config.GetPlotDensity(), 10);
    EXPECT_EQ(config.recorder.messages,
              (Messages{Msg("dens"), Msg("gain"), Msg("dens"), Msg("decy"), Msg("decy"), Msg("mgai")}));
}

// Writing stores the density under a per-type attribute name, as the find shows. Reading a whole
// archive back sends the eight codes listed, in that order.
TEST(KVLPhaseConfig, ArchiveRoundTripDefaultsAndClampedReading) {
    KVLPhaseConfig config(nullptr);
    config.SetPlotType(1, false);
    config.SetPlotDensity(3, false);
    config.SetPolarPlotStyle(0, false);
    config.SetPhaseColor({1, 2, 3}, false);
    config.SetPhaseScopeEnabled(false, false);
    const std::string text = WriteToText(config, "KVLPhaseConfig");
    EXPECT_NE(text.find("name=\"mPlotDensity[typeXYCentered]\""), std::string::npos);

    metertest::Recording<KVLPhaseConfig> loaded;
    ReadFromText(loaded, "KVLPhaseConfig", text);
    EXPECT_EQ(loaded.GetPlotType(), 1);
    EXPECT_EQ(loaded.GetPlotDensity(), 3);
    EXPECT_EQ(loaded.GetPolarPlotStyle(), 0);
    EXPECT_EQ(loaded.GetPhaseColor(), (HVWCanvas::ColorSpec{1, 2, 3}));
    EXPECT_FALSE(loaded.GetPhaseScopeEnabled());
    EXPECT_EQ(loaded.recorder.messages, (Messages{Msg("agai"), Msg("mgai"), Msg("gain"), Msg("xySt"), Msg("ppSt"),
                                                  Msg("dens"), Msg("decy"), Msg("colr")}));

    // "typeXYCentered" without "mAutoGain": plot type 1, auto gain on.
    KVLPhaseConfig noAuto(nullptr);
    noAuto.SetAutoGain(false, false);
    ReadFromText(noAuto, "KVLPhaseConfig", metertest::RemoveAttribute(text, "mAutoGain"));
    EXPECT_EQ(noAuto.GetPlotType(), 1);
    EXPECT_TRUE(noAuto.GetAutoGain());

    // Density and decay from settings used to be taken unclamped (a division
    // by 11 - density and writes past ten generations in the scope).
    std::string hostile = metertest::ReplaceAttribute(text, "mPlotDensity[typeXYCentered]", "11");
    hostile = metertest::ReplaceAttribute(hostile, "mPlotDecay[typeXYCentered]", "-4");
    hostile = metertest::ReplaceAttribute(hostile, "mGainDb", "99");
    KVLPhaseConfig clamped(nullptr);
    ReadFromText(clamped, "KVLPhaseConfig", hostile);
    // The value 11 is clamped to the top density 10, -4 to the lowest decay 1, and 99 dB to the 25
    // dB ceiling. These are the same limits the setters apply.
    EXPECT_EQ(clamped.GetPlotDensity(), 10);
    EXPECT_EQ(clamped.GetPlotDecay(), 1);
    EXPECT_EQ(clamped.GetGainDb(), 25.0f);

    struct StyleCase {
        const char* text;
        int32_t polar;
    };
    // Each polar style name maps to its code. A name the reader does not know falls back to 0, the
    // same as ppsPoints.
    for (const StyleCase c :
         {StyleCase{"ppsBars", 1}, StyleCase{"ppsLines", 2}, StyleCase{"ppsPoints", 0}, StyleCase{"odd", 0}}) {
        KVLPhaseConfig x(nullptr);
        ReadFromText(x, "KVLPhaseConfig", metertest::ReplaceAttribute(text, "mPolarPlotStyle", c.text));
        EXPECT_EQ(x.GetPolarPlotStyle(), c.polar) << c.text;
    }
}

// Each test gets one measurement that is already prepared at 48 kHz.
struct Phase : testing::Test {
    PhaseMeasurement phase;
    void SetUp() override { phase.Prepare(48000.0f, 0.1307f, 0.0292f); }
    // Cuts the input into Process calls of block pairs, the last one shorter. For example, 1100
    // pairs with block 512 become calls of 512, 512 and 76. r is indexed by l's positions, so it
    // must be at least as long as l.
    void Feed(const std::vector<float>& l, const std::vector<float>& r, bool scope = true, int32_t block = 512) {
        for (size_t pos = 0; pos < l.size(); pos += block) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(block, l.size() - pos));
            phase.Process(l.data() + pos, r.data() + pos, n, scope);
        }
    }
    // The list is refilled on each call. Blocks stay full, and keep being listed, until the reader
    // releases them.
    std::vector<PhaseMeasurement::ScopeBlock*> Full() {
        std::vector<PhaseMeasurement::ScopeBlock*> list;
        phase.GetFullBlocks(list);
        return list;
    }
};

TEST_F(Phase, CorrelationOfIdenticalUnrelatedAndInvertedChannels) {
    const auto l = filtertest::Noise(48000, 1, 0.5f);
    auto inv = l;
    for (auto& v : inv) v = -v;
    Feed(l, l, false);
    EXPECT_NEAR(phase.GetCorrelation(), 1.0f, 1e-4f);
    EXPECT_NEAR(phase.GetAverageCorrelation(), 1.0f, 1e-4f);
    // Independent noise seeds give a correlation only near zero, hence the wider tolerance.
    Feed(l, filtertest::Noise(48000, 2, 0.5f), false);
    EXPECT_NEAR(phase.GetCorrelation(), 0.0f, 0.08f);
    Feed(l, inv, false);
    EXPECT_NEAR(phase.GetCorrelation(), -1.0f, 1e-4f);
    // The minimum keeps the -1 from the inverted second, and the average is pulled down by it
    // without reaching -1.
    EXPECT_LT(phase.GetMinCorrelation(), -0.9f);
    EXPECT_LT(phase.GetAverageCorrelation(), 0.5f);
    phase.ResetMinCorrelation();
    EXPECT_EQ(phase.GetMinCorrelation(), 1.0f);
    Feed(std::vector<float>(100, 0.0f), std::vector<float>(100, 0.0f), false);  // no window completes
    EXPECT_EQ(phase.GetMinCorrelation(), 1.0f);
    phase.Reset();
    EXPECT_EQ(phase.GetCorrelation(), 1.0f);
    EXPECT_LT(phase.GetAverageCorrelation(), 0.5f);  // Reset leaves the average
}

// 2048 × 7 = 14336 pairs would fill seven blocks, but the pool holds five. Only sequences 0 to 4
// fill, and the last two blocks' worth of pairs is dropped rather than written over unread blocks.
TEST_F(Phase, AtMostFiveBlocksFillUntilReleasedAndListOldestFirst) {
    EXPECT_FALSE(Full().size());
    const auto x = filtertest::Noise(2048 * 7, 3);
    Feed(x, x);
    auto full = Full();
    ASSERT_EQ(full.size(), 5u);
    for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i]->sequence, i);
    // Block 1 starts at pair 2048, so consecutive blocks take consecutive pairs.
    EXPECT_EQ(full[1]->left[0], x[2048]);
    EXPECT_GT(full[0]->peak, 0.9f);
    // Releasing two blocks out of order frees two slots, and 4096 constant pairs then fill exactly
    // two blocks. They are numbered 5 and 6 because the sequence only advances when a block is
    // taken, not while pairs are dropped.
    full[2]->flags.Release();
    full[0]->flags.Release();
    Feed(std::vector<float>(4096, 0.25f), std::vector<float>(4096, -0.5f));
    // The list comes oldest first: 1, 3, 4, 5, 6. The new blocks' peak is max(|0.25|, |-0.5|) =
    // 0.5.
    full = Full();
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0]->sequence, 1u);
    EXPECT_EQ(full[3]->sequence, 5u);
    EXPECT_EQ(full[4]->sequence, 6u);
    EXPECT_EQ(full[4]->peak, 0.5f);
}

// Pairs fed while the scope flag is off are not kept. Only the second 8192 pairs count, which is
// exactly four blocks.
TEST_F(Phase, DisabledScopeFillsNothingAndEnablingResumes) {
    const auto x = filtertest::Noise(8192, 4);
    Feed(x, x, false);
    EXPECT_TRUE(Full().empty());
    Feed(x, x, true);
    EXPECT_EQ(Full().size(), 4u);
}

// Prepare used to replace the blocks while the GUI could be reading one. Now
// the blocks live on, full ones stay untouched, and stale ones are dropped by
// the reader.
TEST_F(Phase, PrepareAndResetNeverTouchBlocksTheReaderHolds) {
    const auto x = filtertest::Noise(2048 * 2, 5);
    Feed(x, x);
    auto full = Full();
    ASSERT_EQ(full.size(), 2u);
    PhaseMeasurement::ScopeBlock* held = full[0];
    const std::vector<float> before = held->left;
    // Preparing at another rate while a block is held must leave that block's samples and its full
    // flag unchanged.
    phase.Prepare(96000.0f, 0.13f, 0.03f);
    EXPECT_EQ(held->left, before);  // still readable, unchanged
    EXPECT_TRUE(held->flags.IsFull());
    held->flags.Release();
    EXPECT_TRUE(Full().empty());  // the other stale block is released by the reader
    Feed(x, x);
    EXPECT_EQ(Full().size(), 2u);
    // Reset marks both new blocks stale, so the next read drops them. The window length stays the
    // one set by the 96 kHz Prepare.
    phase.Reset();
    EXPECT_TRUE(Full().empty());
    EXPECT_EQ(phase.GetWindowLength(), 4800);
}

// The audio side fills while the GUI reads and releases. The input is a
// ramp, so a block that arrives whole holds consecutive values (run under
// ThreadSanitizer this also checks the hand-off).
TEST_F(Phase, BlocksCrossThreadsWhole) {
    std::atomic<bool> stop{false};
    std::atomic<int> blocksRead{0};
    // This thread plays the GUI: it takes every full block, checks it and releases it, until the
    // audio loop ends.
    std::thread gui([&] {
        std::vector<PhaseMeasurement::ScopeBlock*> list;
        while (!stop.load()) {
            phase.GetFullBlocks(list);
            for (auto* b : list) {
                // Within a block, each left value is the previous one plus 1 and right is its
                // negation. The largest value is 400 × 512 − 1 = 204799, far below 2^24, so adding
                // 1.0f is exact and any mixed or partly written block fails.
                for (int32_t i = 1; i < PhaseMeasurement::kScopeBlockSize; ++i) {
                    ASSERT_EQ(b->left[i], b->left[i - 1] + 1.0f);
                    ASSERT_EQ(b->right[i], -b->left[i]);
                }
                b->flags.Release();
                ++blocksRead;
            }
        }
    });
    std::vector<float> l(512), r(512);
    for (int block = 0; block < 400; ++block) {
        for (int i = 0; i < 512; ++i) {
            l[i] = static_cast<float>(block * 512 + i);
            r[i] = -l[i];
        }
        phase.Process(l.data(), r.data(), 512, true);
    }
    stop.store(true);
    gui.join();
    std::vector<PhaseMeasurement::ScopeBlock*> rest;
    phase.GetFullBlocks(rest);
    // The reader thread may have taken every block, or none yet, so only the sum of read and
    // waiting blocks must be nonzero.
    EXPECT_GT(blocksRead.load() + static_cast<int>(rest.size()), 0);
}

// The scope capture as it was before the hand-off flags moved into one table:
// the first free block in pool order takes the next pairs.
struct ReferenceScope {
    // In one pool slot, full marks it as handed to the reader, fill counts the pairs written so
    // far, and peak is the largest absolute sample of either channel.
    struct Block {
        bool full = false;
        uint32_t sequence = 0;
        std::vector<float> left = std::vector<float>(PhaseMeasurement::kScopeBlockSize, 0.0f);
        std::vector<float> right = std::vector<float>(PhaseMeasurement::kScopeBlockSize, 0.0f);
        float peak = 0.0f;
        int32_t fill = 0;
    };
    std::array<Block, PhaseMeasurement::kPoolSize> pool;
    // current is the slot being filled, or null. counter is the next sequence to hand out, and
    // staleBelow is the lowest sequence still valid after a reset.
    Block* current = nullptr;
    uint32_t counter = 0;
    uint32_t staleBelow = 0;

    // Writes pairs into the open slot, taking the first free slot in pool order when none is open
    // and giving it the next sequence. With every slot full, the rest of this call's pairs are
    // dropped and the counter does not move. A slot that fills is closed and writing continues in
    // a new one, so 3000 pairs from empty fill sequence 0 and put 952 into sequence 1.
    void Capture(const float* left, const float* right, int32_t frames) {
        int32_t done = 0;
        while (done < frames) {
            if (current == nullptr) {
                for (auto& b : pool) {
                    if (!b.full) {
                        current = &b;
                        break;
                    }
                }
                if (current == nullptr) return;
                current->sequence = counter++;
                current->peak = 0.0f;
                current->fill = 0;
            }
            const int32_t count = std::min(frames - done, PhaseMeasurement::kScopeBlockSize - current->fill);
            for (int32_t i = 0; i < count; ++i) {
                const float l = left[done + i];
                const float r = right[done + i];
                current->left[current->fill + i] = l;
                current->right[current->fill + i] = r;
                current->peak = std::max(current->peak, std::max(std::fabs(l), std::fabs(r)));
            }
            current->fill += count;
            done += count;
            if (current->fill >= PhaseMeasurement::kScopeBlockSize) {
                current->fill = 0;
                current->full = true;
                current = nullptr;
            }
        }
    }
    // Abandons the partial slot, which is later reused from fill 0 under a new sequence. Every
    // sequence handed out so far becomes stale, and slots already full stay full until FullBlocks
    // drops them.
    void Reset() {
        if (current != nullptr) current->fill = 0;
        current = nullptr;
        staleBelow = counter;
    }
    // Stale full slots are freed instead of listed. The rest are sorted by sequence, so a slot
    // refilled after an earlier one was freed still comes out in capture order.
    std::vector<Block*> FullBlocks() {
        std::vector<Block*> list;
        for (auto& b : pool) {
            if (!b.full) continue;
            if (b.sequence < staleBelow) {
                b.full = false;
                continue;
            }
            list.push_back(&b);
        }
        std::sort(list.begin(), list.end(), [](const Block* a, const Block* b) { return a->sequence < b->sequence; });
        return list;
    }
};

// Which pairs land in which block, and the blocks the reader is handed, match
// the reference bit for bit while the reader takes blocks now and then, some
// out of order, and the scope is reset on the way.
TEST(PhaseScopeReference, CapturedBlocksMatchTheReference) {
    const auto x = variedsignal::VariedStereo();
    PhaseMeasurement phase;
    phase.Prepare(48000.0f, 0.13f, 0.03f);
    ReferenceScope ref;
    std::vector<PhaseMeasurement::ScopeBlock*> full;
    int32_t call = 0;
    // ForEachCut supplies irregular cut lengths, and every 41st call resets both sides before
    // processing.
    variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
        ++call;
        if (call % 41 == 0) {
            phase.Reset();
            ref.Reset();
        }
        phase.Process(x.left.data() + pos, x.right.data() + pos, n, true);
        ref.Capture(x.left.data() + pos, x.right.data() + pos, n);
        phase.GetFullBlocks(full);
        const auto want = ref.FullBlocks();
        ASSERT_EQ(full.size(), want.size()) << "call " << call;
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(full[i]->sequence, want[i]->sequence) << "call " << call;
            // Peaks are compared as bit patterns, so even a different rounding order fails.
            ASSERT_EQ(std::bit_cast<uint32_t>(full[i]->peak), std::bit_cast<uint32_t>(want[i]->peak))
                << "call " << call;
            const size_t bytes = sizeof(float) * PhaseMeasurement::kScopeBlockSize;
            ASSERT_EQ(std::memcmp(full[i]->left.data(), want[i]->left.data(), bytes), 0) << "call " << call;
            ASSERT_EQ(std::memcmp(full[i]->right.data(), want[i]->right.data(), bytes), 0) << "call " << call;
        }
        // The reader takes every block now and then, only the second one at other times.
        if (call % 9 == 0) {
            // Freeing the same blocks in both models keeps their free slots in step. A call that
            // is a multiple of 9 takes precedence over a multiple of 4, as at call 36.
            for (size_t i = 0; i < want.size(); ++i) {
                full[i]->flags.Release();
                want[i]->full = false;
            }
        } else if (call % 4 == 0 && want.size() >= 2) {
            full[1]->flags.Release();
            want[1]->full = false;
        }
    });
    // More sequences than slots shows that slots were freed and reused during the run.
    EXPECT_GT(ref.counter, static_cast<uint32_t>(PhaseMeasurement::kPoolSize));
}

// The readings the GUI sees after every block are ProcessCorrelation's over the
// same cuts, bit for bit, also across reset requests from the GUI and with
// blocks that complete no window (which leave the readings alone).
TEST(PhaseReadings, MatchTheKernelAfterEveryBlock) {
    const auto x = variedsignal::VariedStereo();
    PhaseMeasurement phase;
    phase.Prepare(48000.0f, 0.13f, 0.03f);
    CorrelationSums sums;
    CorrelationReadings want;
    int32_t call = 0;
    variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
        ++call;
        // Each reset request is mirrored in the expected readings, where minimum and average
        // restart at 1.
        if (call % 7 == 0) {
            phase.ResetMinCorrelation();
            want.minimum = 1.0f;
        }
        if (call % 11 == 0) {
            phase.ResetAverageCorrelation();
            want.average = 1.0f;
        }
        // The scope is on only for even calls, so the readings must not depend on whether pairs
        // are captured.
        phase.Process(x.left.data() + pos, x.right.data() + pos, n, call % 2 == 0);
        // The kernel gets the measurement's own window length and the Prepare time values. It
        // carries its sums and readings across calls as the measurement does.
        ProcessCorrelation(x.left.data() + pos, x.right.data() + pos, n, phase.GetWindowLength(), 0.13f, 0.03f, sums,
                           want);
        ASSERT_EQ(std::bit_cast<uint32_t>(phase.GetCorrelation()), std::bit_cast<uint32_t>(want.correlation)) << call;
        ASSERT_EQ(std::bit_cast<uint32_t>(phase.GetMinCorrelation()), std::bit_cast<uint32_t>(want.minimum)) << call;
        ASSERT_EQ(std::bit_cast<uint32_t>(phase.GetAverageCorrelation()), std::bit_cast<uint32_t>(want.average))
            << call;
    });
}

}  // namespace
