// The routine table as a host in another module uses it: plain records,
// opaque handles, C callbacks, bounded chunk copies and refused bad handles.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/ChunkHeader.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/PlugInView.h"

namespace {

// Collects what the two C callbacks receive, in call order, so the test can compare whole
// sequences; the host hands it back through the opaque user pointer.
struct Heard {
    std::vector<std::pair<int32_t, int32_t>> automation;
    std::vector<std::pair<int32_t, int32_t>> touches;
};

// Matches the callback shape the routine table expects. The user pointer is cast back to Heard, so
// it must be the object registered in HostCallbacks.
void OnAutomate(void* user, int32_t number, int32_t value) {
    static_cast<Heard*>(user)->automation.emplace_back(number, value);
}

void OnTouch(void* user, int32_t number, int32_t begin) {
    static_cast<Heard*>(user)->touches.emplace_back(number, begin);
}

// Each test drives the instance only through the routine table, as a host in another module would.
class RtasHostRoutines : public testing::Test {
protected:
    // The table is fetched through the exported descriptor entry rather than from the adapter.
    // Each test then works on one stereo real-time instance created here.
    void SetUp() override {
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        mRoutines = static_cast<const PlugInRoutineTable*>(_PI_GetRoutineDescriptor(kRoutineTable));
        ASSERT_NE(mRoutines, nullptr);
        mInstance = mHost.NewInstance(kStRT);
        ASSERT_NE(mInstance, nullptr);
    }

    // Members are built in declaration order and destroyed in reverse. The instance therefore goes
    // before the host, and the host before the edition scope and the display stub.
    NoDisplay mNoDisplay;
    RtasTestEditionScope mScope;
    SimulatedRtasHost mHost;
    const PlugInRoutineTable* mRoutines = nullptr;
    // Starts empty; SetUp fills it, and the tests reach the process through get().
    SimulatedRtasHost::Instance mInstance{nullptr, {nullptr}};
};

TEST_F(RtasHostRoutines, DescribeTheGroupTypesAndControlsAsPlainRecords) {
    GroupDescription group{};
    ASSERT_EQ(mRoutines->describeGroup(&group), RtasErr::kNoErr);
    EXPECT_STREQ(group.manufacturerNames, "Halvane Audio Works\nHVW");
    EXPECT_EQ(group.manufacturerId, FourCharCode("Halv"));
    EXPECT_EQ(group.numEffectTypes, mRoutines->countEffectTypes());
    EffectTypeDescription type{};
    ASSERT_EQ(mRoutines->describeEffectType(0, &type), RtasErr::kNoErr);
    EXPECT_EQ(type.typeCode, kStRT);
    EXPECT_EQ(type.numInputs, 2);
    EXPECT_EQ(type.processKind, 3);
    // Type indices run from 0 to numEffectTypes - 1, so the count itself is the first index that
    // is refused.
    EXPECT_EQ(mRoutines->describeEffectType(group.numEffectTypes, &type), RtasErr::kBadIndex);

    CEffectProcess* process = mInstance.get();
    // Control numbers start at 1. Number 1 is the master bypass and 2 is the last, so 0 and 3 are
    // refused below.
    ASSERT_EQ(mRoutines->countControls(process), 2);
    ControlDescription bypass{};
    ASSERT_EQ(mRoutines->describeControl(process, 1, &bypass), RtasErr::kNoErr);
    EXPECT_EQ(bypass.id, FourCharCode("bypa"));
    EXPECT_EQ(bypass.isMasterBypass, 1);
    EXPECT_EQ(bypass.kind, kHostControlDiscrete);
    EXPECT_EQ(bypass.maximum, 1);
    EXPECT_STREQ(bypass.valueText, "off");
    // A value set through the table must reach the adapter's bypass state, not only the value the
    // table reports back.
    ASSERT_EQ(mRoutines->setControlValue(process, 1, 1), RtasErr::kNoErr);
    ASSERT_EQ(mRoutines->describeControl(process, 1, &bypass), RtasErr::kNoErr);
    EXPECT_EQ(bypass.value, 1);
    EXPECT_TRUE(Adapter(*mInstance).GetMasterBypass());
    ControlDescription none{};
    EXPECT_EQ(mRoutines->describeControl(process, 3, &none), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->describeControl(process, 0, &none), RtasErr::kBadIndex);
}

TEST_F(RtasHostRoutines, ChunksAreCopiedOnlyIntoRoomThatHoldsThem) {
    CEffectProcess* process = mInstance.get();
    int32_t chunkId = 0;
    std::vector<int32_t> ids;
    // Chunk indices are walked from 0 until the routine stops answering kNoErr; that is how a host
    // learns the list.
    for (int32_t i = 0; mRoutines->getChunkId(process, i, &chunkId) == RtasErr::kNoErr; ++i) ids.push_back(chunkId);
    EXPECT_EQ(ids, (std::vector<int32_t>{kControlsChunkId, FourCharCode("hwkv")}));

    int32_t size = 0;
    // A null buffer with no room is refused, but the size needed, header included, is still
    // reported.
    EXPECT_EQ(mRoutines->getChunk(process, FourCharCode("hwkv"), nullptr, 0, &size), RtasErr::kBadChunk);
    ASSERT_GT(size, kChunkHeaderSize);
    // Eight guard bytes of '#' lie past the needed size, so a copy that writes beyond its room
    // would show.
    std::vector<char> record(static_cast<size_t>(size) + 8, '#');
    // One byte too little is refused before anything is written, so the first byte keeps its
    // guard.
    EXPECT_EQ(mRoutines->getChunk(process, FourCharCode("hwkv"), record.data(), size - 1, &size), RtasErr::kBadChunk);
    EXPECT_EQ(record[0], '#');
    ASSERT_EQ(mRoutines->getChunk(process, FourCharCode("hwkv"), record.data(), size, &size), RtasErr::kNoErr);
    // An exact fit copies exactly size bytes, so the byte just after them is still '#'.
    EXPECT_EQ(record[static_cast<size_t>(size)], '#');
    EXPECT_EQ(mRoutines->setChunk(process, FourCharCode("hwkv"), record.data(), size), RtasErr::kNoErr);
    // A record one byte short is refused on the way back in, just as on the way out.
    EXPECT_EQ(mRoutines->setChunk(process, FourCharCode("hwkv"), record.data(), size - 1), RtasErr::kBadChunk);
    // An ID the instance never declared gives kBadIndex rather than kBadChunk.
    EXPECT_EQ(mRoutines->getChunk(process, FourCharCode("nope"), record.data(), size, &size), RtasErr::kBadIndex);
}

TEST_F(RtasHostRoutines, GesturesAndAutomationReachTheHostsCallbacks) {
    CEffectProcess* process = mInstance.get();
    Heard heard;
    const HostCallbacks callbacks{&heard, &OnAutomate, &OnTouch};
    ASSERT_EQ(mRoutines->setHostCallbacks(process, &callbacks), RtasErr::kNoErr);
    // Touch and release reach the touch callback with begin 1 and then 0. Only the value change
    // reaches the automation callback.
    process->TouchControl(2);
    process->SetControlValue(2, 1);
    process->ReleaseControl(2);
    EXPECT_EQ(heard.touches, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 0}}));
    EXPECT_EQ(heard.automation, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
    // Passing null removes the callbacks, so the next touch adds nothing to heard.
    ASSERT_EQ(mRoutines->setHostCallbacks(process, nullptr), RtasErr::kNoErr);
    process->TouchControl(2);
    EXPECT_EQ(heard.touches.size(), 2u);
}

TEST_F(RtasHostRoutines, TheViewOpensAndClosesThroughThePort) {
    CEffectProcess* process = mInstance.get();
    CPlugInView* view = mRoutines->createView(process);
    ASSERT_NE(view, nullptr);
    ViewRect rect{};
    ASSERT_EQ(mRoutines->getViewRect(view, &rect), RtasErr::kNoErr);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 50);
    // A port record attaches the view here, and null detaches it further down. After deleteView
    // the editor must count as closed.
    HostPort port{0, 0, 0};
    EXPECT_EQ(mRoutines->setViewPort(process, view, &port), RtasErr::kNoErr);
    EXPECT_EQ(mRoutines->idle(process), RtasErr::kNoErr);
    EXPECT_EQ(mRoutines->updateView(view, &rect), RtasErr::kNoErr);
    EXPECT_EQ(mRoutines->setViewPort(process, view, nullptr), RtasErr::kNoErr);
    mRoutines->deleteView(process, view);
    EXPECT_FALSE(Adapter(*mInstance).IsEditorOpen());
}

TEST_F(RtasHostRoutines, NullHandlesAndRecordsAreRefused) {
    int32_t value = 0;
    EXPECT_EQ(mRoutines->describeGroup(nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->describeEffectType(0, nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->setHostCallbacks(nullptr, nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->render(nullptr, nullptr, 0, nullptr, 0, 0, 0, &value), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->countControls(nullptr), 0);
    EXPECT_EQ(mRoutines->describeControl(nullptr, 1, nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->setControlValue(nullptr, 1, 0), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->getChunkId(nullptr, 0, &value), RtasErr::kBadIndex);
    // Compare the null buffer with zero room above, which reported a size and kBadChunk. A null
    // buffer that claims four bytes of room is refused as a bad record.
    EXPECT_EQ(mRoutines->getChunk(mInstance.get(), FourCharCode("hwkv"), nullptr, 4, &value), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->setChunk(nullptr, 0, nullptr, 0), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->getLatency(nullptr, &value), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->idle(nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->createView(nullptr), nullptr);
    EXPECT_EQ(mRoutines->getViewRect(nullptr, nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->setViewPort(nullptr, nullptr, nullptr), RtasErr::kBadIndex);
    EXPECT_EQ(mRoutines->updateView(nullptr, nullptr), RtasErr::kBadIndex);
    // deleteView returns nothing, so this line only shows that null handles come back without a
    // crash.
    mRoutines->deleteView(nullptr, nullptr);
}

}  // namespace
