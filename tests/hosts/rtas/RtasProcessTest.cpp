// The process object as the host sees it: initialisation, the platform answers,
// the host controls per parameter kind, control changes both ways and the
// discrete control's value texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/plugin/EntryFailureLog.h"
#include "framework/plugin/PluginCore.h"
#include "hosts/rtas/ControlIDs.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/HVWPluginControl_Discrete.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"

namespace {

// A parameter of the given kind with range 0..10, default 4 and step f4.
ParameterDescriptor Parameter(int32_t kind, int32_t id, float step = 2.0f) {
    // The range 0..10 and default 4 are what the control tests measure against: a reported 6 lies
    // inside the range, and 11 and -1 lie outside.
    return ParameterDescriptor(id, 0, kind, "", 0.0f, 10.0f, 4.0f, step, 1, "prmTest");
}

TEST(RtasControlIDs, IndexAndIdConvertBothWays) {
    // An ID is "ct" followed by two letters that count the index in base 26. For example, 26 = 1 ×
    // 26 + 0 gives "ctba", and 675 = 25 × 26 + 25 gives "ctzz", the last ID.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, FourCharCode("ctaa")}, {1, FourCharCode("ctab")}, {26, FourCharCode("ctba")}, {675, FourCharCode("ctzz")}};
    for (const auto& [index, id] : cases) {
        EXPECT_EQ(RtasAdapter::ControlIndexToID(index), id);
        EXPECT_EQ(RtasAdapter::ControlIDToIndex(id), index);
    }
    // IDs that break the pattern, such as the bypass ID or a letter past 'z', map to -1 instead of
    // throwing.
    EXPECT_EQ(RtasAdapter::ControlIDToIndex(FourCharCode("bypa")), -1);
    EXPECT_EQ(RtasAdapter::ControlIDToIndex(FourCharCode("ct{a")), -1);
    // 676 would need a third letter, so it throws, as do negative indices.
    EXPECT_THROW(RtasAdapter::ControlIndexToID(676), AppFrame::BadParameter);
    EXPECT_THROW(RtasAdapter::ControlIndexToID(-1), AppFrame::BadParameter);
}

TEST(RtasProcess, InitialisationOpensTheCoreAndDeclaresTheControls) {
    RtasTestEditionScope scope;
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    int16_t error = -1;
    // A mono real-time instance at 48 kHz; the result code is written through the pointer.
    auto instance = host.NewInstance(kMnRT, 48000.0, &error);
    ASSERT_EQ(error, RtasErr::kNoErr);
    HVWPTProcessAS& process = Adapter(*instance);

    EXPECT_STREQ(process.GetHostName(), "Pro Tools TDM");
    EXPECT_EQ(process.GetBlockSize(), 4096);
    EXPECT_EQ(process.GetSampleRate(), 48000.0);
    EXPECT_EQ(process.GetIOConfig(), (IOConfig{1, 1}));
    EXPECT_EQ(process.GetNumInputs(), 1);
    EXPECT_TRUE(process.IsProcessing());
    EXPECT_TRUE(process.IsInitialised());
    EXPECT_FALSE(process.IsEditorOpen());
    EXPECT_FALSE(process.GetHostFlag());
    EXPECT_TRUE(process.IsInputConnected(7));
    ASSERT_NE(process.GetCore(), nullptr);
    EXPECT_EQ(process.GetCore()->GetSampleRate(), 48000.0f);
    EXPECT_EQ(process.GetCore()->GetBlockSize(), 4096);
    // Initialisation resumes the core exactly once.
    EXPECT_EQ(AsTestCore(process.GetCore())->mResumes, 1);

    // The bypass comes first at number 1, then the reset at 2 with ID "ctaa", which is index 0.
    ASSERT_EQ(instance->GetNumControls(), 2);
    EXPECT_EQ(instance->GetMasterBypassControl(), 1);
    const CPluginControl* bypass = instance->GetControl(1);
    EXPECT_EQ(bypass->GetID(), FourCharCode("bypa"));
    EXPECT_EQ(bypass->GetNames(), "Master Bypass\nMstr Byp\nMByp\nByp");
    EXPECT_NE(dynamic_cast<const CPluginControl_OnOff*>(bypass), nullptr);
    const CPluginControl* reset = instance->GetControl(2);
    EXPECT_EQ(reset->GetID(), FourCharCode("ctaa"));
    EXPECT_EQ(reset->GetNames(), "Reset\nRset\nRes");
    EXPECT_NE(dynamic_cast<const HVWPluginControl_Discrete*>(reset), nullptr);
    EXPECT_TRUE(process.IsOwnChunkDeclared());
    EXPECT_EQ(process.GetOwnChunkID(), FourCharCode("hwkv"));

    // The meta class: two references for the group, one per process and core.
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 4);
    instance.reset();
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 2);
}

TEST(RtasProcess, AnEditionWithoutACoreIsRefusedWithACode) {
    RtasTestEditionSettings settings;
    settings.noCore = true;
    RtasTestEditionScope scope(settings);
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    int16_t error = 0;
    // Without a core, creation returns null and gives the reason through the code. An unknown type
    // code is refused with kBadIndex instead.
    EXPECT_EQ(host.NewInstance(kStRT, 44100.0, &error), nullptr);
    EXPECT_EQ(error, RtasErr::kUnexpected);
    EXPECT_EQ(host.NewInstance(FourCharCode("none"), 44100.0, &error), nullptr);
    EXPECT_EQ(error, RtasErr::kBadIndex);
    // Failed creations leave no references behind.
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 2);
}

// Each row adds one extra parameter after the reset, so it becomes control 3 with ID "ctab", index
// 1.
TEST(RtasProcess, EachParameterKindGetsItsControl) {
    struct KindCase {
        int32_t kind;
        float step;
        bool discrete;
        double steps;        // continuous: the steps handed to the control
        int32_t textFormat;  // continuous: 1 when the control takes the descriptor's word
        // Expected size of the control's prefix range. Only the time, log-time and ratio rows
        // expect one, of size 11.
        size_t prefixes;
    };
    // Switch and choice kinds give discrete controls over the integer range; all other rows give
    // continuous ones. The zero-step rows expect fallback step counts, and the row for kind 12
    // expects the same as the linear row.
    const KindCase cases[] = {
        {kParamKindSwitch, 1.0f, true, 0, 0, 0},
        {kParamKindChoice, 1.0f, true, 0, 0, 0},
        {kParamKindLinear, 2.0f, false, 10.0 / 512, 1, 0},
        {kParamKindLevel, 2.0f, false, 2.0, 1, 0},
        {kParamKindBoostCut, 2.0f, false, 2.0, 1, 0},
        {kParamKindFrequency, 3.0f, false, 3.0, 1, 0},    // (int) (10 / 3)
        {kParamKindFrequency, 0.0f, false, 512.0, 1, 0},  // a zero step cannot divide
        {kParamKindFactor, 2.5f, false, 4.0, 1, 0},
        {kParamKindFactor, 0.0f, false, 10.0 / 512, 1, 0},
        {kParamKindOctaves, 2.0f, false, 2.0, 1, 0},
        {kParamKindTime, 2.0f, false, 2.0, 1, 11},
        {kParamKindLogTime, 2.0f, false, 512.0, 1, 11},
        {kParamKindRatio, 4.0f, false, 2.0, 1, 11},
        {12, 2.0f, false, 10.0 / 512, 1, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " step " << c.step);
        RtasTestEditionSettings settings;
        settings.extraParameters = {Parameter(c.kind, FourCharCode("xtra"), c.step)};
        // The core reports 6 as the current value, so each control starts at 6 rather than at the
        // default 4.
        settings.coreParameterValue = 6.0f;
        RtasTestEditionScope scope(settings);
        SimulatedRtasHost host;
        ASSERT_EQ(host.Open(), RtasErr::kNoErr);
        auto instance = host.NewInstance(kStRT);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->GetNumControls(), 3);
        const CPluginControl* control = instance->GetControl(3);
        EXPECT_EQ(control->GetID(), FourCharCode("ctab"));
        EXPECT_EQ(control->GetNames(), "<n/a>");
        EXPECT_TRUE(control->IsAutomatable());
        if (c.discrete) {
            const auto* discrete = dynamic_cast<const HVWPluginControl_Discrete*>(control);
            ASSERT_NE(discrete, nullptr);
            EXPECT_EQ(discrete->GetMinimum(), 0);
            EXPECT_EQ(discrete->GetMaximum(), 10);
            EXPECT_EQ(discrete->GetDiscrete(), 6);
        } else {
            const auto* continuous = dynamic_cast<const CPluginControl_Continuous*>(control);
            ASSERT_NE(continuous, nullptr);
            EXPECT_DOUBLE_EQ(continuous->GetSteps(), c.steps);
            EXPECT_EQ(continuous->GetTextFormat(), c.textFormat);
            EXPECT_EQ(continuous->GetPrefixRange().size(), c.prefixes);
            EXPECT_NEAR(continuous->GetContinuous(), 6.0, 1e-6);
        }
    }
}

TEST(RtasProcess, AnInitialValueOutsideTheRangeStartsAtTheDefault) {
    // Values above the range, below it, or NaN all make the control start at the descriptor's
    // default of 4.
    for (float reported : {11.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        RtasTestEditionSettings settings;
        settings.extraParameters = {Parameter(kParamKindLinear, FourCharCode("xtra"))};
        settings.coreParameterValue = reported;
        RtasTestEditionScope scope(settings);
        SimulatedRtasHost host;
        ASSERT_EQ(host.Open(), RtasErr::kNoErr);
        auto instance = host.NewInstance(kStRT);
        const auto* control = dynamic_cast<const CPluginControl_Continuous*>(instance->GetControl(3));
        ASSERT_NE(control, nullptr);
        EXPECT_NEAR(control->GetContinuous(), 4.0, 1e-6) << reported;
    }
}

// Controls here are 1 the bypass, 2 the reset, 3 a linear "gain" and 4 a choice "mode".
class RtasControls : public testing::Test {
protected:
    void SetUp() override {
        RtasTestEditionSettings settings;
        settings.extraParameters = {Parameter(kParamKindLinear, FourCharCode("gain")),
                                    Parameter(kParamKindChoice, FourCharCode("mode"))};
        // The scope is optional so that its settings can be built in SetUp. It is declared before
        // mHost, so it outlives the host.
        mScope.emplace(settings);
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        mInstance = mHost.NewInstance(kStRT);
        ASSERT_NE(mInstance, nullptr);
    }

    HVWPTProcessAS& Process() { return Adapter(*mInstance); }
    RtasTestCore& Core() { return *AsTestCore(Process().GetCore()); }
    const CPluginControl_Continuous& Gain() {
        return dynamic_cast<const CPluginControl_Continuous&>(*mInstance->GetControl(3));
    }

    std::optional<RtasTestEditionScope> mScope;
    SimulatedRtasHost mHost;
    SimulatedRtasHost::Instance mInstance{nullptr, {nullptr}};
};

TEST_F(RtasControls, TheMasterBypassOnlySwitchesTheProcessingMode) {
    // The bypass changes only the process's bypass flag; nothing reaches the core.
    EXPECT_EQ(mInstance->HostSetControlValue(1, 1), RtasErr::kNoErr);
    EXPECT_TRUE(Process().GetMasterBypass());
    EXPECT_TRUE(Core().mApplied.empty());
    EXPECT_EQ(mInstance->HostSetControlValue(1, 0), RtasErr::kNoErr);
    EXPECT_FALSE(Process().GetMasterBypass());
}

TEST_F(RtasControls, HostChangesReachTheCoreAsParameterValues) {
    // The gain passes through the control scale and back, so only nearness to 7.5 is checked. The
    // mode's 9 arrives exactly as 9.0.
    EXPECT_EQ(mInstance->HostSetControlValue(3, Gain().ContinuousToControl(7.5)), RtasErr::kNoErr);
    EXPECT_EQ(mInstance->HostSetControlValue(4, 9), RtasErr::kNoErr);
    ASSERT_EQ(Core().mApplied.size(), 2u);
    EXPECT_EQ(Core().mApplied[0].first, FourCharCode("gain"));
    EXPECT_NEAR(Core().mApplied[0].second, 7.5f, 1e-5f);
    EXPECT_EQ(Core().mApplied[1], std::make_pair(FourCharCode("mode"), 9.0f));
}

TEST_F(RtasControls, ControlNumbersOutsideTheControlsAreIgnored) {
    // Valid numbers run from 1 to 4. The values 0, -3, 5 and 1000 are refused without touching the
    // core or the bypass.
    for (int32_t number : {0, -3, 5, 1000}) {
        EXPECT_EQ(mInstance->HostSetControlValue(number, 1), RtasErr::kBadIndex) << number;
        EXPECT_EQ(Process().UpdateControlValueInAlgorithm(number), 0) << number;
    }
    EXPECT_TRUE(Core().mApplied.empty());
    EXPECT_FALSE(Process().GetMasterBypass());
}

TEST_F(RtasControls, CoreChangesAutomateTheirControls) {
    // Parameter 1 lands on control 3 and parameter 2 on control 4. The calls with -1 and 3 send
    // nothing, as the expected list shows.
    Process().AutomateParameter(1, 5.0f);
    Process().AutomateParameter(2, 3.9f);                                     // truncated
    Process().AutomateParameter(2, std::numeric_limits<float>::quiet_NaN());  // 0, not undefined
    Process().AutomateParameter(2, 1e30f);                                    // clamped to the range
    Process().AutomateParameter(-1, 1.0f);
    Process().AutomateParameter(3, 1.0f);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {3, Gain().ContinuousToControl(5.0)}, {4, 3}, {4, 0}, {4, 10}};
    EXPECT_EQ(mHost.mAutomation, expected);
}

TEST_F(RtasControls, DiscreteValueTextsComeFromTheMetaClass) {
    auto& mode = dynamic_cast<HVWPluginControl_Discrete&>(*mInstance->GetControl(4));
    MetaClassHolder meta;
    char text[16];
    std::memset(text, 'x', sizeof text);
    // Room 10 and value 7 give the same text that the meta class makes for parameter 2.
    mode.GetValueString(text, 10, 7);
    EXPECT_EQ(std::string(text), meta->FormatParameterValue(2, 7.0f, 10));

    // Digits that do not fit give "*"; a value text is cut to the room.
    std::memset(text, 'x', sizeof text);
    mode.GetValueString(text, 1, 12);
    EXPECT_STREQ(text, "*");  // 12 is clamped to the maximum 10, whose digits do not fit
    auto& reset = dynamic_cast<HVWPluginControl_Discrete&>(*mInstance->GetControl(2));
    std::memset(text, 'x', sizeof text);
    // Room 0 leaves only the terminator.
    reset.GetValueString(text, 0, 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(mode.GetControlStyle(), 0);
}

TEST(RtasDiscreteControl, TooManyDigitsGiveAStar) {
    RtasTestEditionSettings settings;
    settings.extraParameters = {
        ParameterDescriptor(FourCharCode("mode"), 0, kParamKindChoice, "", 0.0f, 20.0f, 0.0f, 1.0f, 1, "prmMode")};
    RtasTestEditionScope scope(settings);
    MetaClassHolder meta;
    EntryFailureLog failures;
    // The control is built with the ID of index 1, so its texts come from parameter 1, the one
    // extra parameter here. The range 0..20 leaves 12 unclamped.
    HVWPluginControl_Discrete control(failures, RtasAdapter::ControlIndexToID(1), "Mode", 0, 20, 0, true);
    char text[8];
    // 12 needs two characters, so room 1 gives "*" and room 2 gives the meta class's text.
    control.GetValueString(text, 1, 12);
    EXPECT_STREQ(text, "*");
    control.GetValueString(text, 2, 12);
    EXPECT_EQ(std::string(text), meta->FormatParameterValue(1, 12.0f, 2));
    // A control whose ID names no parameter leaves the text alone.
    HVWPluginControl_Discrete stray(failures, FourCharCode("ctzz"), "Stray", 0, 20, 0, true);
    std::strcpy(text, "keep");
    stray.GetValueString(text, 4, 3);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(stray.GetControlStyle(), 0);
}

TEST_F(RtasControls, SampleRateNotificationsAreStoredInWholeHertz) {
    // The rate is truncated to whole hertz, so 88200.7 becomes 88200.
    EXPECT_EQ(mInstance->HostSetSampleRate(88200.7), RtasErr::kNoErr);
    EXPECT_EQ(Process().GetSampleRate(), 88200.0);
    // Negative and infinite rates are refused, and the stored rate stays as it was.
    EXPECT_EQ(mInstance->HostSetSampleRate(-1.0), RtasErr::kBadIndex);
    EXPECT_EQ(mInstance->HostSetSampleRate(std::numeric_limits<double>::infinity()), RtasErr::kBadIndex);
    EXPECT_EQ(Process().GetSampleRate(), 88200.0);
    // An unknown request code is answered with kRequestNotHandled.
    EXPECT_EQ(mInstance->HostRequest(42), RtasErr::kRequestNotHandled);
}

TEST_F(RtasControls, ASecondInitialisationReplacesTheCoreAndTheControls) {
    HostCoreInterface* first = Process().GetCore();
    // Initialising again builds a new core at the new rate and rebuilds the controls. The count
    // therefore stays at 4 instead of growing, and the bypass stays at number 1.
    EXPECT_EQ(mInstance->HostInitialize(96000.0), RtasErr::kNoErr);
    EXPECT_NE(Process().GetCore(), first);
    EXPECT_EQ(Process().GetCore()->GetSampleRate(), 96000.0f);
    EXPECT_EQ(mInstance->GetNumControls(), 4);
    EXPECT_EQ(mInstance->GetControl(1)->GetID(), FourCharCode("bypa"));
}

}  // namespace
