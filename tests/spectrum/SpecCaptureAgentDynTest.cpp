/*
 * Tests the slot table that hands captured frames from a writer to a reader. A frame is written in
 * passes: pass 0 carries channel 0 and pass 1 carries channel 1, and a slot counts as full once
 * every configured channel has arrived. Collect returns every full slot that has not yet been
 * released, oldest capture first, so a held slot comes back on each Collect until Release frees it
 * for the writer. The tests cover a full table, reuse order, pass rules, the frame limit,
 * re-enabling, passive mode and a two-thread handoff.
 */
#include "spectrum/SpecCaptureAgentDyn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Table size handed to the constructor; the first test writes kSlots + 1 frames to overflow it.
constexpr int32_t kSlots = 32;

struct Agent : SpecCaptureAgentDyn {
    explicit Agent(int32_t channels = 2) : SpecCaptureAgentDyn(kSlots) {
        // CapacityLimitsFrames shows that a frame of 8192 values is kept under this setting and
        // one of 16384 is not.
        Configure(512, 8192, channels);
        // Without slot mode Collect returns nothing, as the passive agent in
        // EnablingDropsLeftoversAndPassiveModeCollectsNothing shows.
        SetMode(kSlotMode);
        Enable(true);
    }
    // One frame whose every value is `tag` (left) and -tag (right).
    void Frame(float tag, int32_t count = 16) {
        std::vector<float> left(static_cast<size_t>(count), tag), right(static_cast<size_t>(count), -tag);
        Capture(0, count, left.data(), false);
        Capture(1, count, right.data(), false);
    }
    // Collects without releasing, so the slots stay held and appear again in any later Collect or
    // Tags call.
    std::vector<float> Tags() {
        std::vector<CaptureSlot*> slots;
        Collect(slots);
        std::vector<float> tags;
        for (auto* s : slots) tags.push_back(s->GetChannel(0)[0]);
        return tags;
    }
};

TEST(SpecCaptureAgentDyn, FullTableDropsNewFramesUntilTheReaderReleases) {
    Agent agent;
    // Writes tags 0 to 32 into 32 slots. A full table refuses the newest frame rather than
    // overwriting the oldest.
    for (int i = 0; i < kSlots + 1; ++i) agent.Frame(static_cast<float>(i));
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    ASSERT_TRUE(agent.Collect(slots));
    ASSERT_EQ(slots.size(), static_cast<size_t>(kSlots));
    EXPECT_EQ(slots.back()->GetChannel(0)[0], 31.0f);  // the 33rd frame was dropped
    // Frees one slot, so only the next frame (99) can land, and the count returns to 32.
    SpecCaptureAgentDyn::Release(slots[0]);
    agent.Frame(99.0f);
    ASSERT_TRUE(agent.Collect(slots));
    EXPECT_EQ(slots.size(), static_cast<size_t>(kSlots));
}

// The writer reuses whichever slot is free first; the reader must still get the
// frames oldest first, and the newest frame must not look like the oldest.
TEST(SpecCaptureAgentDyn, CollectsInCaptureOrderNotTableOrder) {
    Agent agent;
    for (int i = 0; i < 4; ++i) agent.Frame(static_cast<float>(i));
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    ASSERT_TRUE(agent.Collect(slots));
    SpecCaptureAgentDyn::Release(slots[0]);  // frees table slot 0 (frame 0)
    agent.Frame(4.0f);                       // lands in table slot 0
    EXPECT_EQ(agent.Tags(), (std::vector<float>{1, 2, 3, 4}));
    ASSERT_TRUE(agent.Collect(slots));
    // The reused table slot holds frame 4, so capture order must come from the sequence numbers
    // and not from table position.
    EXPECT_LT(slots.front()->GetSequence(), slots.back()->GetSequence());
}

TEST(SpecCaptureAgentDyn, PassesAndChannels) {
    {
        Agent mono(1);
        const float data[4] = {1, 2, 3, 4};
        mono.Capture(0, 4, data, false);
        // With one channel, pass 0 completes the slot, and a stray pass 1 afterwards adds no
        // second slot.
        EXPECT_EQ(mono.Tags().size(), 1u);  // pass 0 alone completes the slot
        mono.Capture(1, 4, data, false);
        EXPECT_EQ(mono.Tags().size(), 1u);
    }
    {
        Agent stereo;
        const float data[4] = {1, 2, 3, 4};
        // A pass 1 that arrives with no pass 0 open is dropped.
        stereo.Capture(1, 4, data, false);  // no pass 0 before it
        EXPECT_TRUE(stereo.Tags().empty());
        stereo.Capture(0, 4, data, true);    // not transformed: zeros
        EXPECT_TRUE(stereo.Tags().empty());  // waits for pass 1
        stereo.Capture(1, 4, data, false);
        std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
        ASSERT_TRUE(stereo.Collect(slots));
        EXPECT_EQ(slots[0]->GetCount(), 4);
        // Passing true with pass 0 left channel 0 at zero, while channel 1 kept the copied data
        // {1, 2, 3, 4}.
        EXPECT_EQ(slots[0]->GetChannel(0)[3], 0.0f);
        EXPECT_EQ(slots[0]->GetChannel(1)[3], 4.0f);
    }
}

TEST(SpecCaptureAgentDyn, CapacityLimitsFrames) {
    Agent agent;
    std::vector<float> big(16384, 1.0f);
    agent.Capture(0, 8192, big.data(), false);
    agent.Capture(1, 8192, big.data(), false);
    // This 16384-value frame goes over the configured limit and yields no slot, so Tags counts
    // only the 8192-value frame.
    agent.Capture(0, 16384, big.data(), false);
    agent.Capture(1, 16384, big.data(), false);
    EXPECT_EQ(agent.Tags().size(), 1u);
}

TEST(SpecCaptureAgentDyn, EnablingDropsLeftoversAndPassiveModeCollectsNothing) {
    Agent agent;
    for (int i = 0; i < 3; ++i) agent.Frame(static_cast<float>(i));
    agent.Enable(false);
    // Disabling and re-enabling discards the three frames that were never collected.
    agent.Enable(true);
    EXPECT_TRUE(agent.Tags().empty());

    SpecCaptureAgentDyn passive(kSlots);
    passive.Configure(512, 8192, 2);
    passive.Enable(true);
    const float data[4] = {1, 2, 3, 4};
    passive.Capture(0, 4, data, false);
    passive.Capture(1, 4, data, false);
    // Starts with one null entry so the test can show that a failed Collect empties the vector.
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots{nullptr};
    EXPECT_FALSE(passive.Collect(slots));
    EXPECT_TRUE(slots.empty());
}

// A writer and a reader on two threads: every frame the reader sees is whole
// (both channels carry one frame's tag) and frames arrive in capture order.
TEST(SpecCaptureAgentDyn, HandsFramesAcrossThreadsWholeAndInOrder) {
    Agent agent;
    constexpr int kFrames = 3000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<float> left(64), right(64);
        for (int i = 1; i <= kFrames; ++i) {
            std::fill(left.begin(), left.end(), static_cast<float>(i));
            std::fill(right.begin(), right.end(), static_cast<float>(-i));
            agent.Capture(0, 64, left.data(), false);
            agent.Capture(1, 64, right.data(), false);
        }
        done.store(true, std::memory_order_release);
    });
    float lastTag = 0.0f;
    uint64_t lastSequence = 0;
    int received = 0;
    bool whole = true, ordered = true;
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
    for (;;) {
        // Reads the flag before Collect. If the writer had already finished, this Collect sees all
        // of its frames, and the loop stops only when that Collect finds nothing.
        const bool writerDone = done.load(std::memory_order_acquire);
        agent.Collect(slots);
        for (auto* s : slots) {
            const float tag = s->GetChannel(0)[0];
            whole = whole && s->GetChannel(0)[63] == tag && s->GetChannel(1)[0] == -tag && s->GetChannel(1)[63] == -tag;
            // Frames may be dropped while the table is full, so tags and sequences must rise
            // strictly but may skip values.
            ordered = ordered && tag > lastTag && s->GetSequence() > lastSequence;
            lastTag = tag;
            lastSequence = s->GetSequence();
            ++received;
            // Releasing each slot right after reading it keeps the table from filling, and stops
            // the next Collect from returning it again.
            SpecCaptureAgentDyn::Release(s);
        }
        if (writerDone && slots.empty()) break;
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ordered);
    EXPECT_GE(received, kSlots);  // frames may be dropped while the table is full
}

}  // namespace
