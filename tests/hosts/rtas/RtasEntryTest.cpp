// Opening and closing the plug-in through its exports: the group, the effect
// types it declares for each edition and channel configuration, the meta-class
// references and the capability answer.

#include <gtest/gtest.h>

#include "framework/core/FourCharCode.h"
#include "framework/meta/PlatformCapability.h"
#include "hosts/rtas/HVWGroup.h"
#include "hosts/rtas/RTASEntry.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectType.h"
#include "support/FakeMetaClass.h"

namespace {

using Options = std::vector<int32_t>;

// Each edition gets a fresh scope and host. The group exists only between Open and Close.
TEST(RtasEntry, EveryEditionDeclaresStereoAndAllButTheStereoAnalyzerMono) {
    for (Edition edition : kAllEditions) {
        // SCOPED_TRACE adds the edition's name to any failure reported inside this iteration.
        SCOPED_TRACE(GetEditionInfo(edition).name);
        RtasTestEditionSettings settings;
        settings.edition = edition;
        RtasTestEditionScope scope(settings);
        SimulatedRtasHost host;
        ASSERT_EQ(host.Open(), RtasErr::kNoErr);

        HVWGroup* group = GetPlugInGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetManufacturerNames(), "Halvane Audio Works\nHVW");
        EXPECT_EQ(group->GetManufacturerID(), FourCharCode("Halv"));
        EXPECT_EQ(group->GetPlugInNames(), GetEditionInfo(edition).rtasNames);
        // The names value 1 and the group options {14} are the same for every edition.
        EXPECT_EQ(group->GetPlugInNamesValue(), 1);
        EXPECT_EQ(group->GetGroupOptions(), Options{14});
        EXPECT_TRUE(group->IsInitialised());

        const bool mono = GetEditionInfo(edition).hasMonoConfiguration;
        // The stereo code always comes first, and the mono code follows only for editions with a
        // mono configuration.
        EXPECT_EQ(host.TypeCodes(), (mono ? Options{kStRT, kMnRT} : Options{kStRT}));
        // Every declared type shares the plug-in id, names, code kRt71, page table, one-word
        // setting and options {8, 30, 29}.
        for (int32_t code : host.TypeCodes()) {
            const CEffectType* type = host.Type(code);
            EXPECT_EQ(type->GetPlugInID(), GetEditionInfo(edition).rtasPlugInId);
            EXPECT_EQ(type->GetProcessKind(), kProcessKindRealTime);
            EXPECT_EQ(type->GetNames(), GetEditionInfo(edition).rtasNames);
            EXPECT_EQ(type->GetCode(), kRt71);
            EXPECT_EQ(type->GetPageTableName(), "MonoPageTables");
            EXPECT_EQ(type->GetOneWordSetting(), 6);
            EXPECT_EQ(type->GetOptions(), (Options{8, 30, 29}));
            EXPECT_NE(type->GetProcessFactory(), nullptr);
        }
        // The types differ only in their formats: stereo in and out for kStRT, mono for kMnRT.
        EXPECT_EQ(host.Type(kStRT)->GetInputFormat(), kFormatStereo);
        EXPECT_EQ(host.Type(kStRT)->GetOutputFormat(), kFormatStereo);
        if (mono) {
            EXPECT_EQ(host.Type(kMnRT)->GetInputFormat(), kFormatMono);
            EXPECT_EQ(host.Type(kMnRT)->GetOutputFormat(), kFormatMono);
        }
        EXPECT_EQ(host.Close(), RtasErr::kNoErr);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
    }
}

// Each row gives the settings for the test edition and the expected type codes in order. The
// options and formats at each index belong to the code at the same index.
struct TypeCase {
    const char* name;
    std::vector<IOConfig> configs;
    bool audioSuite;
    bool optionSlot10;
    bool sideChain;
    Options codes;
    // Per declared type: options and (input, output) formats.
    std::vector<Options> options;
    // As the first row shows, a 1→1 configuration expects {0, 0} and a 2→2 configuration expects
    // {1, 1}.
    std::vector<std::pair<int32_t, int32_t>> formats;
};

TEST(RtasEntry, TypesFollowTheConfigurationsInOrder) {
    // Compare the rows: with optionSlot10, the mono and mono-to-stereo types lose 30 and get {8,
    // 29}, and sideChain inserts 5 after 30. With audioSuite, an offline type with {8, 13, 29, 27}
    // is placed before each real-time type. Configurations 2→1 and 4→4 declare no types, even with
    // audioSuite set.
    const TypeCase cases[] = {
        {"mono first: stereo copies mono",
         {{1, 1}, {2, 2}},
         false,
         false,
         false,
         {kMnRT, kStRT},
         {{8, 30, 29}, {8, 30, 29}},
         {{0, 0}, {1, 1}}},
        {"mono to stereo alone has its own settings", {{1, 2}}, false, false, false, {kMsRT}, {{8, 30, 29}}, {{0, 1}}},
        {"mono to stereo copies mono before stereo",
         {{2, 2}, {1, 1}, {1, 2}},
         false,
         true,
         false,
         {kStRT, kMnRT, kMsRT},
         {{8, 30, 29}, {8, 29}, {8, 29}},
         {{1, 1}, {0, 0}, {0, 1}}},
        {"mono to stereo copies stereo without mono",
         {{2, 2}, {1, 2}},
         false,
         false,
         true,
         {kStRT, kMsRT},
         {{8, 30, 5, 29}, {8, 30, 5, 29}},
         {{1, 1}, {0, 1}}},
        {"offline types come first in their row",
         {{2, 2}, {1, 1}},
         true,
         false,
         false,
         {kStAS, kStRT, kMnAS, kMnRT},
         {{8, 13, 29, 27}, {8, 30, 29}, {8, 13, 29, 27}, {8, 30, 29}},
         {{1, 1}, {1, 1}, {0, 0}, {0, 0}}},
        {"other configurations declare nothing", {{2, 1}, {4, 4}}, true, false, false, {}, {}, {}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RtasTestEditionSettings settings;
        settings.configs = c.configs;
        settings.audioSuite = c.audioSuite;
        settings.optionSlot10 = c.optionSlot10;
        settings.sideChain = c.sideChain;
        RtasTestEditionScope scope(settings);
        SimulatedRtasHost host;
        ASSERT_EQ(host.Open(), RtasErr::kNoErr);
        ASSERT_EQ(host.TypeCodes(), c.codes);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            const CEffectType* type = host.Type(c.codes[i]);
            EXPECT_EQ(type->GetOptions(), c.options[i]) << i;
            EXPECT_EQ(type->GetInputFormat(), c.formats[i].first) << i;
            EXPECT_EQ(type->GetOutputFormat(), c.formats[i].second) << i;
            // Only the AudioSuite codes are offline. They carry the AudioSuite process kind and
            // code 0, while the others are real-time with kRt71.
            const bool offline = c.codes[i] == kMnAS || c.codes[i] == kStAS;
            EXPECT_EQ(type->GetProcessKind(), offline ? kProcessKindAudioSuite : kProcessKindRealTime);
            EXPECT_EQ(type->GetCode(), offline ? 0 : kRt71);
        }
    }
}

TEST(RtasEntry, OfflineTypesCarryTheChannelNames) {
    RtasTestEditionSettings settings;
    settings.audioSuite = true;
    RtasTestEditionScope scope(settings);
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    // The expected names come from the Multimeter edition, which these settings leave in place.
    // The offline mono and stereo types take its mono and stereo names.
    EXPECT_EQ(host.Type(kMnAS)->GetNames(), GetEditionInfo(Edition::Multimeter).rtasMonoNames);
    EXPECT_EQ(host.Type(kStAS)->GetNames(), GetEditionInfo(Edition::Multimeter).rtasStereoNames);
}

TEST(RtasEntry, OpensAreCountedAndTheLastCloseDeletesTheGroup) {
    RtasTestEditionScope scope;
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    SimulatedRtasHost first;
    SimulatedRtasHost second;
    ASSERT_EQ(first.Open(), RtasErr::kNoErr);
    HVWGroup* group = GetPlugInGroup();
    // A single host's open already makes the meta-class reference count read 2. The second open
    // reuses the same group, which survives until the last close.
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 2);
    ASSERT_EQ(second.Open(), RtasErr::kNoErr);
    EXPECT_EQ(GetPlugInGroup(), group);
    EXPECT_EQ(first.Close(), RtasErr::kNoErr);
    EXPECT_EQ(GetPlugInGroup(), group);
    EXPECT_EQ(second.Close(), RtasErr::kNoErr);
    EXPECT_EQ(GetPlugInGroup(), nullptr);
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    // A close too many is refused; closing the group twice does nothing.
    EXPECT_EQ(WinPlugInClose(), RtasErr::kNotOpen);
    ClosePlugInGroup();
    EXPECT_EQ(GetPlugInGroup(), nullptr);
}

TEST(RtasEntry, OpenFailuresBecomeCodesAndLeaveNoGroup) {
    {
        // No edition installed: the meta class cannot be made.
        HVWPluginMetaClass::SetFactory(nullptr);
        EXPECT_EQ(WinPlugInOpen(), RtasErr::kUnexpected);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
        // With no factory installed, both the open and NewPlugIn answer kUnexpected and create no
        // group.
        EXPECT_EQ(NewPlugIn(0), RtasErr::kUnexpected);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
    }
    {
        // A meta class without the RTAS interface.
        InstallFakeMetaClassFactory();
        EXPECT_EQ(WinPlugInOpen(), RtasErr::kUnexpected);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
        EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    // Only the routine table selector answers; the selector after it gives null.
    EXPECT_EQ(_PI_GetRoutineDescriptor(kRoutineTable + 1), nullptr);
    const auto* routines = static_cast<const PlugInRoutineTable*>(_PI_GetRoutineDescriptor(kRoutineTable));
    ASSERT_NE(routines, nullptr);
    int16_t error = 0;
    // With nothing open, the table counts no types, and newInstance returns null while reporting
    // kNotOpen through error.
    EXPECT_EQ(routines->countEffectTypes(), 0);
    EXPECT_EQ(routines->newInstance(0, 48000.0, &error), nullptr);
    EXPECT_EQ(error, RtasErr::kNotOpen);
}

TEST(RtasEntry, TheBuildAnswersCapabilityThreeOnly) {
    RtasTestEditionScope scope;
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    // Of 2, 3 and 4, only capability 3 is answered true. Clearing the query afterwards keeps it
    // from reaching later tests.
    EXPECT_TRUE(PlatformCapability(3));
    EXPECT_FALSE(PlatformCapability(2));
    EXPECT_FALSE(PlatformCapability(4));
    SetPlatformCapabilityQuery(nullptr);
}

}  // namespace
