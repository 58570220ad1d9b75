// Audio through the simulated host: real-time and offline renders in pieces
// of at most the block size, the latency the host is told, the floating-point
// environment, host meters and the side chain.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Input that holds the samples that break careless arithmetic, then a ramp.
void FillHostile(std::vector<float>& channel, float offset) {
    // A channel gets all eight special values only if it has eight or more frames. Later frames
    // follow a ramp whose offset differs per channel, so channels cannot be mistaken for one
    // another.
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),   std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),   std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(), 1e-40f,
                             std::numeric_limits<float>::max(),         1.0f};
    for (size_t i = 0; i < channel.size(); ++i) {
        channel[i] = i < 8 ? special[i] : offset + static_cast<float>(i) * 1e-4f;
    }
}

// NaN never equals itself, so two NaNs count as the same sample; otherwise samples must compare
// exactly equal.
bool SameSample(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Stops at the first mismatch, so a wrong buffer gives one failure rather than thousands.
void ExpectSame(const std::vector<float>& actual, const float* expected, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!SameSample(actual[i], expected[i])) {
            ADD_FAILURE() << "sample " << i << ": " << actual[i] << " != " << expected[i];
            return;
        }
    }
}

class RtasRender : public testing::Test {
protected:
    // Each test chooses its edition settings here, and this must run before NewInstance. mScope is
    // declared before mHost, so it outlives it.
    void OpenEdition(RtasTestEditionSettings settings = {}) {
        mScope.emplace(settings);
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
    }
    // EXPECT is used rather than ASSERT because gtest's ASSERT works only in functions returning
    // void. On failure the caller receives null.
    SimulatedRtasHost::Instance NewInstance(int32_t code) {
        auto instance = mHost.NewInstance(code);
        EXPECT_NE(instance, nullptr);
        return instance;
    }

    std::optional<RtasTestEditionScope> mScope;
    SimulatedRtasHost mHost;
};

TEST_F(RtasRender, RealTimeOutputEqualsInputInPiecesOfTheBlockSize) {
    OpenEdition();
    struct Case {
        int32_t frames;
        std::vector<int32_t> pieces;
    };
    // Each piece holds at most 4096 frames, the block size. So 4097 = 4096 + 1, 10000 = 4096 +
    // 4096 + 1808, and 0 frames never calls the core.
    const Case cases[] = {
        {0, {}}, {1, {1}}, {7, {7}}, {4095, {4095}}, {4096, {4096}}, {4097, {4096, 1}}, {10000, {4096, 4096, 1808}}};
    for (int32_t code : {kMnRT, kStRT}) {
        auto instance = NewInstance(code);
        const int32_t channels = code == kMnRT ? 1 : 2;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "channels " << channels << " frames " << c.frames);
            RtasTestCore& core = *AsTestCore(Adapter(*instance).GetCore());
            // The instance is reused across cases, so the record of core calls is cleared before
            // each one.
            core.mProcessCalls.clear();
            RenderBuffers buffers(channels, channels, c.frames);
            for (int32_t ch = 0; ch < channels; ++ch) {
                FillHostile(buffers.in[static_cast<size_t>(ch)], static_cast<float>(ch) + 0.25f);
            }
            int32_t written = -1;
            ASSERT_EQ(Render(*instance, buffers, c.frames, false, &written), RtasErr::kNoErr);
            EXPECT_EQ(written, c.frames);
            for (int32_t ch = 0; ch < channels; ++ch) {
                ExpectSame(buffers.out[static_cast<size_t>(ch)], buffers.in[static_cast<size_t>(ch)].data(),
                           static_cast<size_t>(c.frames));
            }
            std::vector<int32_t> pieces;
            for (const ProcessCall& call : core.mProcessCalls) {
                pieces.push_back(call.frames);
                // State 0 in each piece means no bypass.
                EXPECT_EQ(call.state, 0);
            }
            EXPECT_EQ(pieces, c.pieces);
        }
    }
}

TEST_F(RtasRender, TheMasterBypassReachesEveryPieceAsMode1) {
    OpenEdition();
    auto instance = NewInstance(kStRT);
    ASSERT_EQ(instance->HostSetControlValue(1, 1), RtasErr::kNoErr);
    // 9000 frames give three pieces: 4096, 4096 and 808.
    RenderBuffers buffers(2, 2, 9000);
    ASSERT_EQ(Render(*instance, buffers, 9000), RtasErr::kNoErr);
    std::vector<int32_t> states;
    for (const ProcessCall& call : AsTestCore(Adapter(*instance).GetCore())->mProcessCalls) {
        states.push_back(call.state);
    }
    // First bypassed piece, then bypassed.
    EXPECT_EQ(states, (std::vector<int32_t>{3, 1, 1}));
}

TEST_F(RtasRender, MissingConnectionsUseTheProcessBuffers) {
    OpenEdition();
    auto instance = NewInstance(kStRT);
    // One input for two channels; outputs hold stale samples.
    RenderBuffers buffers(1, 2, 5000);
    FillHostile(buffers.in[0], 0.5f);
    std::fill(buffers.out[1].begin(), buffers.out[1].end(), 7.0f);
    // The second output has no input behind it, so it is overwritten with silence instead of
    // keeping the stale 7.0 samples.
    ASSERT_EQ(Render(*instance, buffers, 5000, true), RtasErr::kNoErr);
    ExpectSame(buffers.out[0], buffers.in[0].data(), 5000);
    EXPECT_EQ(std::count(buffers.out[1].begin(), buffers.out[1].end(), 0.0f), 5000);

    // No output connection at all: the core writes into the scratch buffer.
    RenderBuffers inputOnly(2, 0, 5000);
    int32_t written = -1;
    EXPECT_EQ(Render(*instance, inputOnly, 5000, true, &written), RtasErr::kNoErr);
    EXPECT_EQ(written, 0);  // the host has no output connection to count frames in
}

TEST_F(RtasRender, BadRenderRequestsAreRefused) {
    OpenEdition();
    auto instance = NewInstance(kMnRT);
    RenderBuffers buffers(1, 1, 16);
    // A negative frame count and null buffer arrays are refused before any piece reaches the core.
    EXPECT_EQ(Render(*instance, buffers, -1), RtasErr::kBadIndex);
    EXPECT_EQ(instance->HostRender(nullptr, 1, nullptr, 1, 16, false, nullptr), RtasErr::kBadIndex);
    EXPECT_TRUE(AsTestCore(Adapter(*instance).GetCore())->mProcessCalls.empty());
}

#if defined(__x86_64__) || defined(__i386__)
TEST_F(RtasRender, TheHostsFloatingPointEnvironmentIsSetAsideAndRestored) {
    OpenEdition();
    auto instance = NewInstance(kMnRT);
    AsTestCore(Adapter(*instance).GetCore())->mAddToOutput = 0.0f;
    RenderBuffers buffers(1, 1, 64);
    FillHostile(buffers.in[0], 0.0f);
    const unsigned saved = _mm_getcsr();
    // Every exception unmasked: a denormal or NaN operand would trap without the reset.
    const unsigned host = saved & ~0x1F80u;
    _mm_setcsr(host);
    const int16_t result = Render(*instance, buffers, 64);
    const unsigned after = _mm_getcsr();
    // The saved state is put back before any EXPECT, so gtest reports under its usual
    // floating-point environment.
    _mm_setcsr(saved);
    EXPECT_EQ(result, RtasErr::kNoErr);
    // The low six bits are the sticky exception flags, which the render may set. Every other bit,
    // including the masks, must come back as the host left it.
    EXPECT_EQ(after & ~0x3Fu, host & ~0x3Fu);  // status flags aside
}
#endif

TEST_F(RtasRender, OfflineRendersSkipTheLatencyAndMapPositions) {
    RtasTestEditionSettings settings;
    settings.audioSuite = true;
    OpenEdition(settings);
    auto instance = NewInstance(kMnAS);
    HVWPTProcessAS& process = Adapter(*instance);
    auto& offline = dynamic_cast<CEffectProcessAS&>(*instance);
    // The host is told 0 for 100 frames of latency, because the offline render drops those frames
    // itself.
    process.SetLatency(100);
    int32_t reported = -1;
    EXPECT_EQ(instance->HostGetLatency(&reported), RtasErr::kNoErr);
    EXPECT_EQ(reported, 0);

    ASSERT_EQ(offline.HostSetRendering(1), RtasErr::kNoErr);
    int64_t position = -1;
    // The first mapping returns the position as given, and the second adds the 100 frames of
    // latency.
    EXPECT_EQ(offline.HostMapRenderPosition(1, 5000, &position), RtasErr::kNoErr);
    EXPECT_EQ(position, 5000);
    EXPECT_EQ(offline.HostMapRenderPosition(1, 5000, &position), RtasErr::kNoErr);
    EXPECT_EQ(position, 5100);

    RenderBuffers buffers(1, 1, 9000);
    FillHostile(buffers.in[0], 0.5f);
    int32_t written = -1;
    ASSERT_EQ(Render(*instance, buffers, 9000, false, &written), RtasErr::kNoErr);
    // The first 100 frames go to pre-roll. So 9000 frames in give 8900 out, and output frame 0 is
    // input frame 100.
    EXPECT_EQ(written, 8900);
    ExpectSame(buffers.out[0], buffers.in[0].data() + 100, 8900);

    // After the pre-roll every frame comes out.
    RenderBuffers next(1, 1, 300);
    FillHostile(next.in[0], 2.0f);
    ASSERT_EQ(Render(*instance, next, 300, false, &written), RtasErr::kNoErr);
    EXPECT_EQ(written, 300);

    RtasTestCore& core = *AsTestCore(process.GetCore());
    const int32_t suspends = core.mSuspends;
    // Ending the render suspends the core exactly once.
    EXPECT_EQ(offline.HostSetRendering(0), RtasErr::kNoErr);
    EXPECT_EQ(core.mSuspends, suspends + 1);
    auto stereo = NewInstance(kStAS);
    EXPECT_NE(stereo, nullptr);
}

TEST_F(RtasRender, RealTimeLatencyIsReportedBeyondWhatTheHostCompensates) {
    OpenEdition();
    auto instance = NewInstance(kStRT);
    HVWPTProcessAS& process = Adapter(*instance);
    // Each case fits latency minus 32, floored at 0: 40 gives 8, 33 gives 1, and 32, 20 and -5 all
    // give 0.
    for (const auto& [latency, expected] : {std::pair{40, 8}, {33, 1}, {32, 0}, {20, 0}, {-5, 0}}) {
        process.SetLatency(latency);
        int32_t reported = -1;
        EXPECT_EQ(instance->HostGetLatency(&reported), RtasErr::kNoErr);
        EXPECT_EQ(reported, expected) << latency;
    }
    // Render start and position hooks do nothing for real-time instances.
    auto& offline = dynamic_cast<CEffectProcessAS&>(*instance);
    // The suspend count is kept so the check below shows that ending a render on a real-time
    // instance suspends nothing.
    const int32_t suspends = AsTestCore(process.GetCore())->mSuspends;
    EXPECT_EQ(offline.HostSetRendering(0), RtasErr::kNoErr);
    EXPECT_EQ(AsTestCore(process.GetCore())->mSuspends, suspends);
    int64_t position = -1;
    EXPECT_EQ(offline.HostMapRenderPosition(1, 10, &position), RtasErr::kNoErr);
    // The position is left at -1, so nothing was written.
    EXPECT_EQ(position, -1);
}

TEST_F(RtasRender, HostMetersAreDeclaredByKindAndScaled) {
    RtasTestEditionSettings settings;
    // Meters are ordered by their second field: those with 0 come first in declared order, then 2,
    // then 1.
    settings.meters = {{5, 1, 0, "one"}, {6, 0, 1, "zero"}, {7, 2, 0, "two"}, {8, 0, 0, "zero b"}};
    OpenEdition(settings);
    auto instance = NewInstance(kStRT);
    std::vector<std::string> names;
    for (const HostMeterDescription& meter : instance->GetMeters()) {
        names.push_back(meter.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"zero", "zero b", "two", "one"}));
    EXPECT_EQ(instance->GetMeters()[0].flag, 1);

    RtasTestCore& core = *AsTestCore(Adapter(*instance).GetCore());
    // Values are keyed by meter ID. 0.5 becomes 1073741824, which is half of 2^31; 2.0 saturates
    // at INT32_MAX; NaN gives 0.
    core.mMeterValues = {{6, -1.0f}, {8, 0.5f}, {7, 2.0f}, {5, std::numeric_limits<float>::quiet_NaN()}};
    int32_t values[4] = {9, 9, 9, 9};
    uint8_t clips[4] = {9, 9, 9, 9};
    ASSERT_EQ(instance->HostGetMeterValues(values, clips, 4), RtasErr::kNoErr);
    EXPECT_EQ(std::vector<int32_t>(values, values + 4),
              (std::vector<int32_t>{-1, 1073741824, std::numeric_limits<int32_t>::max(), 0}));
    EXPECT_EQ(std::vector<int>(clips, clips + 4), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_TRUE(instance->GetClipFlag());
    // Room for 3 values when 4 meters are declared is refused.
    EXPECT_EQ(instance->HostGetMeterValues(values, clips, 3), RtasErr::kBadIndex);

    EXPECT_EQ(instance->HostClearClipIndicators(), RtasErr::kNoErr);
    EXPECT_FALSE(instance->GetClipFlag());
    EXPECT_EQ(core.mClipClears, 1);
    instance->SetClipFlag(true);
    // Reserved20 also clears the clip flag.
    Adapter(*instance).Reserved20();
    EXPECT_FALSE(instance->GetClipFlag());
}

TEST_F(RtasRender, TheSideChainFollowsThePieces) {
    RtasTestEditionSettings settings;
    settings.sideChain = true;
    OpenEdition(settings);
    auto instance = NewInstance(kStRT);
    HostCoreInterface& core = *Adapter(*instance).GetCore();
    // Channel 10 is refused and channel 3 is accepted. With three inputs, 3 selects in[2], as the
    // pointer check below shows.
    EXPECT_EQ(instance->HostSetSideChain(true, 10), RtasErr::kBadIndex);
    ASSERT_EQ(instance->HostSetSideChain(true, 3), RtasErr::kNoErr);
    EXPECT_TRUE(instance->GetSideChainByte());
    RenderBuffers buffers(3, 2, 5000);
    ASSERT_EQ(Render(*instance, buffers, 5000), RtasErr::kNoErr);
    // The 5000 frames run as pieces of 4096 and 904. The side-chain pointer advances past both and
    // ends at in[2] + 5000.
    EXPECT_EQ(core.GetSideChainInput(), buffers.in[2].data() + 5000);

    ASSERT_EQ(instance->HostSetSideChain(false, 0), RtasErr::kNoErr);
    EXPECT_FALSE(instance->GetSideChainByte());
    // The pointer is cleared by hand, so the next render shows that a disabled side chain sets no
    // pointer.
    core.SetSideChainInput(nullptr);
    ASSERT_EQ(Render(*instance, buffers, 5000), RtasErr::kNoErr);
    EXPECT_EQ(core.GetSideChainInput(), nullptr);
}

}  // namespace
