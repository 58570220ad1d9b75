/*
 * Exercises MeteringManager, which takes values from the audio side, and the MeterValue readers it
 * creates. Each reader has its own read mark, hold time and link back to its manager. The tests
 * cover the latch that keeps the highest unread value and a linear manager that reports in
 * decibels. They also cover hold expiry measured against an injected tick function, unlinking in
 * both directions when either side is detached or destroyed, and the fixed-size reader table. The
 * last tests create and delete readers while another thread writes, and check the shared tick
 * clock as the default tick source.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "framework/audio/MeteringManager.h"
#include "framework/core/AppFrameException.h"
#include "support/FakeClock.h"

namespace {

// This tick function is passed to the managers so each test sets the time directly. Tests that
// depend on the start tick assign it before they construct the manager.
uint32_t gFakeTicks = 0;
uint32_t FakeTicks() { return gFakeTicks; }

}  // namespace

// A new reader starts unread with the value 0. SetAuxParameter stores the magnitude, so -3 reads
// back as 3.
TEST(MeteringManager, NewMeterValueDefaults) {
    MeteringManager db(false, &FakeTicks);
    std::unique_ptr<MeterValue> value(db.CreateMeterValue());
    EXPECT_EQ(value->GetManager(), &db);
    EXPECT_FALSE(value->IsRead());
    EXPECT_EQ(value->GetAuxParameter(), 12.0f);
    EXPECT_EQ(value->GetSecondAuxParameter(), -160.0f);
    value->SetAuxParameter(-3.0f);
    EXPECT_EQ(value->GetAuxParameter(), 3.0f);
    EXPECT_EQ(value->Read(), 0.0f);
    EXPECT_TRUE(value->IsRead());
}

// Until a reader has read, UpdatePeak keeps the larger value, while GetCurrentValue follows every
// write. So 5 then 3 leaves the current value at 3, but the reader sees 5. SetValue with false
// bypasses the latch, and Reset drops the reader to -1000.
TEST(MeteringManager, LatchKeepsTheHighestUnreadValue) {
    gFakeTicks = 100;
    MeteringManager manager(false, &FakeTicks);
    std::unique_ptr<MeterValue> value(manager.CreateMeterValue());
    manager.UpdatePeak(5.0f);
    manager.UpdatePeak(3.0f);
    EXPECT_EQ(manager.GetCurrentValue(), 3.0f);
    EXPECT_EQ(value->Read(), 5.0f);
    manager.UpdatePeak(3.0f);  // after a read, a lower value replaces it
    EXPECT_EQ(value->Read(), 3.0f);
    manager.SetValue(1.0f, false);  // without latch every write replaces
    EXPECT_EQ(value->Read(), 1.0f);
    manager.Reset();
    EXPECT_EQ(value->Read(), -1000.0f);
}

// A fresh reader's 0 counts as unread, so a first peak of -6 cannot lower it. Only after that 0
// has been read does -6 come through.
TEST(MeteringManager, FreshValueHoldsZeroAgainstLowerPeaksUntilRead) {
    MeteringManager manager(false, &FakeTicks);
    std::unique_ptr<MeterValue> value(manager.CreateMeterValue());
    manager.UpdatePeak(-6.0f);
    EXPECT_EQ(value->Read(), 0.0f);
    manager.UpdatePeak(-6.0f);
    EXPECT_EQ(value->Read(), -6.0f);
}

// Read marks belong to each reader. After fast reads 5, the lower value 2 replaces it for fast.
// Slow has never read, so it still holds 5.
TEST(MeteringManager, EachReaderHasItsOwnReadMark) {
    MeteringManager manager(false, &FakeTicks);
    std::unique_ptr<MeterValue> fast(manager.CreateMeterValue());
    std::unique_ptr<MeterValue> slow(manager.CreateMeterValue());
    manager.UpdatePeak(5.0f);
    EXPECT_EQ(fast->Read(), 5.0f);
    manager.UpdatePeak(2.0f);
    EXPECT_EQ(fast->Read(), 2.0f);
    EXPECT_EQ(slow->Read(), 5.0f);
}

// One hold-expiry case: whether the manager is linear, the tick at which the peak is written, how
// many ticks later it is read, and the expected reading in dB.
struct HoldCase {
    bool linear;
    uint32_t start;
    uint32_t readAfter;
    float expected;
};

// With a hold of 30 ticks, a read 30 ticks after the peak still shows it, and a read 31 ticks
// after shows the rest value -1000. The cases starting at 0xFFFFFFF0 read after the tick count has
// wrapped past zero, and the elapsed time is still counted correctly.
TEST(MeteringManager, HoldTicksFallBackToTheRestValue) {
    const HoldCase cases[] = {
        {false, 1000, 30, -6.0f},            // exactly the hold: still the value
        {false, 1000, 31, -1000.0f},         // beyond it: the rest value
        {true, 1000, 31, -1000.0f},          // linear rest value 0 reads as -1000 dB
        {false, 0xFFFFFFF0u, 31, -1000.0f},  // across the 32-bit wrap
        {false, 0xFFFFFFF0u, 20, -6.0f},
    };
    for (const HoldCase& c : cases) {
        gFakeTicks = c.start;
        MeteringManager manager(c.linear, &FakeTicks);
        std::unique_ptr<MeterValue> value(manager.CreateMeterValue());
        value->SetHoldTicks(30);
        value->Read();  // a fresh value (0, unread) would keep a lower peak
        // The value 0.5011872 is 10^(-6/20), so linear and decibel managers receive the same -6 dB
        // level.
        manager.UpdatePeak(c.linear ? 0.5011872f : -6.0f);
        gFakeTicks = c.start + c.readAfter;
        EXPECT_NEAR(value->Read(), c.expected, 1e-3f) << c.start << " + " << c.readAfter;
    }
}

// A linear manager converts when read: 0.1 reads as 20·log10(0.1) = -20 dB.
TEST(MeteringManager, LinearManagerReadsInDecibels) {
    MeteringManager manager(true, &FakeTicks);
    std::unique_ptr<MeterValue> value(manager.CreateMeterValue());
    manager.UpdatePeak(0.1f);
    EXPECT_NEAR(value->Read(), -20.0f, 1e-4f);
    EXPECT_EQ(value->Read(), -20.0f);  // value stays; only marked read
}

// Deleting a reader or calling Detach removes it from the manager's count. Destroying the manager
// clears the link of each remaining reader but leaves its last value readable, and the test still
// deletes those readers itself.
TEST(MeteringManager, DetachAndDestructionUnlinkBothWays) {
    auto manager = std::make_unique<MeteringManager>(false, &FakeTicks);
    MeterValue* kept = manager->CreateMeterValue();
    {
        std::unique_ptr<MeterValue> gone(manager->CreateMeterValue());
        EXPECT_EQ(manager->GetMeterValueCount(), 2);
    }  // deleting a reader unlinks it
    EXPECT_EQ(manager->GetMeterValueCount(), 1);
    kept->Detach();
    EXPECT_EQ(kept->GetManager(), nullptr);
    EXPECT_EQ(manager->GetMeterValueCount(), 0);
    kept->Detach();  // twice is harmless

    MeterValue* orphan = manager->CreateMeterValue();
    manager->SetValue(-3.0f, false);
    manager.reset();
    EXPECT_EQ(orphan->GetManager(), nullptr);
    EXPECT_EQ(orphan->Read(), -3.0f);
    delete orphan;
    delete kept;
}

// The table holds exactly kMaxMeterValues readers, and one more throws ResAlloc. Deleting any
// reader frees a slot that the next create takes.
TEST(MeteringManager, ReaderTableHasAFixedCapacity) {
    MeteringManager manager(false, &FakeTicks);
    std::vector<std::unique_ptr<MeterValue>> values;
    for (int i = 0; i < MeteringManager::kMaxMeterValues; ++i) {
        values.emplace_back(manager.CreateMeterValue());
    }
    EXPECT_THROW(manager.CreateMeterValue(), AppFrame::ResAlloc);
    values.pop_back();
    values.emplace_back(manager.CreateMeterValue());  // a freed slot is reused
    EXPECT_EQ(manager.GetMeterValueCount(), MeteringManager::kMaxMeterValues);
}

TEST(MeteringManager, ReadersComeAndGoWhileTheAudioThreadWrites) {
    // The audio thread writes without a lock while the GUI thread creates,
    // reads, detaches and deletes readers. Run under the sanitizers, any
    // access to a freed reader or a torn value shows here.
    MeteringManager manager(false, &FakeTicks);
    // This reader lives through the whole loop. The final count of 1 shows that every reader made
    // inside the loop, detached or not, was unlinked.
    std::unique_ptr<MeterValue> steady(manager.CreateMeterValue());
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float v = 0.0f;
        while (!stop.load()) {
            manager.UpdatePeak(v);
            // The written values cycle from 0 to 101, the same range every read is checked
            // against.
            v = v > 100.0f ? 0.0f : v + 1.0f;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        std::unique_ptr<MeterValue> reader(manager.CreateMeterValue());
        const float read = reader->Read();
        EXPECT_TRUE(read >= 0.0f && read <= 101.0f) << read;
        if (i % 2 == 0) {
            reader->Detach();
        }
    }
    const float last = steady->Read();
    stop = true;
    audio.join();
    EXPECT_TRUE(last >= 0.0f && last <= 101.0f);
    EXPECT_EQ(manager.GetMeterValueCount(), 1);
}

// Without a tick function, the manager uses the shared tick clock, here the fake one. The two
// reads fall on either side of the end of the 30-tick hold, at 1030 and 1031.
TEST(MeteringManager, DefaultTickSourceIsTheTickClock) {
    FakeClock clock(1000 * 17);
    MeteringManager manager(false);
    std::unique_ptr<MeterValue> value(manager.CreateMeterValue());
    value->SetHoldTicks(30);
    value->Read();
    manager.UpdatePeak(-6.0f);
    clock.SetTicks(1030);
    EXPECT_EQ(value->Read(), -6.0f);
    clock.SetTicks(1031);
    EXPECT_EQ(value->Read(), -1000.0f);
}
