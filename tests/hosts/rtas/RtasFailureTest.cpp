// A core that throws from every hook the host reaches: no exception crosses
// into the host, and each hook answers as the host expects.

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/FourCharCode.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasTestEdition.h"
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

}  // namespace
