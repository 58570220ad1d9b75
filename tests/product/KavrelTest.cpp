// The product core: services fed, prepared, reset and saved in list order;
// the master alarm reset; the mono scratch channel.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "product/AlarmTestSupport.h"
#include "product/KVLAlarmManager.h"
#include "product/TestServices.h"
#include "product/core/Kavrel.h"
#include "product/core/ScratchChannel.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

namespace {

using Strings = std::vector<std::string>;

// Each call builds a fresh TestServiceList, so every core made in these tests (the fixture's, the
// `other` and `source` cores) owns its own ServiceA, ServiceB and ServiceC.
std::unique_ptr<ServiceList> MakeTestServices() { return std::make_unique<TestServiceList>(); }

class KavrelTest : public ::testing::Test {
protected:
    // The log is cleared before the core is built, so the first test sees only the constructor's
    // entries; the default {2, 2} is stereo, and KavrelMonoTest passes {1, 1} instead.
    explicit KavrelTest(IOConfig config = {2, 2}) {
        ServiceLog().clear();
        mCore = std::make_unique<Kavrel>(&mPlatform, config, &MakeTestServices);
    }
    // Both accessors dereference the lookup unchecked, so they rely on the test list holding a
    // ServiceB and a ServiceC.
    ServiceB& B() { return *mCore->GetServiceList()->GetService<ServiceB>(); }
    ServiceC& C() { return *mCore->GetServiceList()->GetService<ServiceC>(); }

    // Members are built in declaration order and destroyed in reverse, so mCore, declared last, is
    // destroyed first, while the error recorder, metaclass scope and platform it was given still
    // exist.
    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    std::unique_ptr<Kavrel> mCore;
};

// Every service is constructed before any is attached, and attachment follows list order; only B
// and C process audio, and destruction runs in reverse list order.
TEST_F(KavrelTest, BuildsAttachesAndCollectsServicesInListOrder) {
    EXPECT_EQ(ServiceLog(), (Strings{"ServiceA:new", "ServiceB:new", "ServiceC:new", "ServiceA:SetCore",
                                     "ServiceB:SetCore", "ServiceC:SetCore"}));
    EXPECT_EQ(mCore->GetAudioServices(), (std::vector<KavrelServiceBase*>{&B(), &C()}));
    EXPECT_EQ(B().GetCore(), mCore.get());
    EXPECT_NE(mCore->GetAlarmManager(), nullptr);
    EXPECT_TRUE(mCore->IsPublished(FourCharCode("pbAc")));
    EXPECT_FALSE(mCore->IsMonoConfiguration());
    ServiceLog().clear();
    mCore.reset();
    EXPECT_EQ(ServiceLog(), (Strings{"ServiceC:delete", "ServiceB:delete", "ServiceA:delete"}));
}

// Each service is prepared in list order with sample rate, block size and channel count; the first
// round shows a block size of 1024 because SetBlockSize has not been called yet, the second shows
// 256, and Suspend then resets each service in the same order.
TEST_F(KavrelTest, ConfigurationChangesPrepareAndSuspensionResets) {
    ServiceLog().clear();
    mCore->SetSampleRate(48000.0f);
    mCore->SetBlockSize(256);
    mCore->Suspend();
    EXPECT_EQ(ServiceLog(),
              (Strings{"ServiceA:Prepare 48000 1024 2", "ServiceB:Prepare 48000 1024 2",
                       "ServiceC:Prepare 48000 1024 2", "ServiceA:Prepare 48000 256 2", "ServiceB:Prepare 48000 256 2",
                       "ServiceC:Prepare 48000 256 2", "ServiceA:Reset", "ServiceB:Reset", "ServiceC:Reset"}));
}

TEST_F(KavrelTest, StereoBlocksReachTheAudioServicesUnlessBypassed) {
    std::vector<float> left{1, 2, 3}, right{4, 5, 6}, outLeft(3), outRight(3);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    // Outputs equal inputs in every mode, bypass included; only the block in state 1 skips the
    // services, so three of the four blocks are counted.
    for (ProcessMode mode : {ProcessMode::kMeasure, ProcessMode::kBypass, ProcessMode::kBypass,
                             ProcessMode::kMeasure}) {  // states 0, 3, 1, 4
        mCore->Process(in, out, 3, false, mode);
        EXPECT_EQ(outLeft, left);
        EXPECT_EQ(outRight, right);
    }
    EXPECT_EQ(B().mBlocks, 3) << "the block in state 1 is not measured";
    EXPECT_EQ(B().mLeft, left);
    EXPECT_EQ(C().mRight, right);
    EXPECT_EQ(mCore->GetServiceList()->GetService<ServiceA>()->mBlocks, 0) << "A takes no audio";
}

// The client is made inactive before the first block, so C gets nothing; reactivating it lets the
// next block through.
TEST_F(KavrelTest, GatedServiceFollowsItsClients) {
    std::vector<float> left(4, 1.0f), right(4, 2.0f);
    float* in[2] = {left.data(), right.data()};
    KavrelServiceClient<ServiceC> client(*mCore->GetServiceList());
    client.SetActive(false);
    mCore->Process(in, in, 4, false, ProcessMode::kMeasure);
    EXPECT_EQ(C().mBlocks, 0);
    client.SetActive(true);
    mCore->Process(in, in, 4, false, ProcessMode::kMeasure);
    EXPECT_EQ(C().mBlocks, 1);
}

// With threshold 0.5, the value 1.0 triggers the alarm; the reset parameter clears it only when
// set to 1.0, and afterwards parameter index 0 reads 0.0 again.
TEST_F(KavrelTest, ResetParameterResetsTheMasterAlarm) {
    KVLAlarmManager& alarms = *mCore->GetAlarmManager();
    KVLAlarmManager::AlarmParams params;
    params.maximum = 10.0f;
    params.threshold = 0.5f;
    alarms.RegisterAlarm("global.master_alarm", params);
    alarms.UpdateAlarmValue("global.master_alarm", 1.0f, false, true);
    ASSERT_TRUE(alarms.FindAlarm("global.master_alarm")->triggered);

    const ParameterDescriptor& reset = *mMeta.Get()->GetParameterById(kTestResetId);
    mPlatform.mEditorOpen = true;
    mCore->SetParameter(reset, 0.0f);
    mCore->DeliverParameterChanges();
    EXPECT_TRUE(alarms.FindAlarm("global.master_alarm")->triggered) << "0.0 does nothing";
    mCore->SetParameter(reset, 1.0f);
    mCore->DeliverParameterChanges();
    EXPECT_FALSE(alarms.FindAlarm("global.master_alarm")->triggered);
    EXPECT_EQ(mCore->GetParameterByIndex(0), 0.0f);
}

// Order is checked by where each name attribute first appears: metadata, A, B, C, then the alarm
// manager; a missing name yields npos, which fails the chain, and reading into a second core
// restores the values.
TEST_F(KavrelTest, SavesServicesInListOrderThenAlarmsAndReadsThemBack) {
    mCore->GetServiceList()->GetService<ServiceA>()->mValue = 1;
    B().mValue = 2;
    C().mValue = 3;
    std::ostringstream stream;
    mCore->SaveSettings(stream);
    const std::string text = stream.str();
    const size_t metadata = text.find("name=\"Settings Metadata\"");
    const size_t a = text.find("name=\"ServiceA\"");
    const size_t b = text.find("name=\"ServiceB\"");
    const size_t c = text.find("name=\"ServiceC\"");
    const size_t alarms = text.find("name=\"KVLAlarmManager\" type=\"KVLAlarmManager\"");
    ASSERT_NE(alarms, std::string::npos);
    EXPECT_TRUE(metadata < a && a < b && b < c && c < alarms);

    Kavrel other(&mPlatform, IOConfig{2, 2}, &MakeTestServices);
    other.LoadSettings(text);
    EXPECT_EQ(other.GetServiceList()->GetService<ServiceA>()->mValue, 1);
    EXPECT_EQ(other.GetServiceList()->GetService<ServiceC>()->mValue, 3);
}

TEST_F(KavrelTest, MissingServiceObjectLeavesTheServiceAsItWas) {
    std::ostringstream stream;
    mCore->SaveSettings(stream);
    std::string text = stream.str();
    // The ServiceA object is found by searching from 30 characters before its name attribute for
    // the enclosing "<obj id=" tag, then erased through its "</obj>\n" (7 characters), leaving no
    // trace of ServiceA.
    const size_t start = text.find("<obj id=", text.find("name=\"ServiceA\"") - 30);
    const size_t end = text.find("</obj>\n", start) + 7;
    text.erase(start, end - start);
    ASSERT_EQ(text.find("ServiceA"), std::string::npos);

    Kavrel other(&mPlatform, IOConfig{2, 2}, &MakeTestServices);
    // The value 99 is set before loading, so a load that reset or defaulted ServiceA would show.
    other.GetServiceList()->GetService<ServiceA>()->mValue = 99;
    other.LoadSettings(text);
    EXPECT_EQ(other.GetServiceList()->GetService<ServiceA>()->mValue, 99);
}

// A chunk whose alarm count does not match its entries, far too many or fewer than
// none, is refused with the same message, and the alarm values the core held before
// (read while no editor had registered their alarms) are saved again.
TEST_F(KavrelTest, AChunkWithAnImpossibleAlarmCountIsRefused) {
    // GetChunk hands back a buffer pointer and its size; the bytes are copied into a string so
    // they can be edited and compared.
    const auto chunkOf = [](Kavrel& core) {
        void* data = nullptr;
        const int32_t size = core.GetChunk(&data, true);
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // Every numeric id attribute is masked, so chunks are compared by content alone.
    const auto withoutIds = [](const std::string& text) {
        return std::regex_replace(text, std::regex("id=\"[0-9]+\""), "id=\"ID\"");
    };
    // Two alarms are registered only on the source; loading its chunk into mCore, which has not
    // registered them, leaves two pending values.
    Kavrel source(&mPlatform, IOConfig{2, 2}, &MakeTestServices);
    source.GetAlarmManager()->RegisterAlarm("a", AlarmTest::Params(-60, 0, -20));
    source.GetAlarmManager()->RegisterAlarm("b", AlarmTest::Params(-60, 0, -30));
    const std::string held = chunkOf(source);
    ASSERT_TRUE(mCore->SetChunk(held.data(), static_cast<int32_t>(held.size()), true));
    ASSERT_EQ(mCore->GetAlarmManager()->GetPendingValues().size(), 2u);
    const std::string count = "<att name=\"alarm_count\" type=\"i\">";
    // The count attribute holds "2"; each bad value replaces that single character.
    const size_t at = held.find(count + "2<");
    ASSERT_NE(at, std::string::npos);

    std::vector<ShownError> refusals;
    // The values are far too large, -1 and the smallest int32. Each must be refused with exactly
    // one error, identical to the first refusal, and mCore's chunk must still match the held one.
    for (const char* bad : {"2000000000", "-1", "-2147483648"}) {
        SCOPED_TRACE(bad);
        std::string chunk = held;
        chunk.replace(at + count.size(), 1, bad);
        mErrors.mErrors.clear();
        EXPECT_FALSE(mCore->SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
        ASSERT_EQ(mErrors.mErrors.size(), 1u);
        refusals.push_back(mErrors.mErrors.front());
        EXPECT_EQ(refusals.back(), refusals.front());
        EXPECT_EQ(withoutIds(chunkOf(*mCore)), withoutIds(held));
    }
}

// The defaults are saved under an edition name; Open must read defaults by that same name, as the
// platform records, and bring back 31.
TEST_F(KavrelTest, OpenLoadsTheEditionsDefaultSettings) {
    C().mValue = 31;
    ASSERT_TRUE(mCore->SaveDefaultSettings("KVL Test"));
    C().mValue = 0;
    mCore->Open();
    EXPECT_EQ(mPlatform.mDefaultReads.back(), "KVL Test");
    EXPECT_EQ(C().mValue, 31);
}

// A null factory and a factory that returns a null list are both rejected with BadParameter.
TEST(KavrelConstructionTest, MissingServiceListIsRefused) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    EXPECT_THROW(Kavrel(&platform, IOConfig{2, 2}, nullptr), AppFrame::BadParameter);
    EXPECT_THROW(Kavrel(&platform, IOConfig{2, 2}, []() { return std::unique_ptr<ServiceList>(); }),
                 AppFrame::BadParameter);
}

TEST(KavrelConstructionTest, EditionCoreFactoryBuildsItsServiceList) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    // CreateKavrelCore, instantiated over a list factory, fits the plain core-factory signature;
    // the list keeps template-argument order, so ServiceB comes first, and {1, 1} makes the core
    // mono.
    PluginCore* (*factory)(PluginPlatform*, const IOConfig&) = &CreateKavrelCore<&MakeServiceList<ServiceB, ServiceA>>;
    std::unique_ptr<PluginCore> core(factory(&platform, IOConfig{1, 1}));
    auto* kavrel = dynamic_cast<Kavrel*>(core.get());
    ASSERT_NE(kavrel, nullptr);
    ASSERT_EQ(kavrel->GetServiceList()->GetServices().size(), 2u);
    EXPECT_STREQ(kavrel->GetServiceList()->GetServices()[0]->GetName(), "ServiceB");
    EXPECT_TRUE(kavrel->IsMonoConfiguration());
}

class KavrelMonoTest : public KavrelTest {
protected:
    KavrelMonoTest() : KavrelTest(IOConfig{1, 1}) {}
};

// In mono the services get the input as the left channel and zeros of the same length as the
// right.
TEST_F(KavrelMonoTest, SecondChannelIsZeroOfTheSameLength) {
    EXPECT_TRUE(mCore->IsMonoConfiguration());
    mCore->SetBlockSize(4);
    std::vector<float> in{1, 2, 3, 4}, out(4);
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    mCore->Process(inputs, outputs, 4, false, ProcessMode::kMeasure);
    EXPECT_EQ(out, in);
    EXPECT_EQ(B().mLeft, in);
    EXPECT_EQ(B().mRight, std::vector<float>(4, 0.0f));

    // After the block size grows to 4096, the second channel is still all zeros at the full
    // length.
    mCore->SetBlockSize(4096);  // the scratch grows and stays silent
    std::vector<float> big(4096, 0.5f), bigOut(4096);
    inputs[0] = big.data();
    outputs[0] = bigOut.data();
    mCore->Process(inputs, outputs, 4096, false, ProcessMode::kMeasure);
    EXPECT_EQ(B().mRight, std::vector<float>(4096, 0.0f));
}

// A buffer the audio thread holds stays valid and silent while the host thread
// grows the scratch channel.
TEST(ScratchChannelTest, GrowingKeepsEarlierBuffersAlive) {
    // Before any Prepare the view has no data; Prepare(0) still yields one frame, 100 after 64
    // grows to 128, a smaller request keeps 128, and the view taken at 64 frames must still read
    // as zeros afterwards.
    ScratchChannel scratch;
    EXPECT_EQ(scratch.Get().data, nullptr);
    scratch.Prepare(0);
    EXPECT_EQ(scratch.Get().frames, 1);
    scratch.Prepare(64);
    const ScratchChannel::View held = scratch.Get();
    EXPECT_EQ(held.frames, 64);
    scratch.Prepare(100);
    EXPECT_EQ(scratch.Get().frames, 128) << "grows at least twofold";
    scratch.Prepare(16);
    EXPECT_EQ(scratch.Get().frames, 128) << "never shrinks";
    for (int32_t i = 0; i < held.frames; ++i) {
        ASSERT_EQ(held.data[i], 0.0f);
    }
}

// The host side requests 17, 33, ... 65537 frames, each just past the last capacity, so every call
// grows the buffer while the audio thread keeps summing views that must stay silent.
TEST(ScratchChannelTest, AudioThreadReadsWhileTheHostGrowsIt) {
    ScratchChannel scratch;
    scratch.Prepare(16);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float sum = 0.0f;
        while (!stop.load()) {
            const ScratchChannel::View view = scratch.Get();
            for (int32_t i = 0; i < view.frames; ++i) {
                sum += view.data[i];
            }
        }
        EXPECT_EQ(sum, 0.0f);
    });
    for (int32_t frames = 16; frames <= (1 << 16); frames *= 2) {
        scratch.Prepare(frames + 1);
    }
    stop = true;
    audio.join();
}

}  // namespace
