// A core that throws from every hook the host reaches: no exception crosses
// into the host, each hook answers as the host expects, and each failure kept
// from the host is told once on stderr.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/EntryFailureLog.h"
#include "hosts/rtas/ControlIDs.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/HVWPluginControl_Discrete.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"

namespace {

TEST(RtasFailures, AThrowingCoreNeverReachesTheHost) {
    RtasTestEditionSettings settings;
    settings.meters = {{1, 0, 0, "level"}};
    RtasTestEditionScope scope(settings);
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    auto first = host.NewInstance(FourCharCode("StRT"));
    auto second = host.NewInstance(FourCharCode("StRT"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    RtasTestCore& core = *AsTestCore(Adapter(*first).GetCore());
    std::vector<uint8_t> controls;
    ASSERT_EQ(second->HostGetChunk(kControlsChunkId, controls), RtasErr::kNoErr);
    core.mThrow = true;

    // The control keeps the host's value; the core's failure is dropped.
    EXPECT_EQ(first->HostSetControlValue(2, 1), RtasErr::kNoErr);
    EXPECT_EQ(first->GetControl(2)->GetValue(), 1);
    int32_t values[1] = {77};
    uint8_t clips[1] = {9};
    EXPECT_EQ(first->HostGetMeterValues(values, clips, 1), RtasErr::kNoErr);
    EXPECT_EQ(values[0], 77);
    first->SetClipFlag(true);
    EXPECT_EQ(first->HostClearClipIndicators(), RtasErr::kNoErr);
    EXPECT_FALSE(first->GetClipFlag());
    // A controls chunk the core refuses leaves the controls alone.
    EXPECT_EQ(first->HostSetChunk(kControlsChunkId, controls.data(), static_cast<int32_t>(controls.size())),
              RtasErr::kNoErr);
    EXPECT_EQ(first->GetControl(2)->GetValue(), 1);
    EXPECT_EQ(core.mControlsChunks, 1);
    core.mThrow = false;
}

// Each hook that keeps a failure from the host tells it on its first failure only,
// naming itself; the host's answers stay those above. A failure that may come on
// the audio thread is told by the next idle.
TEST(RtasFailures, EachKeptFailureIsToldOncePerHook) {
    RtasTestEditionSettings settings;
    settings.meters = {{1, 0, 0, "level"}};
    RtasTestEditionScope scope(settings);
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    auto instance = host.NewInstance(FourCharCode("StRT"));
    ASSERT_NE(instance, nullptr);
    HVWPTProcessAS& process = Adapter(*instance);
    std::vector<uint8_t> controls;
    ASSERT_EQ(instance->HostGetChunk(kControlsChunkId, controls), RtasErr::kNoErr);
    AsTestCore(process.GetCore())->mThrow = true;
    instance->SetHostListener({[](int32_t, int32_t) { throw std::runtime_error("host refused"); }, nullptr});

    struct Row {
        const char* hook;
        bool toldAtIdle;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"UpdateControlValueInAlgorithm", false, [&] { EXPECT_EQ(instance->HostSetControlValue(2, 1), 0); }},
        {"GetMeterValues", false,
         [&] {
             int32_t values[1] = {77};
             uint8_t clips[1] = {9};
             EXPECT_EQ(instance->HostGetMeterValues(values, clips, 1), RtasErr::kNoErr);
             EXPECT_EQ(values[0], 77);
         }},
        {"ClearClipIndicators", false, [&] { EXPECT_EQ(instance->HostClearClipIndicators(), RtasErr::kNoErr); }},
        {"SetChunk", false,
         [&] {
             EXPECT_EQ(instance->HostSetChunk(kControlsChunkId, controls.data(), static_cast<int32_t>(controls.size())),
                       RtasErr::kNoErr);
         }},
        {"AutomateParameter", true, [&] { process.AutomateParameter(0, 1.0f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hook);
        const std::string told =
            std::string("Host entry '") + row.hook + "' failed; the host was given the usual answer.\n";
        testing::internal::CaptureStderr();
        row.call();
        row.call();
        const std::string beforeIdle = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_EQ(instance->HostIdle(), RtasErr::kNoErr);
        row.call();
        EXPECT_EQ(instance->HostIdle(), RtasErr::kNoErr);
        const std::string atIdle = testing::internal::GetCapturedStderr();
        EXPECT_EQ(beforeIdle, row.toldAtIdle ? "" : told);
        EXPECT_EQ(atIdle, row.toldAtIdle ? told : "");
    }
    AsTestCore(process.GetCore())->mThrow = false;
}

// A core that throws on its own chunk: the host learns the chunk was not taken,
// and SetChunk tells the failure once.
TEST(RtasFailures, AnOwnChunkTheCoreThrowsOnIsRefusedAndToldOnce) {
    RtasTestEditionScope scope;
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    auto instance = host.NewInstance(kStRT);
    ASSERT_NE(instance, nullptr);
    std::vector<uint8_t> record;
    ASSERT_EQ(instance->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
    RtasTestCore& core = *AsTestCore(Adapter(*instance).GetCore());
    core.mThrow = true;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(instance->HostSetChunk(kOwnChunk, record.data(), static_cast<int32_t>(record.size())),
                  RtasErr::kBadChunk);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Host entry 'SetChunk' failed; the host was given the usual answer.\n");
    core.mThrow = false;
}

// A discrete control whose edition is gone keeps its text and answers style 0,
// and tells each of its failing hooks once through the log it was given.
TEST(RtasFailures, ADiscreteControlTellsEachFailingHookOnce) {
    HVWPluginMetaClass::SetFactory(nullptr);
    EntryFailureLog failures;
    HVWPluginControl_Discrete control(failures, RtasAdapter::ControlIndexToID(0), "Mode", 0, 20, 0, true);
    char text[8] = "keep";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        control.GetValueString(text, 4, 3);
        EXPECT_EQ(control.GetControlStyle(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Host entry 'GetValueString' failed; the host was given the usual answer.\n"
              "Host entry 'GetControlStyle' failed; the host was given the usual answer.\n");
    EXPECT_STREQ(text, "keep");
}

}  // namespace
