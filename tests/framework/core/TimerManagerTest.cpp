/*
 * Checks the timer manager and the per-object timer client against a fake clock, whose ticks
 * GetTicks reports while it lives. Each TimerTest case sets the fake tick, calls Tick, and
 * inspects the firings RecordFiring appends to a Recorder. The Recorder's optional action lets a
 * callback remove timers, add timers or throw from inside a tick. The cases show that a tick
 * visits the newest timer first, that the elapsed value passed to a callback counts ticks since
 * the timer was added or reset, and that a late or resumed timer fires once rather than once per
 * missed period. TimerClientTest goes through PluginServices and a Blinker, covering user-id
 * routing, the errors misuse throws, and timer removal when the owner is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/core/PluginServices.h"
#include "framework/core/Ticks.h"
#include "framework/core/TimerClient.h"
#include "framework/core/TimerManager.h"
#include "platform/Clock.h"
#include "support/FakeClock.h"

namespace {

// One callback invocation as RecordFiring saw it; the defaulted equality lets whole vectors of
// firings be compared in one EXPECT_EQ.
struct Firing {
    int32_t userId;
    uint32_t elapsed;
    bool operator==(const Firing&) const = default;
};

// Client object handed to AddTimer; action, when set, runs after the firing is recorded and
// receives the firing timer, so a test can act from inside the manager's tick.
struct Recorder {
    std::vector<Firing> firings;
    std::function<void(Timer*)> action = nullptr;
};

// Matches the manager's callback signature; client is the Recorder pointer given to AddTimer, cast
// back here.
void RecordFiring(Timer* timer, int32_t userId, void* client, uint32_t elapsed) {
    auto* recorder = static_cast<Recorder*>(client);
    recorder->firings.push_back({userId, elapsed});
    if (recorder->action) {
        recorder->action(timer);
    }
}

class TimerTest : public ::testing::Test {
protected:
    // Moves the fake clock to an absolute tick and then runs one manager pass, so each assertion
    // sees exactly the ticks listed.
    void TickAt(uint64_t tick) {
        clock.SetTicks(tick);
        manager.Tick();
    }

    // Declared before the manager, so the fake clock is constructed first and destroyed last.
    FakeClock clock{0};
    Recorder recorder;
    TimerManager manager;
};

TEST(Ticks, SeventeenMillisecondsPerTickAndTheNarrowTickWrapsWithTheClock) {
    struct Case {
        uint64_t milliseconds;
        uint32_t ticks;
        uint64_t ticks64;
    };
    // Ticks are milliseconds divided by 17, truncated: 169 ms is tick 9 and 170 ms is tick 10. The
    // last row shows the narrow tick comes from the 32-bit millisecond count, so 2^32 + 170 ms
    // gives 10 while the 64-bit tick keeps growing.
    const Case cases[] = {
        {169, 9, 9},
        {170, 10, 10},
        {0xFFFFFFFFull, 0xFFFFFFFFu / 17u, 0xFFFFFFFFull / 17u},
        {0x100000000ull + 170, 10, (0x100000000ull + 170) / 17u},
    };
    FakeClock clock;
    for (const Case& c : cases) {
        clock.SetMilliseconds(c.milliseconds);
        EXPECT_EQ(GetTicks(), c.ticks) << c.milliseconds;
        EXPECT_EQ(GetTicks64(), c.ticks64) << c.milliseconds;
    }
}

TEST_F(TimerTest, PeriodicTimerFiresFromItsLastActualFiring) {
    clock.SetTicks(100);
    manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 20);
    // Elapsed counts from the add at tick 100, not from the last firing: 119 is one short, 120
    // fires with 20, 144 is 24 ticks after 120 and fires with 44, and 200 fires with 100.
    const uint64_t ticks[] = {119, 120, 125, 139, 144, 145, 200};
    for (uint64_t t : ticks) {
        TickAt(t);
    }
    // 120 (elapsed 20), then 144 (the first tick a period after 120), then
    // 200: once, not once per missed period.
    EXPECT_EQ(recorder.firings, (std::vector<Firing>{{1, 20}, {1, 44}, {1, 100}}));
}

TEST_F(TimerTest, LateTickFiresAtTheFirstTickAfterTheDueTime) {
    clock.SetTicks(100);
    manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 20);
    // 125 fires 25 ticks in; the next period runs from that firing, so 139 (14 later) is skipped
    // and 145 (20 later) fires with elapsed 45 from the add.
    for (uint64_t t : {125, 139, 145}) {
        TickAt(t);
    }
    EXPECT_EQ(recorder.firings, (std::vector<Firing>{{1, 25}, {1, 45}}));
}

TEST_F(TimerTest, ModesOneShotZeroPeriodAndUnknownModes) {
    clock.SetTicks(0);
    Timer* oneShot = manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kOneShot, 5);
    // A periodic timer of period 0 fires on every tick.
    manager.AddTimer(&RecordFiring, 2, &recorder, TimerManager::kPeriodic, 0);
    // Mode 7 is neither constant, and this timer never fires.
    manager.AddTimer(&RecordFiring, 3, &recorder, 7, 0);
    for (uint64_t t : {1, 5, 6}) {
        TickAt(t);
    }
    // At tick 5 timer 2 fires before timer 1 although it was added after it, because a tick visits
    // the newest timer first; the one-shot fires once, at 5.
    EXPECT_EQ(recorder.firings, (std::vector<Firing>{{2, 1}, {2, 5}, {1, 5}, {2, 6}}));
    recorder.firings.clear();
    // Resetting re-arms the spent one-shot with period 3 from the current tick 6, so it fires at 9
    // with elapsed 3, counted from the reset, and not again at 10.
    TimerManager::ResetTimer(oneShot, 3);
    for (uint64_t t : {7, 9, 10}) {
        TickAt(t);
    }
    EXPECT_EQ(recorder.firings, (std::vector<Firing>{{2, 7}, {2, 9}, {1, 3}, {2, 10}}));
}

TEST_F(TimerTest, SuspendedOverdueTimerFiresOnceAtTheFirstTickAfterResuming) {
    clock.SetTicks(0);
    Timer* timer = manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 10);
    // While suspended the timer is skipped, even though tick 50 is five periods overdue.
    TimerManager::SuspendTimer(timer, true);
    TickAt(50);
    EXPECT_TRUE(recorder.firings.empty());
    TimerManager::SuspendTimer(timer, false);
    // Resuming fires it once at the first tick, 51, with elapsed counted from the add; tick 52 is
    // only one tick after that firing.
    TickAt(51);
    TickAt(52);
    EXPECT_EQ(recorder.firings, (std::vector<Firing>{{1, 51}}));
}

TEST_F(TimerTest, TimersKeepFiringWhenTheMillisecondClockWraps) {
    // Previously timers froze for up to 49.7 days: the 32-bit tick fell back
    // near 0 and stayed below every timer's last firing.
    const uint64_t beforeWrap = 0xFFFFFFFFull - 17 * 5;
    // 2^32 - 86 ms is a multiple of 17, so each 51 ms step is exactly 3 ticks and the firings
    // report elapsed 3, 6, up to 18; the last five come after the 32-bit millisecond count has
    // rolled over.
    clock.SetMilliseconds(beforeWrap);
    manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 3);
    for (int step = 0; step < 6; ++step) {
        clock.Advance(17 * 3);
        manager.Tick();
    }
    EXPECT_EQ(recorder.firings.size(), 6u);
    EXPECT_EQ(recorder.firings.back().elapsed, 18u);
    EXPECT_LT(GetTickCount(), 17u * 20u);  // the 32-bit count did wrap
}

TEST_F(TimerTest, RemovalDuringATickIsDeferredToItsEnd) {
    clock.SetTicks(0);
    Recorder other;
    Timer* older = manager.AddTimer(&RecordFiring, 1, &other, TimerManager::kPeriodic, 0);
    Timer* self = manager.AddTimer(&RecordFiring, 2, &recorder, TimerManager::kPeriodic, 0);
    // The callback removes both timers while the tick is still walking its list; the manager only
    // marks them, as the count inside shows.
    recorder.action = [&](Timer* t) {
        manager.RemoveTimer(t);
        manager.RemoveTimer(older);
        EXPECT_EQ(manager.GetTimerCount(), 2);  // only marked
    };
    TickAt(1);
    // The marked timers are dropped once Tick returns.
    EXPECT_EQ(manager.GetTimerCount(), 0);
    EXPECT_EQ(recorder.firings.size(), 1u);
    EXPECT_TRUE(other.firings.empty());  // removed before its turn
    TickAt(2);
    // No further firing: removal holds even for a period-0 timer.
    EXPECT_EQ(recorder.firings.size(), 1u);
    (void)self;
}

TEST_F(TimerTest, TimerAddedByACallbackIsFirstConsideredByTheNextTick) {
    clock.SetTicks(0);
    Recorder late;
    bool added = false;
    // The flag limits the callback to a single AddTimer, while recorder keeps firing on each tick.
    recorder.action = [&](Timer*) {
        if (!added) {
            added = true;
            manager.AddTimer(&RecordFiring, 9, &late, TimerManager::kPeriodic, 0);
        }
    };
    manager.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 0);
    TickAt(1);
    // The timer added during tick 1 is not visited in that same tick.
    EXPECT_TRUE(late.firings.empty());
    TickAt(2);
    EXPECT_EQ(late.firings.size(), 1u);
}

TEST_F(TimerTest, ThrowingCallbackIsIgnoredAndCountsAsFired) {
    clock.SetTicks(0);
    Recorder older;
    manager.AddTimer(&RecordFiring, 1, &older, TimerManager::kPeriodic, 0);
    manager.AddTimer(&RecordFiring, 2, &recorder, TimerManager::kPeriodic, 5);
    // The throw leaves RecordFiring after the firing was recorded, and TickAt still returns
    // normally.
    recorder.action = [](Timer*) { throw std::runtime_error("timer failed"); };
    TickAt(5);
    // Tick 6 is only one tick after the firing at 5, so a period-5 timer stays quiet if that
    // firing was counted.
    TickAt(6);
    EXPECT_EQ(recorder.firings.size(), 1u);  // last fire was set despite the throw
    // The older timer still runs at both ticks after the newer one threw.
    EXPECT_EQ(older.firings.size(), 2u);
}

TEST_F(TimerTest, RemovingATimerTheManagerDoesNotHoldThrowsBadTimer) {
    TimerManager other;
    Timer* foreign = other.AddTimer(&RecordFiring, 1, &recorder, TimerManager::kPeriodic, 1);
    // A null timer is accepted and does nothing.
    manager.RemoveTimer(nullptr);
    // A timer belonging to another manager is refused with BadTimer, which also records where the
    // error was raised.
    EXPECT_THROW(manager.RemoveTimer(foreign), TimerManager::BadTimer);
    EXPECT_STREQ(AppFrame::LastErrorLocation().path, "VSTFramework\\Source\\CoreFramework\\Core\\TimerManager");
    EXPECT_EQ(AppFrame::LastErrorLocation().line, 250);
    // The owning manager still removes it normally.
    other.RemoveTimer(foreign);
    EXPECT_EQ(other.GetTimerCount(), 0);
}

// A timer-owning object as frames use it.
class Blinker : public TimerClient<Blinker> {
public:
    // Passes itself as the object whose member handlers TimerClient calls.
    explicit Blinker(PluginServices* services) : TimerClient<Blinker>(services, this) {}
    void OnTimer() {
        // GetCurrentUserId gives the user id of the timer being dispatched.
        fired.push_back(GetCurrentUserId());
        if (onTimer) {
            onTimer();
        }
    }
    std::vector<int32_t> fired;
    std::function<void()> onTimer = nullptr;
};

class TimerClientTest : public ::testing::Test {
protected:
    void TickAt(uint64_t tick) {
        clock.SetTicks(tick);
        services.GetTimerManagerOrNull()->Tick();
    }

    FakeClock clock{0};
    PluginServices services;
};

TEST_F(TimerClientTest, RoutesEachTimerToItsHandlerWithItsUserId) {
    Blinker blinker(&services);
    blinker.StartTimer(TimerManager::kPeriodic, 2, &Blinker::OnTimer, 1);
    blinker.StartTimer(TimerManager::kOneShot, 1, &Blinker::OnTimer, 2);
    // A null handler: the timer is started but nothing reaches fired.
    blinker.StartTimer(TimerManager::kPeriodic, 1, nullptr, 3);
    TickAt(1);
    TickAt(2);
    // Tick 1 fires only the one-shot (id 2); tick 2 fires the period-2 timer (id 1), while the
    // spent one-shot stays silent.
    EXPECT_EQ(blinker.fired, (std::vector<int32_t>{2, 1}));
}

TEST_F(TimerClientTest, UserIdRulesForStartStopResetAndSuspend) {
    Blinker blinker(&services);
    blinker.StartTimer(TimerManager::kPeriodic, 1, &Blinker::OnTimer, 1);
    struct Case {
        const char* operation;
        std::function<void()> call;
        int line;
    };
    // Each row must throw BadTimerUserId and record the line that raised it: starting an id
    // already in use, and resetting or suspending an id with no timer.
    const Case cases[] = {
        {"start in use", [&] { blinker.StartTimer(TimerManager::kPeriodic, 1, &Blinker::OnTimer, 1); }, 120},
        {"reset unknown", [&] { blinker.ResetTimer(5, 1); }, 171},
        {"suspend unknown", [&] { blinker.SuspendTimer(5, true); }, 186},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.operation;
        } catch (const Blinker::BadTimerUserId&) {
            EXPECT_STREQ(AppFrame::LastErrorLocation().path,
                         "..\\..\\VSTFramework\\Source\\CoreFramework\\Core\\TimerClient");
            EXPECT_EQ(AppFrame::LastErrorLocation().line, c.line) << c.operation;
        }
    }
    // None of the failed calls added or removed a timer.
    EXPECT_EQ(services.GetTimerManagerOrNull()->GetTimerCount(), 1);
    TickAt(1);
    EXPECT_EQ(blinker.fired.size(), 1u);  // the first timer kept running
    blinker.StopTimer(5);                 // unknown: nothing
    blinker.StopTimer(1);
    // Once stopped, id 1 is free for a new timer.
    blinker.StartTimer(TimerManager::kPeriodic, 1, &Blinker::OnTimer, 1);
    TickAt(2);
    EXPECT_EQ(blinker.fired.size(), 2u);
}

TEST_F(TimerClientTest, DestroyingTheOwnerRemovesItsTimersAlsoFromInsideItsHandler) {
    {
        Blinker blinker(&services);
        blinker.StartTimer(TimerManager::kPeriodic, 1, &Blinker::OnTimer, 1);
        blinker.StartTimer(TimerManager::kPeriodic, 1, &Blinker::OnTimer, 2);
    }
    EXPECT_EQ(services.GetTimerManagerOrNull()->GetTimerCount(), 0);

    // An error panel deletes itself from its one-shot timer of period 0.
    auto* panel = new Blinker(&services);
    panel->StartTimer(TimerManager::kOneShot, 0, &Blinker::OnTimer, 1);
    panel->StartTimer(TimerManager::kPeriodic, 0, &Blinker::OnTimer, 2);
    // The first handler to run deletes its owner mid-tick; the destructor's removals leave the
    // manager empty once the tick ends.
    panel->onTimer = [panel] { delete panel; };
    TickAt(1);
    EXPECT_EQ(services.GetTimerManagerOrNull()->GetTimerCount(), 0);
}

TEST_F(TimerClientTest, EmptyManagerTickTouchesNothing) {
    // A tick over no timers leaves the manager empty and throws nothing.
    TickAt(10);
    EXPECT_EQ(services.GetTimerManagerOrNull()->GetTimerCount(), 0);
}

}  // namespace
