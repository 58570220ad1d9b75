/*
 * Tests the alarm manager at run time. It covers how values are compared with thresholds, how
 * plain and group alarms register, and which offered values an alarm accepts. It also checks how a
 * group's value comes from its members' severities, its trigger severity and its mode, and the
 * exact order of messages each operation sends. Fixture tests hold an AlarmLog subscribed to both
 * manager message classes; it records every message as a four-character code and alarm name, so
 * log.Take() can be compared with expected lines. Tests register alarms first and then drive
 * UpdateAlarmValue, the Set calls and the Reset calls. Others check a manager built without
 * services and one destroyed before its subscriber.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AlarmTestSupport.h"
#include "framework/core/PluginServices.h"
#include "framework/serialization/ThrowingCheck.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"

using namespace AlarmTest;
using Lines = std::vector<std::string>;
using M = KVLAlarmManager;

namespace {

// Used both as an offered value and as a threshold; any comparison involving it yields false.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Members are built in order: services, then the manager holding its address, then the log
// subscribed to the manager. The log is therefore destroyed first.
class AlarmManagerTest : public ::testing::Test {
protected:
    PluginServices services;
    KVLAlarmManager manager{&services};
    AlarmLog log{&services, manager};
};

TEST(AlarmCompare, ModesAbsoluteFlagAndNaN) {
    struct Case {
        float value;
        uint32_t mode;
        bool absolute;
        float reference;
        bool result;
    };
    // With the absolute flag both sides are compared as magnitudes, so -0.7 >= 0.6 holds (0.7 >=
    // 0.6) and 0.5 < -0.6 holds (0.5 < 0.6). Unknown modes such as 4 or 0xFFFFFFFF always give
    // false.
    const Case cases[] = {
        {1, M::kGreaterOrEqual, false, 1, true},
        {1, M::kGreater, false, 1, false},
        {1, M::kLessOrEqual, false, 1, true},
        {1, M::kLess, false, 1, false},
        {2, M::kGreater, false, 1, true},
        {0, M::kLess, false, 1, true},
        {1, 4, false, 0, false},
        {1, 0xFFFFFFFFu, false, 0, false},
        {-0.7f, M::kGreaterOrEqual, true, 0.6f, true},
        {-0.7f, M::kGreaterOrEqual, false, 0.6f, false},
        {0.5f, M::kLess, true, -0.6f, true},
        {kNaN, M::kGreaterOrEqual, false, 0, false},
        {kNaN, M::kLess, false, 0, false},
        {0, M::kGreaterOrEqual, false, kNaN, false},
        {0, M::kLessOrEqual, true, kNaN, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::CompareToThreshold(c.value, c.mode, c.absolute, c.reference), c.result)
            << c.value << " mode " << c.mode << " abs " << c.absolute << " ref " << c.reference;
    }
}

TEST_F(AlarmManagerTest, RegistrationKeepsTheFirstParametersAndSendsNothing) {
    // The sixth argument, 1.5, is the reset value, which becomes the initial current value checked
    // below.
    manager.RegisterAlarm("a", Params(0, 10, 5, M::kGreater, 2, 1.5f));
    // Same name again: ignored while the first record is active, so threshold 5 and severity 2
    // stay.
    manager.RegisterAlarm("a", Params(-1, 1, 0, M::kLess, 1, 0));
    const M::AlarmInfo* a = manager.FindAlarm("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->params.threshold, 5);
    EXPECT_EQ(a->severity, 2);
    EXPECT_EQ(a->currentValue, 1.5f);
    EXPECT_TRUE(a->active);
    EXPECT_FALSE(a->triggered);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(manager.FindAlarm("b"), nullptr);

    manager.FindAlarm("a")->active = false;  // nothing in the system clears it; a stand-in
    manager.UpdateAlarmValue("a", 9, false, false);
    manager.ResetAlarm("a");
    EXPECT_TRUE(log.Take().empty());  // inactive records ignore values and resets
    // Registering an inactive record re-activates it with "acti" but keeps its first parameters.
    manager.RegisterAlarm("a", Params(0, 1, 0));
    EXPECT_EQ(log.Take(), (Lines{"acti a"}));
    EXPECT_EQ(manager.FindAlarm("a")->params.threshold, 5);
}

TEST_F(AlarmManagerTest, GroupRegistrationFixesItsComparison) {
    // "x" need not exist; the group registers anyway.
    manager.RegisterAlarm("g", GroupParams({"x"}, M::kGroupAny, 1));
    const M::AlarmInfo* g = manager.FindAlarm("g");
    EXPECT_TRUE(manager.IsGroupAlarm("g"));
    EXPECT_FALSE(manager.IsGroupAlarm("x"));
    // A group's comparison is fixed at >= 1 with range 1..1, so its value 1 means triggered and 0
    // means quiet.
    EXPECT_EQ(g->params.compareMode, M::kGreaterOrEqual);
    EXPECT_EQ(g->params.minimum, 1.0f);
    EXPECT_EQ(g->params.maximum, 1.0f);
    EXPECT_EQ(g->params.threshold, 1.0f);
    EXPECT_EQ(g->currentValue, 0.0f);
}

TEST_F(AlarmManagerTest, OfferedValuesMoveOnlyTowardsTheAlarmSide) {
    struct Case {
        const char* what;
        M::AlarmParams params;
        float offered;
        bool force;
        bool notify;
        float held;
        bool triggered;
        Lines messages;
    };
    // With mode > and reset value 2, offering 2 or 1 keeps 2 silently. Mode >= accepts the equal
    // value 2 (nval) without triggering, since 2 >= 5 is false. Forcing accepts any value, NaN
    // too; notify sends clrA even without a state change. An unknown mode rejects even 8.
    const Case cases[] = {
        {"equal value, mode >", Params(0, 10, 5, M::kGreater, 3, 2), 2, false, false, 2, false, {}},
        {"equal value, mode >=", Params(0, 10, 5, M::kGreaterOrEqual, 3, 2), 2, false, false, 2, false, {"nval a"}},
        {"lower value, mode >", Params(0, 10, 5, M::kGreater, 3, 2), 1, false, false, 2, false, {}},
        {"crosses, mode >", Params(0, 10, 5, M::kGreater, 3, 2), 6, false, false, 6, true, {"nval a", "trig a"}},
        {"crosses, mode <", Params(-10, 0, -3, M::kLess, 3, 0), -4, false, false, -4, true, {"nval a", "trig a"}},
        {"magnitudes",
         Params(0, 1, 0.6f, M::kGreaterOrEqual, 3, 0.5f, true),
         -0.7f,
         false,
         false,
         -0.7f,
         true,
         {"nval a", "trig a"}},
        {"NaN dropped", Params(0, 10, 5, M::kGreater, 3, 2), kNaN, false, false, 2, false, {}},
        {"NaN forced", Params(0, 10, 5, M::kGreater, 3, 2), kNaN, true, false, kNaN, false, {"nval a"}},
        {"forced lower", Params(0, 10, 5, M::kGreater, 3, 2), 1, true, false, 1, false, {"nval a"}},
        {"notify unchanged", Params(0, 10, 5, M::kGreater, 3, 2), 3, false, true, 3, false, {"nval a", "clrA a"}},
        {"unknown mode", Params(0, 10, 5, 9, 3, 2), 8, false, false, 2, false, {}},
    };
    for (const Case& c : cases) {
        PluginServices localServices;
        KVLAlarmManager local(&localServices);
        AlarmLog localLog(&localServices, local);
        local.RegisterAlarm("a", c.params);
        local.UpdateAlarmValue("a", c.offered, c.force, c.notify);
        const M::AlarmInfo* a = local.FindAlarm("a");
        // NaN never equals itself, so EXPECT_EQ could not match it.
        if (std::isnan(c.held)) {
            EXPECT_TRUE(std::isnan(a->currentValue)) << c.what;
        } else {
            EXPECT_EQ(a->currentValue, c.held) << c.what;
        }
        EXPECT_EQ(a->triggered, c.triggered) << c.what;
        EXPECT_EQ(localLog.Take(), c.messages) << c.what;
    }
}

TEST_F(AlarmManagerTest, GroupValueFollowsTriggerSeverityAndMode) {
    struct Member {
        int32_t severity;
        bool triggered;
    };
    struct Case {
        const char* what;
        uint32_t mode;
        int32_t triggerSeverity;
        std::vector<Member> members;
        float value;
        int32_t highest;
    };
    // With trigger 1 in kGroupAny, severities 0 and 4 are not counted. With trigger 4, a
    // severity-4 member counts and a severity-3 member does not. Highest is the largest severity
    // among counted triggered members: in "master: any counted member", 2. A mode other than
    // kGroupAny behaves as kGroupAll.
    const Case cases[] = {
        {"trigger severity 0 never counts", M::kGroupAny, 0, {{3, true}}, 0, 0},
        {"all: nothing counted", M::kGroupAll, 1, {{0, true}, {0, true}}, 0, 0},
        {"default 4: severity 3 is not counted", M::kGroupAll, 4, {{3, true}}, 0, 0},
        {"default 4: a sub-alarm counts", M::kGroupAll, 4, {{4, true}, {3, false}}, 1, 0},
        {"master ignores 0 and 4", M::kGroupAny, 1, {{0, true}, {4, true}, {2, false}}, 0, 0},
        {"master: any counted member", M::kGroupAny, 1, {{0, true}, {1, true}, {2, true}, {3, false}}, 1, 2},
        {"all: every counted member", M::kGroupAll, 2, {{2, true}, {3, true}, {1, false}}, 1, 3},
        {"all: one counted member quiet", M::kGroupAll, 2, {{2, true}, {3, false}}, 0, 2},
        {"other mode means all", 7, 2, {{2, true}, {3, false}}, 0, 2},
    };
    for (const Case& c : cases) {
        PluginServices localServices;
        KVLAlarmManager local(&localServices);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.members.size(); ++i) {
            names.push_back("m" + std::to_string(i));
            // Threshold 0.5 with mode >, so offering 1 triggers a member and one never offered
            // stays quiet at 0.
            local.RegisterAlarm(names.back(), Params(0, 10, 0.5f, M::kGreater, c.members[i].severity));
        }
        local.RegisterAlarm("g", GroupParams(names, c.mode, c.triggerSeverity));
        for (size_t i = 0; i < c.members.size(); ++i) {
            if (c.members[i].triggered) {
                local.UpdateAlarmValue(names[i], 1.0f, false, false);
            }
        }
        local.SetGroupTriggerSeverity("g", c.triggerSeverity);  // evaluates once more
        EXPECT_EQ(local.FindAlarm("g")->currentValue, c.value) << c.what;
        // A group is triggered exactly when its value is 1.
        EXPECT_EQ(local.FindAlarm("g")->triggered, c.value == 1.0f) << c.what;
        EXPECT_EQ(local.FindAlarm("g")->highestTriggeredMemberSeverity, c.highest) << c.what;
    }
}

TEST_F(AlarmManagerTest, MessageOrderOfTheOperations) {
    manager.RegisterAlarm("L", Params(-10, 10, 3, M::kGreater, 2));
    manager.RegisterAlarm("R", Params(-10, 10, 3, M::kGreater, 2));
    // "missing" is never registered and does not stop g from being evaluated; "top" is a group
    // whose only member is the group g.
    manager.RegisterAlarm("g", GroupParams({"L", "R", "missing"}, M::kGroupAny, 1));
    manager.RegisterAlarm("top", GroupParams({"g"}, M::kGroupAny, 1));

    struct Step {
        const char* what;
        std::function<void()> action;
        Lines messages;
    };
    // The steps share one manager and run in order, so each expectation depends on the state left
    // by the steps before it.
    const Step steps[] = {
        {"member triggers; the group and its group follow",
         [&] { manager.UpdateAlarmValue("L", 5, false, false); },
         {"nval L", "trig L", "nval g", "trig g", "nval top", "trig top"}},
        {"value further on the alarm side: no state change",
         [&] { manager.UpdateAlarmValue("L", 6, false, false); },
         {"nval L"}},
        {"severity of a triggered member: the group's highest severity changes",
         [&] { manager.SetAlarmSeverity("L", 3); },
         {"asev L", "trig L", "nval g", "trig g", "nval top"}},
        {"threshold clamped; crossing back clears",
         [&] { manager.SetAlarmThreshold("L", 50); },
         {"aTHc L", "nval L", "clrA L", "nval g", "clrA g", "nval top", "clrA top"}},
        {"threshold change without crossing", [&] { manager.SetAlarmThreshold("R", 4); }, {"aTHc R", "nval R"}},
        {"group trigger severity", [&] { manager.SetGroupTriggerSeverity("g", 2); }, {"gtsc g", "nval g"}},
        {"trigger severity of a plain alarm does nothing", [&] { manager.SetGroupTriggerSeverity("L", 2); }, {}},
        {"resetting a group resets every member, triggered or not",
         [&] { manager.ResetAlarm("top"); },
         // g stays 0 and is not re-announced, so "top" is not evaluated again.
         {"clrA L", "nval L", "nval g", "clrA R", "nval R", "nval g"}},
        {"unknown names are ignored",
         [&] {
             manager.UpdateAlarmValue("nope", 1, true, true);
             manager.ResetAlarm("nope");
             manager.SetAlarmSeverity("nope", 1);
             manager.SetAlarmThreshold("nope", 1);
             manager.ResetTriggeredMembers("nope");
         },
         {}},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(log.Take(), step.messages) << step.what;
    }
    // SetAlarmThreshold("L", 50) was clamped to the maximum 10.
    EXPECT_EQ(manager.FindAlarm("L")->params.threshold, 10.0f);
}

TEST_F(AlarmManagerTest, SubscribersReadTheClampedThreshold) {
    manager.RegisterAlarm("a", Params(-60, 0, -20, M::kGreater));
    float seen = 0;
    // Captures the threshold inside the kThresholdChanged message, before the call returns.
    log.onMessage = [&](int32_t code, const M::AlarmInfo& record) {
        if (code == M::kThresholdChanged) {
            seen = record.params.threshold;
        }
    };
    manager.SetAlarmThreshold("a", -100);
    // -100 was clamped to the minimum -60 before subscribers were told.
    EXPECT_EQ(seen, -60);
}

TEST_F(AlarmManagerTest, NaNThresholdIsRefused) {
    // A NaN threshold would make the alarm never trigger and be saved again.
    manager.RegisterAlarm("a", Params(0, 10, 5));
    manager.SetAlarmThreshold("a", kNaN);
    EXPECT_EQ(manager.FindAlarm("a")->params.threshold, 5);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(AlarmManagerTest, ResetTriggeredMembersResetsOnlyTriggeredOnes) {
    manager.RegisterAlarm("L", Params(0, 10, 3));
    manager.RegisterAlarm("R", Params(0, 10, 3));
    manager.RegisterAlarm("g", GroupParams({"L", "R"}, M::kGroupAny, 1));
    // 5 > 3 triggers R; 2 leaves L quiet.
    manager.UpdateAlarmValue("R", 5, false, false);
    manager.UpdateAlarmValue("L", 2, false, false);
    log.Take();
    manager.ResetTriggeredMembers("g");
    // Only R is reset; L's value 2 stays untouched.
    EXPECT_EQ(log.Take(), (Lines{"clrA R", "nval R", "nval g", "clrA g"}));
    EXPECT_EQ(manager.FindAlarm("L")->currentValue, 2);
    manager.ResetTriggeredMembers("L");  // not a group
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(AlarmManagerTest, GroupListedAmongItsOwnMembersIsResetOnce) {
    manager.RegisterAlarm("a", Params(0, 10, 3));
    // The group lists itself as a member.
    manager.RegisterAlarm("loop", GroupParams({"a", "loop"}, M::kGroupAny, 1));
    manager.UpdateAlarmValue("a", 5, false, false);
    log.Take();
    // Visiting "loop" again while resetting it must not recurse; "a" is reset first.
    manager.ResetAlarm("loop");
    const Lines lines = log.Take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "clrA a");
    EXPECT_FALSE(manager.FindAlarm("a")->triggered);
}

TEST_F(AlarmManagerTest, SubscriberMayRegisterGroupsWhileGroupsAreReevaluated) {
    manager.RegisterAlarm("a", Params(0, 10, 3));
    manager.RegisterAlarm("g0", GroupParams({"a"}, M::kGroupAny, 1));
    int added = 0;
    log.onMessage = [&](int32_t code, const M::AlarmInfo& record) {
        // The guard limits registration to one batch of 20, done inside g0's trigger message while
        // groups are being re-evaluated.
        if (code == M::kTriggered && record.name == "g0" && added < 20) {
            for (int i = 0; i < 20; ++i) {
                manager.RegisterAlarm("extra" + std::to_string(added++), GroupParams({"a"}, M::kGroupAny, 1));
            }
        }
    };
    manager.UpdateAlarmValue("a", 5, false, false);
    EXPECT_TRUE(manager.FindAlarm("g0")->triggered);
    // A group registered during the re-evaluation is evaluated too: the last one added, extra19,
    // also ends up triggered.
    EXPECT_TRUE(manager.FindAlarm("extra19")->triggered);
}

TEST_F(AlarmManagerTest, ValueNamesWorkAsAlarmNames) {
    manager.RegisterAlarm(ValueNames::kLevOverloadL, Params(0, 1, 0.5f, M::kGreaterOrEqual));
    manager.RegisterAlarm(ValueNames::kLevOverloadR, Params(0, 1, 0.5f, M::kGreaterOrEqual));
    std::vector<std::string> members(ValueNames::kLevOverloadMembers.begin(), ValueNames::kLevOverloadMembers.end());
    manager.RegisterAlarm(ValueNames::kLevOverloadGroup, GroupParams(members, M::kGroupAny, 1));
    // The literal names used here must match the constants, or the group would not follow.
    manager.UpdateAlarmValue("lev_meter.overload.R", 1, false, false);
    EXPECT_TRUE(manager.FindAlarm("lev_meter.overload")->triggered);
}

TEST(AlarmManagerWithoutCore, WorksAndSendsNothing) {
    // Without services, alarms still work; there is simply nowhere to send messages.
    KVLAlarmManager manager(nullptr);
    manager.RegisterAlarm("a", Params(0, 10, 3));
    manager.UpdateAlarmValue("a", 5, false, false);
    EXPECT_TRUE(manager.FindAlarm("a")->triggered);
}

TEST(AlarmManagerLifetime, SubscribersAreToldWhenTheManagerGoes) {
    PluginServices services;
    auto manager = std::make_unique<KVLAlarmManager>(&services);
    AlarmLog log(&services, *manager);
    // Destroying the manager ends the subscription; AlarmLog ignores the kMsgClassRemoved it
    // receives.
    manager.reset();
    EXPECT_EQ(log.GetSubscriptionCount(), 0u);
}

}  // namespace
