// The product core's audio path (copy to the outputs, the mono scratch channel, the feed of
// every audio service) against a reference copy of the plain path it was restructured from:
// the services see the same calls with the same samples, in the same order, and the outputs
// are the same bits, for stereo and mono configurations, in-place and separate buffers, a
// missing channel, bypass and accumulation, whatever the block cutting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/plugin/HostAudioPath.h"
#include "framework/plugin/ProcessingState.h"
#include "product/core/Kavrel.h"
#include "product/services/KavrelService.h"
#include "product/services/KavrelServiceClient.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

namespace {

constexpr int32_t kBlockSize = 64;

// One call a service saw: which service, how many frames, and the bits of both channels.
struct FeedCall {
    int32_t service = 0;
    int32_t frames = 0;
    std::vector<float> left;
    std::vector<float> right;

    bool operator==(const FeedCall& other) const {
        return service == other.service && frames == other.frames && SameBits(left, other.left) &&
               SameBits(right, other.right);
    }
    static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
    }
};

std::vector<FeedCall>* gFeedLog = nullptr;

template <int N, bool Audio>
class RecordingService
    : public KavrelService<RecordingService<N, Audio>, Audio, KavrelServiceClient<RecordingService<N, Audio>>> {
public:
    const char* GetName() const override { return "RecordingService"; }
    void Process(float** channels, int32_t frames) override {
        gFeedLog->push_back(FeedCall{N, frames, std::vector<float>(channels[0], channels[0] + frames),
                                     std::vector<float>(channels[1], channels[1] + frames)});
    }
};

// A service built on the base alone: whether it processes audio is known only at run time.
template <int N, bool Audio>
class PlainRecordingService : public KavrelServiceBase {
public:
    PlainRecordingService() : KavrelServiceBase(Audio) {}
    const char* GetName() const override { return "PlainRecordingService"; }
    void Process(float** channels, int32_t frames) override {
        gFeedLog->push_back(FeedCall{N, frames, std::vector<float>(channels[0], channels[0] + frames),
                                     std::vector<float>(channels[1], channels[1] + frames)});
    }
};

// Services that process no audio but have a Process of their own: they must never be fed.
using Silent = RecordingService<0, false>;
using PlainSilent = PlainRecordingService<4, false>;
std::unique_ptr<ServiceList> MakeRecordingServices() {
    return std::make_unique<ServiceListOf<Silent, RecordingService<1, true>, PlainSilent, RecordingService<2, true>,
                                          PlainRecordingService<5, true>, RecordingService<3, true>>>();
}

// The reference: the straightforward path, feeding the core's audio services one by one.
class ReferencePath {
public:
    explicit ReferencePath(Kavrel& core) : mCore(core), mZeros(kBlockSize, 0.0f), mSaved(2) {}

    void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) {
        mState = NextProcessingState(mState, mode);
        const IOConfig& config = *mCore.GetIOConfiguration();
        if (accumulate) {
            for (int32_t c = 0; c < config.outputs; ++c) {
                mSaved[c].assign(outputs[c], outputs[c] + frames);
            }
        }
        const int32_t copied = std::min(config.inputs, config.outputs);
        for (int32_t c = 0; c < copied; ++c) {
            if (inputs[c] != nullptr && outputs[c] != nullptr && inputs[c] != outputs[c]) {
                std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
            }
        }
        if (mState != 1) {
            float* channels[2] = {mZeros.data(), mZeros.data()};
            if (config.inputs >= 2 && inputs[0] != nullptr && inputs[1] != nullptr) {
                channels[0] = inputs[0];
                channels[1] = inputs[1];
            } else if (config.inputs >= 1 && inputs[0] != nullptr) {
                channels[0] = inputs[0];
            }
            for (KavrelServiceBase* service : mCore.GetAudioServices()) {
                service->Process(channels, frames);
            }
        }
        if (accumulate) {
            for (int32_t c = 0; c < config.outputs; ++c) {
                for (int32_t i = 0; i < frames; ++i) {
                    outputs[c][i] += mSaved[c][static_cast<size_t>(i)];
                }
            }
        }
    }

private:
    Kavrel& mCore;
    std::vector<float> mZeros;
    std::vector<std::vector<float>> mSaved;
    int32_t mState = 0;
};

std::vector<float> MakeSignal(size_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        switch ((i / 53) % 5) {
            case 0: samples[i] = noise(random); break;
            case 1: samples[i] = 0.0f; break;
            case 2: samples[i] = (i % 2 == 0) ? 1.0f : -1.0f; break;
            case 3: samples[i] = std::numeric_limits<float>::denorm_min() * static_cast<float>(i % 9); break;
            default: samples[i] = (i % 5 == 0) ? std::numeric_limits<float>::quiet_NaN() : noise(random);
        }
    }
    return samples;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) { return FeedCall::SameBits(a, b); }

struct PathCase {
    IOConfig config;
    bool inPlace;
    bool missingRight;  // the host hands no second input channel
};

class KavrelAudioPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(KavrelAudioPathTest, MatchesTheReferenceForIrregularBlocksBypassAndAccumulation) {
    const PathCase& param = GetParam();
    ErrorRecorder errors;
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    Kavrel core(&platform, param.config, &MakeRecordingServices);
    Kavrel referenceCore(&platform, param.config, &MakeRecordingServices);
    core.SetBlockSize(kBlockSize);
    referenceCore.SetBlockSize(kBlockSize);
    ReferencePath reference(referenceCore);
    std::vector<FeedCall> log;
    std::vector<FeedCall> referenceLog;

    const std::vector<float> left = MakeSignal(6000, 1);
    const std::vector<float> right = MakeSignal(6000, 2);
    const std::vector<float> hostOutput = MakeSignal(kBlockSize, 3);
    const int32_t sizes[] = {1, 3, 7, 32, 33, 64, 2, 31, 63, 17};
    constexpr ProcessMode M = ProcessMode::kMeasure, B = ProcessMode::kBypass;
    const ProcessMode modes[] = {M, M, B, B, M, B, M, M, B, M, M, M, B};
    size_t at = 0;
    for (int32_t round = 0; round < 80; ++round) {
        const int32_t frames = sizes[round % std::size(sizes)];
        const ProcessMode mode = modes[round % std::size(modes)];
        const bool accumulate = !param.inPlace && round % 4 == 3;
        if (at + static_cast<size_t>(frames) > left.size()) {
            at = 0;
        }
        std::vector<std::vector<float>> ins = {{left.begin() + at, left.begin() + at + frames},
                                               {right.begin() + at, right.begin() + at + frames}};
        at += static_cast<size_t>(frames);
        std::vector<std::vector<float>> outs = {{hostOutput.begin(), hostOutput.begin() + frames},
                                                {hostOutput.rbegin(), hostOutput.rbegin() + frames}};
        std::vector<std::vector<float>> refIns = ins;
        std::vector<std::vector<float>> refOuts = outs;
        auto pointers = [&](std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, float** inPtr,
                            float** outPtr) {
            for (int32_t c = 0; c < 2; ++c) {
                inPtr[c] = in[c].data();
                outPtr[c] = param.inPlace ? in[c].data() : out[c].data();
            }
            if (param.missingRight) {
                inPtr[1] = nullptr;
            }
        };
        float* in[2];
        float* out[2];
        float* refIn[2];
        float* refOut[2];
        pointers(ins, outs, in, out);
        pointers(refIns, refOuts, refIn, refOut);

        gFeedLog = &log;
        core.Process(in, out, frames, accumulate, mode);
        gFeedLog = &referenceLog;
        reference.Process(refIn, refOut, frames, accumulate, mode);
        gFeedLog = nullptr;

        for (int32_t c = 0; c < param.config.outputs; ++c) {
            ASSERT_TRUE(SameBits(param.inPlace ? ins[c] : outs[c], param.inPlace ? refIns[c] : refOuts[c]))
                << "round " << round << " channel " << c;
        }
        ASSERT_EQ(log.size(), referenceLog.size()) << "round " << round;
        for (size_t i = 0; i < log.size(); ++i) {
            ASSERT_TRUE(log[i] == referenceLog[i]) << "round " << round << " call " << i;
        }
        log.clear();
        referenceLog.clear();
    }
    EXPECT_TRUE(errors.mErrors.empty());
}

// A service that, like the level meter, tells the block's peaks to the services after it:
// it records whether they were known when its block came and then marks them known.
std::vector<bool>* gKnownLog = nullptr;
class PeakTellingService : public KavrelService<PeakTellingService, true, KavrelServiceClient<PeakTellingService>> {
public:
    const char* GetName() const override { return "PeakTellingService"; }
    void Process(float**, int32_t) override {
        BlockPeaks& peaks = GetCore()->GetBlockPeaks();
        gKnownLog->push_back(peaks.known);
        peaks.known = true;
    }
};
std::unique_ptr<ServiceList> MakePeakTellingServices() { return std::make_unique<ServiceListOf<PeakTellingService>>(); }

// The peaks one service tells of its block never reach another block: the core marks them
// unknown before every block it feeds, stereo or mono, and every piece of a mono block
// longer than its scratch channel.
TEST(KavrelBlockPeaks, EveryFedBlockStartsWithThePeaksUnknown) {
    ErrorRecorder errors;
    TestMetaClassScope meta;
    FakePluginPlatform platform;
    for (const IOConfig config : {IOConfig{2, 2}, IOConfig{1, 1}}) {
        Kavrel core(&platform, config, &MakePeakTellingServices);
        HostAudioPath path;  // blocks longer than the block size reach the core cut
        path.Attach(&core);
        path.SetBlockSize(16);
        std::vector<float> left(100, 0.25f);
        std::vector<float> right(100, -0.5f);
        std::vector<bool> known;
        gKnownLog = &known;
        for (const int32_t frames : {1, 16, 7, 100, 33}) {
            float* in[2] = {left.data(), right.data()};
            path.Process({in, in, config.inputs, config.outputs, frames}, false, ProcessMode::kMeasure);
        }
        gKnownLog = nullptr;
        EXPECT_GE(known.size(), 5u);
        for (size_t i = 0; i < known.size(); ++i) EXPECT_FALSE(known[i]) << "call " << i;
    }
    EXPECT_TRUE(errors.mErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Configurations, KavrelAudioPathTest,
                         ::testing::Values(PathCase{{2, 2}, false, false}, PathCase{{2, 2}, true, false},
                                           PathCase{{2, 2}, false, true}, PathCase{{1, 1}, false, false},
                                           PathCase{{1, 1}, true, false}, PathCase{{1, 2}, false, false},
                                           PathCase{{2, 1}, false, false}));

}  // namespace
