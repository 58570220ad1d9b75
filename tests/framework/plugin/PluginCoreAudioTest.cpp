// PluginCore construction, configuration messages and the audio path.

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/MessagingServer.h"
#include "framework/plugin/CoreMessages.h"
#include "framework/plugin/HostAudioPath.h"
#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

// Records the codes sent on one of the core's message classes.
struct CodeRecorder {
    // Turns the message class number into the core's class record and subscribes Callback with
    // this as the client. The core is kept so that the destructor unsubscribes from the same
    // server, so the recorder must not outlive the core.
    CodeRecorder(PluginCore& core, int32_t msgClass) : mCore(core), mClass(core.GetMsgClass(msgClass)) {
        mSubscription = core.GetMessagingServer()->Subscribe(mClass, &Callback, this, 0);
    }
    ~CodeRecorder() { mCore.GetMessagingServer()->Unsubscribe(mClass, mSubscription); }
    // Stores each code in order. mArgsZero stays true only while every message carries 0 in both b
    // and c.
    static void Callback(SubscriptionRecord*, void* client, int32_t, MsgClassRecord*, int32_t code, intptr_t b,
                         intptr_t c) {
        auto* self = static_cast<CodeRecorder*>(client);
        self->mCodes.push_back(code);
        self->mArgsZero = self->mArgsZero && b == 0 && c == 0;
    }
    PluginCore& mCore;
    MsgClassRecord* mClass;
    SubscriptionRecord* mSubscription = nullptr;
    std::vector<int32_t> mCodes;
    bool mArgsZero = true;
};

// Stereo buffers of a given length with recognisable input samples.
struct StereoBlock {
    // The left input holds 1, 2, 3 … and the right holds -1, -2, -3 …. Outputs start at outputFill
    // so that untouched frames show.
    explicit StereoBlock(int32_t frames, float outputFill = 0.0f)
        : left(frames), right(frames), outLeft(frames, outputFill), outRight(frames, outputFill) {
        for (int32_t i = 0; i < frames; ++i) {
            left[i] = 1.0f + i;
            right[i] = -1.0f - i;
        }
    }
    // The vectors are declared before in and out, so the pointer arrays are built from buffers
    // that already exist.
    std::vector<float> left, right, outLeft, outRight;
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
};

// The meta class scope comes first and the platform comes before the core, which keeps its
// address.
class PluginCoreAudioTest : public ::testing::Test {
protected:
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    TestCore mCore{&mPlatform, IOConfig{2, 2}};
};

// With one program, it takes the edition name and index 1 gives null. The other defaults are block
// 1024, rate 44100, no side chain, and the host name taken from the platform.
TEST(PluginCoreConstructionTest, NamesProgramsAfterEditionOrAsUserConfigs) {
    FakePluginPlatform platform;
    {
        TestMetaClassScope meta;
        TestCore core(&platform, IOConfig{2, 2});
        ASSERT_EQ(core.GetNumPrograms(), 1);
        EXPECT_EQ(*core.GetProgramName(0), "KVL Test");
        EXPECT_EQ(core.GetProgramName(1), nullptr);
        EXPECT_EQ(core.GetBlockSize(), 1024);
        EXPECT_EQ(core.GetSampleRate(), 44100.0f);
        EXPECT_EQ(core.GetSideChainInput(), nullptr);
        EXPECT_STREQ(core.GetHostName(), "Fake Host");
    }
    TestMetaClassSettings three;
    three.numPrograms = 3;
    three.factoryPrograms = "no header at all\n";  // factory text without programs
    TestMetaClassScope meta(three);
    // The header-less factory text is reported; the core cannot be built from it.
    EXPECT_ANY_THROW(TestCore(&platform, IOConfig{2, 2}));
}

// Three programs with the default factory text.
TEST(PluginCoreConstructionTest, ThreeProgramsAreUserConfigs) {
    TestMetaClassSettings three;
    three.numPrograms = 3;
    TestMetaClassScope meta(three);
    FakePluginPlatform platform;
    TestCore core(&platform, IOConfig{2, 2});
    // The factory text names program 0 after the edition; the others keep their names.
    EXPECT_EQ(*core.GetProgramName(0), "KVL Test");
    EXPECT_EQ(*core.GetProgramName(1), "User Config 2");
    EXPECT_EQ(*core.GetProgramName(2), "User Config 3");
}

// A null platform throws AppFrame::BadParameter, and the meta class reference count returns to its
// earlier value, so the failed constructor gives back the reference it took.
TEST(PluginCoreConstructionTest, NullPlatformIsRefusedAndMetaClassReleased) {
    TestMetaClassScope meta;
    const int32_t before = HVWPluginMetaClass::GetReferenceCount();
    EXPECT_THROW(TestCore(nullptr, IOConfig{2, 2}), AppFrame::BadParameter);
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), before);
}

// Setting the same rate twice announces twice, so there is no change check. Each rate set runs the
// changing, changed and published hooks, while a block size set runs changed and published. Each
// sends one config message with zero arguments, and the notify hold ends at 0.
TEST_F(PluginCoreAudioTest, SampleRateAndBlockSizeAnnounceEveryCall) {
    CodeRecorder config(mCore, CoreMessages::kConfigClass);
    mCore.SetSampleRate(44100.0f);
    mCore.SetSampleRate(44100.0f);
    mCore.SetBlockSize(512);
    EXPECT_EQ(config.mCodes, (std::vector<int32_t>{CoreMessages::kSampleRateCode, CoreMessages::kSampleRateCode,
                                                   CoreMessages::kBlockSizeCode}));
    EXPECT_TRUE(config.mArgsZero);
    EXPECT_EQ(mCore.mHooks,
              (std::vector<std::string>{"rateChanging", "rateChanged", "ratePublished", "rateChanging", "rateChanged",
                                        "ratePublished", "blockChanged", "blockPublished"}));
    EXPECT_EQ(mCore.GetBlockSize(), 512);
    EXPECT_EQ(mCore.GetNotifyDepth().Get(), 0);
}

// Zero, negative, NaN and infinite rates are dropped without any message. Block sizes below 1
// become 1, and too large ones become kMaxBlockSize.
TEST_F(PluginCoreAudioTest, HostileSampleRatesAndBlockSizesAreRefusedOrClamped) {
    CodeRecorder config(mCore, CoreMessages::kConfigClass);
    for (float rate :
         {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        mCore.SetSampleRate(rate);
    }
    EXPECT_TRUE(config.mCodes.empty());
    EXPECT_EQ(mCore.GetSampleRate(), 44100.0f);
    mCore.SetBlockSize(0);
    EXPECT_EQ(mCore.GetBlockSize(), 1);
    mCore.SetBlockSize(-5);
    EXPECT_EQ(mCore.GetBlockSize(), 1);
    mCore.SetBlockSize(INT32_MAX);
    EXPECT_EQ(mCore.GetBlockSize(), PluginCore::kMaxBlockSize);
}

// One clear-clip code goes out on the clip class.
TEST_F(PluginCoreAudioTest, ClearClipIndicatorsSendsClcl) {
    CodeRecorder clip(mCore, CoreMessages::kClipClass);
    mCore.ClearClipIndicators();
    EXPECT_EQ(clip.mCodes, std::vector<int32_t>{CoreMessages::kClearClipCode});
}

// kCopyThrough copies inputs to outputs without calling the product's process or changing the
// processing state.
TEST_F(PluginCoreAudioTest, ModeTwoCopiesWithoutProcessingOrStateChange) {
    StereoBlock block(8);
    mCore.Process(block.in, block.out, 8, false, ProcessMode::kCopyThrough);
    EXPECT_EQ(block.outLeft, block.left);
    EXPECT_EQ(block.outRight, block.right);
    EXPECT_TRUE(mCore.mProcessCalls.empty());
    EXPECT_EQ(mCore.GetProcessingState(), 0);
    // In-place buffers are left alone.
    mCore.Process(block.in, block.in, 8, false, ProcessMode::kCopyThrough);
    EXPECT_EQ(block.left[3], 4.0f);
}

// Measure, Bypass, Bypass, Measure, Measure give states 0, 3, 1, 4, 0, so the state depends on the
// previous mode as well as the current one. Entering bypass gives 3, staying bypassed gives 1,
// leaving gives 4, and staying measured gives 0.
TEST_F(PluginCoreAudioTest, BypassModesWalkTheStateTable) {
    StereoBlock block(4);
    for (ProcessMode mode : {ProcessMode::kMeasure, ProcessMode::kBypass, ProcessMode::kBypass, ProcessMode::kMeasure,
                             ProcessMode::kMeasure}) {
        mCore.Process(block.in, block.out, 4, false, mode);
    }
    std::vector<int32_t> states;
    for (const ProcessCall& call : mCore.mProcessCalls) {
        states.push_back(call.state);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{0, 3, 1, 4, 0}));
}

// Accumulating adds the product output (input + 0.5) to the 10 already present, so left[0] = 1
// gives 11.5. Replacing drops the 10.
TEST_F(PluginCoreAudioTest, AccumulateAddsProductOutputToWhatTheHostHad) {
    mCore.SetBlockSize(8);
    mCore.mAddToOutput = 0.5f;
    StereoBlock block(8, 10.0f);
    mCore.Process(block.in, block.out, 8, true, ProcessMode::kMeasure);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(block.outLeft[i], 10.0f + block.left[i] + 0.5f);
        EXPECT_FLOAT_EQ(block.outRight[i], 10.0f + block.right[i] + 0.5f);
    }
    StereoBlock replacing(8, 10.0f);
    mCore.Process(replacing.in, replacing.out, 8, false, ProcessMode::kMeasure);
    EXPECT_FLOAT_EQ(replacing.outLeft[7], replacing.left[7] + 0.5f);
}

// A host block longer than the block size must not overrun the one-block
// buffers: the host's audio path hands it on in pieces of at most the block size.
TEST_F(PluginCoreAudioTest, LongHostBlockIsProcessedInPieces) {
    // Pieces of 4, 4 and 2 start at frames 0, 4 and 8, as the first input of call 1 and the second
    // input of call 2 show. Accumulating adds input + 1 to the 100 across all ten frames.
    HostAudioPath path;
    path.Attach(&mCore);
    path.SetBlockSize(4);
    mCore.mAddToOutput = 1.0f;
    StereoBlock block(10, 100.0f);
    path.Process({block.in, block.out, 2, 2, 10}, true, ProcessMode::kMeasure);
    ASSERT_EQ(mCore.mProcessCalls.size(), 3u);
    EXPECT_EQ(mCore.mProcessCalls[0].frames, 4);
    EXPECT_EQ(mCore.mProcessCalls[1].frames, 4);
    EXPECT_EQ(mCore.mProcessCalls[2].frames, 2);
    EXPECT_EQ(mCore.mProcessCalls[1].firstInput, block.left[4]);
    EXPECT_EQ(mCore.mProcessCalls[2].secondInput, block.right[8]);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(block.outLeft[i], 100.0f + block.left[i] + 1.0f) << i;
        EXPECT_FLOAT_EQ(block.outRight[i], 100.0f + block.right[i] + 1.0f) << i;
    }
}

// The core itself never cuts: a block longer than its buffers (only while a host changes
// the block size under running audio) passes through unmeasured, within the host's
// buffers, replacing or accumulating.
TEST_F(PluginCoreAudioTest, BlockLongerThanTheBuffersPassesThroughUnmeasured) {
    // With block size 4 and 10 frames the product's process is never called, so its +1 never
    // appears. Replacing leaves the input alone, and accumulating gives 100 + input.
    mCore.SetBlockSize(4);
    mCore.mAddToOutput = 1.0f;
    for (bool accumulate : {false, true}) {
        StereoBlock block(10, 100.0f);
        mCore.Process(block.in, block.out, 10, accumulate, ProcessMode::kMeasure);
        const float kept = accumulate ? 100.0f : 0.0f;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(block.outLeft[i], kept + block.left[i]) << i;
            EXPECT_EQ(block.outRight[i], kept + block.right[i]) << i;
        }
    }
    EXPECT_TRUE(mCore.mProcessCalls.empty());
}

// Zero frames, negative frames and a null output never reach process, and a zero-frame latency
// render answers 0.
TEST_F(PluginCoreAudioTest, EmptyOrNullBlocksAreIgnored) {
    StereoBlock block(4);
    mCore.Process(block.in, block.out, 0, false, ProcessMode::kMeasure);
    mCore.Process(block.in, block.out, -3, true, ProcessMode::kMeasure);
    mCore.Process(block.in, nullptr, 4, false, ProcessMode::kMeasure);
    EXPECT_TRUE(mCore.mProcessCalls.empty());
    EXPECT_EQ(mCore.ProcessWithLatency(block.in, block.out, 0, false, ProcessMode::kMeasure), 0);
}

// Output channels beyond the configured inputs have no input to copy: a
// one-input core never reads a second input pointer.
TEST(PluginCoreChannelsTest, MonoInputStereoOutputCopiesOnlyTheFirstChannel) {
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    // One input and two outputs.
    TestCore core(&platform, IOConfig{1, 2});
    std::vector<float> in(4, 3.0f), outLeft(4, 0.0f), outRight(4, 7.0f);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    core.CopyInputToOutput(inputs, outputs, 4);
    EXPECT_EQ(outLeft, in);
    // The second output keeps its 7s.
    EXPECT_EQ(outRight, std::vector<float>(4, 7.0f));
}

// ResetLatencyBuffers brackets its work with one suspend and one resume. With latency 0, the whole
// block is written on the first call.
TEST_F(PluginCoreAudioTest, ZeroLatencySkipsThePreRoll) {
    mPlatform.mLatency = 0;
    mCore.ResetLatencyBuffers();
    EXPECT_EQ(mCore.mSuspends, 1);
    EXPECT_EQ(mCore.mResumes, 1);
    StereoBlock block(64);
    EXPECT_EQ(mCore.ProcessWithLatency(block.in, block.out, 64, false, ProcessMode::kMeasure), 64);
    EXPECT_EQ(block.outLeft, block.left);
}

// Latency 100 with 64-frame calls: the first call is all pre-roll and writes nothing. The second
// call has 100 - 64 = 36 pre-roll frames left, processed as 36 then 28. Outputs 0 to 27 take
// inputs 36 to 63, frame 28 keeps its -9, and later calls write all 64.
TEST_F(PluginCoreAudioTest, LatencyPreRollDropsTheFirstLatencyFrames) {
    mPlatform.mLatency = 100;
    mCore.ResetLatencyBuffers();
    StereoBlock first(64, -9.0f);
    EXPECT_EQ(mCore.ProcessWithLatency(first.in, first.out, 64, false, ProcessMode::kMeasure), 0);
    EXPECT_EQ(first.outLeft, std::vector<float>(64, -9.0f)) << "nothing written";

    StereoBlock second(64, -9.0f);
    EXPECT_EQ(mCore.ProcessWithLatency(second.in, second.out, 64, false, ProcessMode::kMeasure), 28);
    ASSERT_EQ(mCore.mProcessCalls.size(), 3u);
    EXPECT_EQ(mCore.mProcessCalls[1].frames, 36);
    EXPECT_EQ(mCore.mProcessCalls[2].frames, 28);
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(second.outLeft[i], second.left[36 + i]) << i;
    }
    EXPECT_EQ(second.outLeft[28], -9.0f);

    StereoBlock third(64);
    EXPECT_EQ(mCore.ProcessWithLatency(third.in, third.out, 64, false, ProcessMode::kMeasure), 64);
}

// A bypassed offline render stays bypassed after the pre-roll.
TEST_F(PluginCoreAudioTest, PreRollKeepsTheCallersMode) {
    // Latency 10 with 16 frames: a 10-frame pre-roll, then 6 written frames, then 16. States 3, 1,
    // 1 show that the pre-roll's bypass entry carries on rather than starting again.
    mPlatform.mLatency = 10;
    mCore.ResetLatencyBuffers();
    StereoBlock block(16);
    EXPECT_EQ(mCore.ProcessWithLatency(block.in, block.out, 16, false, ProcessMode::kBypass), 6);
    EXPECT_EQ(mCore.ProcessWithLatency(block.in, block.out, 16, false, ProcessMode::kBypass), 16);
    std::vector<int32_t> states;
    for (const ProcessCall& call : mCore.mProcessCalls) {
        states.push_back(call.state);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{3, 1, 1}));
}

// A latency of -50 behaves like 0, so all 8 frames are written on the first call.
TEST_F(PluginCoreAudioTest, NegativePlatformLatencyCountsAsNone) {
    mPlatform.mLatency = -50;
    mCore.ResetLatencyBuffers();
    StereoBlock block(8);
    EXPECT_EQ(mCore.ProcessWithLatency(block.in, block.out, 8, false, ProcessMode::kMeasure), 8);
}

// Each call passes through to the platform or reads back from it: one latency notification, the
// latency, the processing flag, the host flag (false here), output count 2, and the side-chain
// pointer as given.
TEST_F(PluginCoreAudioTest, PlatformForwarders) {
    mCore.SetLatencyAndNotify(12);
    EXPECT_EQ(mPlatform.mLatencyNotifications, 1);
    mCore.SetLatency(7);
    EXPECT_EQ(mCore.GetLatency(), 7);
    mPlatform.mProcessing = true;
    EXPECT_TRUE(mCore.IsProcessing());
    EXPECT_FALSE(mCore.IsHostFlagSet());
    EXPECT_EQ(mCore.GetIOConfiguration()->outputs, 2);
    float side = 0.0f;
    mCore.SetSideChainInput(&side);
    EXPECT_EQ(mCore.GetSideChainInput(), &side);
}

}  // namespace
