// HostAudioPath: host values reach the core checked and normalised, host blocks reach it in
// pieces of at most its block size, stand-in buffers stay put, and the side chain and the
// latency render move with the pieces.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "framework/plugin/HostAudioPath.h"
#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

// Block size given to the path. A 10-frame host block is cut into pieces of 4, 4 and 2.
constexpr int32_t kPiece = 4;

class HostAudioPathTest : public ::testing::Test {
protected:
    // The path is attached before its block size is set, so the size reaches the core. The input
    // holds 1, 2 … 10, so each sample shows its position.
    HostAudioPathTest() {
        mPath.Attach(&mCore);
        mPath.SetBlockSize(kPiece);
        for (size_t i = 0; i < mInput.size(); ++i) {
            mInput[i] = 1.0f + static_cast<float>(i);
        }
    }
    // Frame count of each core process call, in call order.
    std::vector<int32_t> Pieces() const {
        std::vector<int32_t> pieces;
        for (const ProcessCall& call : mCore.mProcessCalls) {
            pieces.push_back(call.frames);
        }
        return pieces;
    }

    // Members are built in declaration order: the meta class scope first, then the platform, whose
    // address the core takes.
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    TestCore mCore{&mPlatform, IOConfig{2, 2}};
    HostAudioPath mPath;
    std::vector<float> mInput = std::vector<float>(10);
    // Output starts at -9 so that frames nobody wrote stand out.
    std::vector<float> mOutput = std::vector<float>(10, -9.0f);
};

TEST_F(HostAudioPathTest, HostValuesAreCheckedAndNormalisedOnTheWayToTheCore) {
    // NaN and 0.5 are refused and leave the core's default of 44100.
    EXPECT_FALSE(mPath.SetSampleRate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(mPath.SetSampleRate(0.5f));
    EXPECT_EQ(mCore.GetSampleRate(), 44100.0f);
    EXPECT_TRUE(mPath.SetSampleRate(48000.0f));
    EXPECT_EQ(mCore.GetSampleRate(), 48000.0f);
    // Block size 0 gives the default, -64 becomes 64, INT32_MIN becomes the maximum, and 256
    // passes unchanged.
    const std::pair<int32_t, int32_t> sizes[] = {
        {0, HostAudioPath::kDefaultBlockSize}, {-64, 64}, {INT32_MIN, HostAudioPath::kMaxBlockSize}, {256, 256}};
    for (const auto& [given, expected] : sizes) {
        mPath.SetBlockSize(given);
        EXPECT_EQ(mCore.GetBlockSize(), expected) << given;
    }
}

// The stand-ins hold one piece: moved on with the host's buffers they would be overrun.
TEST_F(HostAudioPathTest, LongBlocksGoInPiecesAndStandInsStayPut) {
    std::vector<float> silent(kPiece, 0.0f);
    silent[0] = 0.5f;
    std::vector<float> scratch(kPiece, 0.0f);
    mPath.SetStandIns(silent.data(), scratch.data(), kPiece);
    float* in[2] = {mInput.data(), silent.data()};
    float* out[2] = {mOutput.data(), scratch.data()};
    mPath.Process({in, out, 2, 2, 10}, false, ProcessMode::kMeasure);
    EXPECT_EQ(Pieces(), (std::vector<int32_t>{4, 4, 2}));
    for (const ProcessCall& call : mCore.mProcessCalls) {
        EXPECT_EQ(call.secondInput, 0.5f);
    }
    // The third piece starts at host frame 8.
    EXPECT_EQ(mCore.mProcessCalls[2].firstInput, mInput[8]);
    // Each piece writes at its own offset, so the whole output ends equal to the input.
    EXPECT_EQ(mOutput, mInput);
}

TEST_F(HostAudioPathTest, TheSideChainMovesWithThePieces) {
    std::vector<float> side(10, 0.0f);
    float* in[2] = {mInput.data(), mInput.data()};
    float* out[2] = {mOutput.data(), mOutput.data()};
    // The side-chain buffer is the sixth field of the block.
    HostAudioPath::Block block{in, out, 2, 2, 10, side.data()};
    mPath.Process(block, false, ProcessMode::kMeasure);
    EXPECT_EQ(Pieces(), (std::vector<int32_t>{4, 4, 2}));
    // After pieces of 4, 4 and 2, the side-chain pointer stands 10 frames past its start.
    EXPECT_EQ(mCore.GetSideChainInput(), side.data() + 10);
}

// Offline: the output moves by what the core wrote (nothing during the pre-roll), the
// input by the piece.
TEST_F(HostAudioPathTest, TheLatencyRenderMovesTheOutputByWhatWasWritten) {
    // Latency 6 with pieces of 4: piece one is all pre-roll and writes 0, piece two writes 2, and
    // piece three writes 2. That makes 4 in all, with output[i] taking input[i + 6].
    mPlatform.mLatency = 6;
    mCore.ResetLatencyBuffers();
    float* in[2] = {mInput.data(), mInput.data()};
    float* out[2] = {mOutput.data(), mOutput.data()};
    EXPECT_EQ(mPath.ProcessWithLatency({in, out, 2, 2, 10}, false, ProcessMode::kMeasure), 4);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(mOutput[i], i < 4 ? mInput[i + 6] : -9.0f) << i;
    }
}

TEST_F(HostAudioPathTest, BadBlocksReachNothing) {
    float* in[2] = {mInput.data(), mInput.data()};
    float* out[2] = {mOutput.data(), mOutput.data()};
    // A null input, null output, zero frames or negative frames each reach no process call.
    mPath.Process({nullptr, out, 2, 2, 10}, false, ProcessMode::kMeasure);
    mPath.Process({in, nullptr, 2, 2, 10}, false, ProcessMode::kMeasure);
    mPath.Process({in, out, 2, 2, 0}, false, ProcessMode::kMeasure);
    mPath.Process({in, out, 2, 2, -5}, false, ProcessMode::kMeasure);
    EXPECT_EQ(mPath.ProcessWithLatency({in, out, 2, 2, -5}, false, ProcessMode::kMeasure), 0);
    EXPECT_TRUE(mCore.mProcessCalls.empty());
    // More than two channels named by the host: only two are read.
    mPath.Process({in, out, 9, 9, 10}, false, ProcessMode::kMeasure);
    EXPECT_EQ(Pieces(), (std::vector<int32_t>{4, 4, 2}));

    // A path never attached to a core does nothing and answers 0 or false.
    HostAudioPath detached;
    detached.Process({in, out, 2, 2, 10}, false, ProcessMode::kMeasure);
    EXPECT_EQ(detached.ProcessWithLatency({in, out, 2, 2, 10}, false, ProcessMode::kMeasure), 0);
    EXPECT_FALSE(detached.SetSampleRate(std::numeric_limits<float>::infinity()));
    // Still only the three pieces from the nine-channel call.
    EXPECT_EQ(mCore.mProcessCalls.size(), 3u);
}

}  // namespace
