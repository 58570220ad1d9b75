/*
 * Tests that the alarm manager writes its alarms into an XML settings archive and reads them back.
 * The archive holds an alarm_count attribute followed by one PersistentAlarmInfo entry per alarm,
 * in name order. An entry read for a name that is not yet registered waits as a pending value and
 * is applied unclamped, with no messages, when that name registers. An entry for an alarm already
 * registered is applied at once, clamped, and its changes are announced. Each test saves from one
 * manager and loads into a fresh one with its own PluginServices, so alarms, pending values and
 * subscribers never leak between managers.
 */
#include <gtest/gtest.h>

#include <regex>

#include "AlarmTestSupport.h"
#include "framework/core/PluginServices.h"
#include "framework/serialization/ThrowingCheck.h"
#include "product/KVLAlarmManager.h"

using namespace AlarmTest;
using Lines = std::vector<std::string>;
using M = KVLAlarmManager;

namespace {

// Two managers number their archive objects differently. Every id="digits" becomes id="ID", so two
// saved texts compare equal when they differ only in object ids.
std::string MaskIds(const std::string& text) {
    return std::regex_replace(text, std::regex("id=\"[0-9]+\""), "id=\"ID\"");
}

// One persisted entry for the alarm "g" and what "g" (registered with
// threshold -20, severity 3, trigger severity 4) holds once it has been read.
struct ReadCase {
    const char* what;
    // Extra (name, type, value) triples for the entry; EntryText puts the "uai" name triple in
    // front of them.
    std::vector<std::vector<std::string>> attributes;
    // Expected values of "g" after the read. -20, 3 and 4 are the registered values, so a case
    // expecting all three shows the entry's values were refused or absent.
    float threshold;
    int32_t severity;
    int32_t triggerSeverity;
};
// Each refused case changes one attribute, yet every value falls back to the registered one.
// "threshold alone" shows that a usable threshold is taken even when the entry carries no
// severity.
const ReadCase kReadCases[] = {
    {"usable values", {{"th", "f", "-5"}, {"severity", "i", "1"}, {"groupTriggerSeverity", "i", "2"}}, -5, 1, 2},
    {"severity too high", {{"severity", "i", "9"}}, -20, 3, 4},
    {"severity 7 and no threshold", {{"severity", "i", "7"}}, -20, 3, 4},
    {"severity negative", {{"severity", "i", "-1"}}, -20, 3, 4},
    {"trigger severity out of range", {{"groupTriggerSeverity", "i", "5"}}, -20, 3, 4},
    {"infinite threshold", {{"th", "f", "1e999"}}, -20, 3, 4},
    {"threshold beyond single precision", {{"th", "f", "-1e300"}}, -20, 3, 4},
    {"threshold alone", {{"th", "f", "-7"}}, -7, 3, 4},
    {"nothing but the name", {}, -20, 3, 4},
};

// Builds a manager object with a count of 1 and a single entry at index 0. For "threshold alone"
// the entry holds uai g, then th -7.
std::string EntryText(const ReadCase& c) {
    std::vector<std::vector<std::string>> attributes = c.attributes;
    // The name goes first, the order in which Save writes an entry's attributes.
    attributes.insert(attributes.begin(), {"uai", "str", "g"});
    return ManagerText("\t<att name=\"alarm_count\" type=\"i\">1</att>\n" + InfoText(0, attributes));
}

// Threshold -20 in the range -60..0, mode kLess, severity 3 and trigger severity 4: the values
// kReadCases expect when an entry is refused.
KVLAlarmManager::AlarmParams RegisteredParams() {
    auto params = Params(-60, 0, -20, M::kLess, 3);
    params.groupTriggerSeverity = 4;
    return params;
}

// Fixture whose manager "source" produces the text that the tests load into other managers.
class AlarmPersistenceTest : public ::testing::Test {
protected:
    // The alarms of a level meter: two values and their group.
    static void RegisterLevelAlarms(KVLAlarmManager& m) {
        m.RegisterAlarm("lev_meter.headroom.L", Params(-60, 0, -20, M::kLess));
        m.RegisterAlarm("lev_meter.headroom.R", Params(-60, 0, -20, M::kLess));
        // Group of the two headroom alarms in kGroupAny mode with trigger severity 4; severity
        // stays at the default 3.
        m.RegisterAlarm("lev_meter.headroom.group",
                        GroupParams({"lev_meter.headroom.L", "lev_meter.headroom.R"}, M::kGroupAny, 4));
    }

    // Declared before source, so it is constructed first and destroyed last; source keeps its
    // address.
    PluginServices services;
    KVLAlarmManager source{&services};
};

TEST_F(AlarmPersistenceTest, WritesCountAndOneInfoPerAlarmInNameOrder) {
    // Registered as "b" before "a", yet the checks below expect "a" to be written first, so order
    // follows the name and not registration.
    source.RegisterAlarm("b", Params(0, 10, 2.5f, M::kGreater, 1));
    source.RegisterAlarm("a", Params(0, 10, 7, M::kGreater, 2));
    // Trigger severity 3 and severity 4. The check at the end finds them written in that order:
    // severity 4, then groupTriggerSeverity 3.
    source.RegisterAlarm("g", GroupParams({"a", "b"}, M::kGroupAll, 3, 4));
    const std::string text = Save(source);
    const size_t count = text.find("<att name=\"alarm_count\" type=\"i\">3</att>");
    const size_t first = text.find(
        "name=\"0\" type=\"PersistentAlarmInfo\">\n"
        "\t\t<att name=\"uai\" type=\"str\">a</att>\n"
        "\t\t<att name=\"th\" type=\"f\">7");
    const size_t second = text.find(
        "name=\"1\" type=\"PersistentAlarmInfo\">\n"
        "\t\t<att name=\"uai\" type=\"str\">b</att>\n"
        "\t\t<att name=\"th\" type=\"f\">2.5");
    const size_t third = text.find("<att name=\"uai\" type=\"str\">g</att>");
    // Every fragment must be found before the positions are compared, since npos would make the
    // order checks meaningless.
    ASSERT_NE(count, std::string::npos) << text;
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(count, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(text.find("<att name=\"severity\" type=\"i\">4</att>\n"
                        "\t\t<att name=\"groupTriggerSeverity\" type=\"i\">3</att>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("type=\"KVLAlarmManager\""), std::string::npos);
}

TEST_F(AlarmPersistenceTest, ValuesReadBeforeRegistrationWaitAndApplyUnclamped) {
    RegisterLevelAlarms(source);
    source.SetAlarmSeverity("lev_meter.headroom.L", 1);
    source.SetAlarmThreshold("lev_meter.headroom.L", -30);
    source.SetGroupTriggerSeverity("lev_meter.headroom.group", 2);
    // Written straight into the record, bypassing SetAlarmThreshold and its clamping, so -80
    // reaches the archive.
    source.FindAlarm("lev_meter.headroom.R")->params.threshold = -80;  // outside the range
    const std::string text = Save(source);

    PluginServices services2;
    KVLAlarmManager target(&services2);
    AlarmLog log(&services2, target);
    Load(target, text);
    // Nothing is registered yet, so all three entries wait as pending values.
    EXPECT_EQ(target.GetPendingValues().size(), 3u);
    RegisterLevelAlarms(target);
    EXPECT_TRUE(target.GetPendingValues().empty());
    EXPECT_TRUE(log.Take().empty());  // registration sends nothing

    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.L")->severity, 1);
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.L")->params.threshold, -30);
    // A pending value is applied at registration without clamping, so -80 survives outside -60..0.
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.R")->params.threshold, -80);
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.group")->params.groupTriggerSeverity, 2);
    // A group's threshold stays fixed at 1 whatever was saved for it.
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.group")->params.threshold, 1.0f);
    // Saved again, the same document but for the object ids.
    EXPECT_EQ(MaskIds(Save(target)), MaskIds(text));
}

// Settings loaded while no editor is open (nothing registered) and saved again
// before it opens, e.g. a host that loads a session and saves it: the alarms'
// values are not lost.
TEST_F(AlarmPersistenceTest, ValuesWaitingForRegistrationAreSavedToo) {
    RegisterLevelAlarms(source);
    source.SetAlarmSeverity("lev_meter.headroom.L", 1);
    source.SetAlarmThreshold("lev_meter.headroom.L", -30);
    source.SetGroupTriggerSeverity("lev_meter.headroom.group", 2);
    const std::string text = Save(source);

    PluginServices services2;
    KVLAlarmManager unregistered(&services2);
    Load(unregistered, text);
    // With nothing registered, Save writes the pending entries themselves.
    const std::string again = Save(unregistered);
    EXPECT_EQ(MaskIds(again), MaskIds(text));

    // One registered alarm and two waiting values: all three saved, in name order.
    PluginServices services3;
    KVLAlarmManager partly(&services3);
    Load(partly, again);
    // Registration consumes R's pending value; L and the group still wait, and Save merges the
    // registered alarm with the waiting entries.
    partly.RegisterAlarm("lev_meter.headroom.R", Params(-60, 0, -20, M::kLess));
    EXPECT_EQ(partly.GetPendingValues().size(), 2u);
    EXPECT_EQ(MaskIds(Save(partly)), MaskIds(text));
}

TEST_F(AlarmPersistenceTest, ValuesReadAfterRegistrationApplyAtOnceClampedWithMessages) {
    RegisterLevelAlarms(source);
    source.FindAlarm("lev_meter.headroom.L")->params.threshold = -80;
    source.SetAlarmSeverity("lev_meter.headroom.R", 4);
    source.SetGroupTriggerSeverity("lev_meter.headroom.group", 1);
    const std::string text = Save(source);

    PluginServices services2;
    KVLAlarmManager target(&services2);
    RegisterLevelAlarms(target);
    // -25 is below the threshold -20 with mode kLess, so L is triggered before the load.
    target.UpdateAlarmValue("lev_meter.headroom.L", -25, false, false);
    // Subscribed after the update, so only the messages caused by Load are recorded.
    AlarmLog log(&services2, target);
    Load(target, text);
    // The saved -80 is clamped to the minimum -60. -25 < -60 is false, so L clears, and the
    // expected log shows "clrA" for it.
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.L")->params.threshold, -60);  // clamped
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.R")->severity, 4);
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.group")->params.groupTriggerSeverity, 1);
    // Per entry: severity (with 'trig' while triggered), threshold, and for
    // the group its trigger severity; every change re-evaluates the group.
    EXPECT_EQ(log.Take(), (Lines{
                              "asev lev_meter.headroom.L",
                              "trig lev_meter.headroom.L",
                              "nval lev_meter.headroom.group",
                              "aTHc lev_meter.headroom.L",
                              "nval lev_meter.headroom.L",
                              "clrA lev_meter.headroom.L",
                              "nval lev_meter.headroom.group",
                              "asev lev_meter.headroom.R",
                              "nval lev_meter.headroom.group",
                              "aTHc lev_meter.headroom.R",
                              "nval lev_meter.headroom.R",
                              "asev lev_meter.headroom.group",
                              "aTHc lev_meter.headroom.group",
                              "nval lev_meter.headroom.group",
                              "gtsc lev_meter.headroom.group",
                              "nval lev_meter.headroom.group",
                          }));
    EXPECT_TRUE(target.GetPendingValues().empty());
}

// Shows that each read starts by dropping the pending values left by the previous read.
TEST_F(AlarmPersistenceTest, ReadWithoutCountReadsNothingAndDropsEarlierPendingValues) {
    Load(source, ManagerText("\t<att name=\"alarm_count\" type=\"i\">1</att>\n" +
                             InfoText(0, {{"uai", "str", "x"}, {"th", "f", "1"}})));
    EXPECT_EQ(source.GetPendingValues().size(), 1u);
    // This text has no alarm_count, so no entries are read, yet the earlier pending value is gone.
    Load(source, ManagerText(""));
    EXPECT_TRUE(source.GetPendingValues().empty());
}

TEST_F(AlarmPersistenceTest, UnusableSeveritiesAndThresholdsAreRefusedOnRead) {
    // These were stored unchecked: a severity later indexes an image cell and
    // a NaN threshold silently disabled the alarm.
    for (const ReadCase& c : kReadCases) {
        // Each case runs twice: once through the pending path, applied at registration, and once
        // applied directly to a registered alarm.
        for (const bool registeredFirst : {false, true}) {
            PluginServices localServices;
            KVLAlarmManager local(&localServices);
            if (registeredFirst) {
                local.RegisterAlarm("g", RegisteredParams());
            }
            Load(local, EntryText(c));
            if (!registeredFirst) {
                local.RegisterAlarm("g", RegisteredParams());
            }
            const M::AlarmInfo* g = local.FindAlarm("g");
            EXPECT_EQ(g->params.threshold, c.threshold) << c.what << registeredFirst;
            EXPECT_EQ(g->severity, c.severity) << c.what << registeredFirst;
            // A plain alarm ignores the trigger severity when registered first.
            EXPECT_EQ(g->params.groupTriggerSeverity, registeredFirst ? 4 : c.triggerSeverity) << c.what;
        }
    }
}

// A host that loads a session and saves it again without the editor ever
// opening: the waiting entry is saved as it was read, so the next load does not
// take made-up values (threshold 0, severity 0) for the user's.
TEST_F(AlarmPersistenceTest, AnEntrySavedBeforeRegistrationKeepsOnlyWhatWasRead) {
    // The entry is saved while it is still pending, loaded again, and only then registered.
    for (const ReadCase& c : kReadCases) {
        PluginServices firstServices;
        KVLAlarmManager first(&firstServices);
        Load(first, EntryText(c));
        const std::string saved = Save(first);

        PluginServices secondServices;
        KVLAlarmManager second(&secondServices);
        Load(second, saved);
        second.RegisterAlarm("g", RegisteredParams());
        const M::AlarmInfo* g = second.FindAlarm("g");
        EXPECT_EQ(g->params.threshold, c.threshold) << c.what << "\n" << saved;
        EXPECT_EQ(g->severity, c.severity) << c.what;
        // Registered only after the second load, so the case's trigger severity applies, unlike
        // the plain alarm registered first in the previous test.
        EXPECT_EQ(g->params.groupTriggerSeverity, c.triggerSeverity) << c.what;
    }
}

TEST_F(AlarmPersistenceTest, FreshPersistentInfoHasDefinedValues) {
    // A default-constructed entry holds these values; the previous test shows they are never taken
    // for read ones.
    const M::PersistentAlarmInfo info;
    EXPECT_EQ(info.GetAlarmName(), "invalid");
    EXPECT_EQ(info.GetThreshold(), 0.0f);
    EXPECT_EQ(info.GetSeverity(), 0);
    EXPECT_EQ(info.GetGroupTriggerSeverity(), 4);
    EXPECT_STREQ(info.GetTypeName(), "PersistentAlarmInfo");
}

TEST_F(AlarmPersistenceTest, ImportTakesOnlyListedNamesAndReplacesSubAlarmSeverity) {
    RegisterLevelAlarms(source);
    source.SetAlarmSeverity("lev_meter.headroom.L", 4);
    source.SetAlarmSeverity("lev_meter.headroom.R", 2);
    source.SetGroupTriggerSeverity("lev_meter.headroom.group", 1);
    const std::string text = Save(source);

    PluginServices services2;
    KVLAlarmManager target(&services2);
    // An earlier read leaves "other" pending, to show that this import keeps it.
    Load(target, ManagerText("\t<att name=\"alarm_count\" type=\"i\">1</att>\n" +
                             InfoText(0, {{"uai", "str", "other"}, {"th", "f", "1"}})));
    target.RegisterAlarm("lev_meter.headroom.L", Params(-60, 0, -20, M::kLess));
    target.RegisterAlarm("lev_meter.headroom.group",
                         GroupParams({"lev_meter.headroom.L", "lev_meter.headroom.R"}, M::kGroupAny, 4));

    // The archive is opened by hand so that ReadReplacingSeverity can be called inside the manager
    // object instead of going through Load.
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    archive.EnterObject("KVLAlarmManager", "KVLAlarmManager");
    AlarmLog log(&services2, target);
    // Only the three listed names are taken. With replacement severity 1, L's saved severity 4
    // becomes 1, while R's severity 2 is kept as read (see below).
    target.ReadReplacingSeverity({"lev_meter.headroom.L", "lev_meter.headroom.R", "lev_meter.headroom.group"}, archive,
                                 1);
    archive.LeaveObject();

    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.L")->severity, 1);  // 4 replaced
    EXPECT_EQ(target.FindAlarm("lev_meter.headroom.group")->params.groupTriggerSeverity, 1);
    // Not registered: waits, next to what an earlier read left.
    EXPECT_EQ(target.GetPendingValues().count("lev_meter.headroom.R"), 1u);
    // Unlike Load, this read does not drop what an earlier read left pending.
    EXPECT_EQ(target.GetPendingValues().count("other"), 1u);
    EXPECT_EQ(target.GetPendingValues().at("lev_meter.headroom.R").GetSeverity(), 2);
    const Lines lines = log.Take();
    ASSERT_FALSE(lines.empty());
    // The first message is for L, the first registered name that was read.
    EXPECT_EQ(lines.front(), "asev lev_meter.headroom.L");
}

TEST_F(AlarmPersistenceTest, MissingEntryFailsAfterApplyingTheEarlierOnes) {
    source.RegisterAlarm("a", Params(0, 10, 5));
    // The count promises 3 entries but only indices 0 and 1 exist.
    const std::string text = ManagerText("\t<att name=\"alarm_count\" type=\"i\">3</att>\n" +
                                         InfoText(0, {{"uai", "str", "a"}, {"th", "f", "8"}}) +
                                         InfoText(1, {{"uai", "str", "b"}, {"th", "f", "8"}}));
    // Reading stops at the missing third entry, but "a" and "b" were already handled, as the next
    // two checks show.
    EXPECT_THROW(Load(source, text), Tarn::Exception);
    EXPECT_EQ(source.FindAlarm("a")->params.threshold, 8);
    EXPECT_EQ(source.GetPendingValues().count("b"), 1u);
}

// A negative count is refused like one beyond the entries, but before anything is
// read: the values waiting from the earlier read stay.
TEST_F(AlarmPersistenceTest, NegativeCountFailsAndKeepsWhatWasRead) {
    source.RegisterAlarm("a", Params(0, 10, 5));
    Load(source, ManagerText("\t<att name=\"alarm_count\" type=\"i\">1</att>\n" +
                             InfoText(0, {{"uai", "str", "b"}, {"th", "f", "7"}})));
    // -2147483648 is the lowest 32-bit integer.
    for (const char* count : {"-1", "-2147483648"}) {
        SCOPED_TRACE(count);
        const std::string text = ManagerText("\t<att name=\"alarm_count\" type=\"i\">" + std::string(count) +
                                             "</att>\n" + InfoText(0, {{"uai", "str", "a"}, {"th", "f", "8"}}));
        EXPECT_THROW(Load(source, text), Tarn::Exception);
        Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
        archive.BeginRead();
        archive.EnterObject("KVLAlarmManager", "KVLAlarmManager");
        // ReadReplacingSeverity refuses the same counts before reading anything.
        EXPECT_THROW(source.ReadReplacingSeverity({"a"}, archive, 1), Tarn::Exception);
        // "a" keeps 5 although the entry says 8, so no entry was applied.
        EXPECT_EQ(source.FindAlarm("a")->params.threshold, 5);
        ASSERT_EQ(source.GetPendingValues().count("b"), 1u);
        EXPECT_EQ(source.GetPendingValues().at("b").GetThreshold(), 7);
    }
}

}  // namespace
