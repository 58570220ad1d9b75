/*
 * Tests four meter services together inside a Kavrel core that is built from a service list
 * factory. The fixture prepares every service at 48 kHz with 512-frame blocks and feeds stereo or
 * mono audio through the core's audio services. The checks cover names and configs after
 * attaching, and level, correlation, balance and clip readings for known signals. They also cover
 * how the level weighting follows config messages, the meter type and loaded settings, and the
 * clip service's client gate. Finally they check settings saved to and read from an XML archive,
 * and how a one-channel core leaves the stereo services at rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/XMLArchive.h"
#include "meters/balance/KavrelBalanceService.h"
#include "meters/clip/KVLClipStatsService.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "product/core/Kavrel.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/FilterTestHelpers.h"
#include "support/TestMetaClass.h"

namespace {

using MeterServiceList =
    ServiceListOf<KavrelLevelService, KavrelBalanceService, KavrelPhaseService, KVLClipStatsService>;

// This factory is handed to each Kavrel, so every core builds its own service list.
std::unique_ptr<ServiceList> MakeMeterServices() { return std::make_unique<MeterServiceList>(); }

class MeterServices : public testing::Test {
protected:
    // Every service is prepared before use. Config set without a message only takes effect at a
    // Prepare, as the weighting test shows.
    explicit MeterServices(IOConfig config = {2, 2}) {
        mCore = std::make_unique<Kavrel>(&mPlatform, config, &MakeMeterServices);
        for (KavrelServiceBase* s : mCore->GetServiceList()->GetServices()) s->Prepare(48000.0f, 512, 2);
    }
    template <class T>
    T& Get() {
        return *mCore->GetServiceList()->GetService<T>();
    }
    // Services take mutable channel pointers, so each chunk is copied into scratch buffers. A
    // short final chunk passes its real length, so 4800 frames give nine calls of 512 and one of
    // 192.
    void Feed(const std::vector<float>& l, const std::vector<float>& r) {
        std::vector<float> a(512), b(512);
        for (size_t pos = 0; pos < l.size(); pos += 512) {
            const size_t n = std::min<size_t>(512, l.size() - pos);
            std::copy_n(l.begin() + pos, n, a.begin());
            std::copy_n(r.begin() + pos, n, b.begin());
            float* ch[2] = {a.data(), b.data()};
            for (KavrelServiceBase* s : mCore->GetAudioServices()) s->Process(ch, static_cast<int32_t>(n));
        }
    }

    // Members are built in declaration order and destroyed in reverse, so the core goes before the
    // platform it was given and before the meta class scope and error recorder.
    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    std::unique_ptr<Kavrel> mCore;
};

class MonoMeterServices : public MeterServices {
protected:
    // The same fixture with one input and one output channel.
    MonoMeterServices() : MeterServices(IOConfig{1, 1}) {}
};

TEST_F(MeterServices, NamesAndConfigurationsAfterAttaching) {
    EXPECT_STREQ(Get<KavrelLevelService>().GetName(), "KavrelLevelService");
    EXPECT_STREQ(Get<KavrelBalanceService>().GetName(), "KavrelBalanceService");
    EXPECT_STREQ(Get<KavrelPhaseService>().GetName(), "KavrelPhaseService");
    EXPECT_STREQ(Get<KVLClipStatsService>().GetName(), "KVLClipStatsService");
    EXPECT_NE(Get<KavrelLevelService>().GetConfig(), nullptr);
    EXPECT_NE(Get<KavrelPhaseService>().GetPhaseConfig(), nullptr);
    EXPECT_NE(Get<KVLClipStatsService>().GetClipStatsConfig(), nullptr);
    EXPECT_EQ(KavrelPhaseService::GetScopeBlockSize(), 2048);
}

// A 1000 Hz full-scale sine for one second should read peak 1 and RMS 1/√2 ≈ 0.70711. Identical
// channels give correlation 1 and balance 0 dB.
TEST_F(MeterServices, FullScaleSineReadsPeakOneRmsHalfRootTwoAndCountsClips) {
    const auto sine = filtertest::Sine(48000, 1000.0, 48000.0);
    Feed(sine, sine);
    std::vector<float> levels;
    Get<KavrelLevelService>().GetLevels(levels);
    EXPECT_NEAR(levels[0], 1.0f, 1e-6f);
    EXPECT_NEAR(levels[3], 0.70711f, 2e-4f);
    EXPECT_NEAR(Get<KavrelPhaseService>().GetCorrelation(), 1.0f, 1e-4f);
    EXPECT_NEAR(Get<KavrelBalanceService>().GetPeakBalance(), 0.0f, 1e-3f);
    // |sin| is exactly 1.0 twice per period: 2000 clips, no over.
    EXPECT_EQ(Get<KVLClipStatsService>().GetClipCount(0), 2000u);
    EXPECT_EQ(Get<KVLClipStatsService>().GetOverCount(0), 0u);
}

TEST_F(MeterServices, WeightingFollowsTheConfigurationMessage) {
    auto& level = Get<KavrelLevelService>();
    EXPECT_EQ(level.GetWeightingType(), 0);
    level.GetConfig()->SetWeighting(1, true);
    EXPECT_EQ(level.GetWeightingType(), 1);
    level.GetConfig()->SetWeighting(9, true);  // anything else: none
    EXPECT_EQ(level.GetWeightingType(), 0);
    level.GetConfig()->SetWeighting(3, false);  // no message: unchanged until the next prepare
    EXPECT_EQ(level.GetWeightingType(), 0);
    // Prepare reads the weighting that was stored without a message.
    level.Prepare(48000.0f, 512, 2);
    EXPECT_EQ(level.GetWeightingType(), 3);
}

// The weighting belongs to the meter type: a change of type, or settings that
// bring another type, weight the RMS with the new type's weighting at once.
TEST_F(MeterServices, WeightingFollowsTheMeterTypeAndLoadedSettings) {
    auto& level = Get<KavrelLevelService>();
    KVLLevelMeterConfig& config = *level.GetConfig();
    const auto sine = filtertest::Sine(48000, 100.0, 48000.0);  // A-weighting: about -19 dB at 100 Hz
    std::vector<float> levels;
    // The first read discards what an earlier feed published. After one second of sine, the RMS
    // reading is taken from levels[2].
    auto rmsOfSine = [&] {
        level.GetLevels(levels);  // what came before is read; the next publish replaces it
        Feed(sine, sine);
        level.GetLevels(levels);
        return levels[2];
    };
    std::string settingsText;
    {
        // A second core supplies K-20 settings: its meter type is set without a message and saved
        // under the same archive header the settings test uses.
        FakePluginPlatform otherPlatform;
        Kavrel other(&otherPlatform, IOConfig{2, 2}, &MakeMeterServices);
        other.GetServiceList()->GetService<KavrelLevelService>()->GetConfig()->SetMeterType(KVLLevelMeterConfig::kK20,
                                                                                            false);
        std::ostringstream out;
        Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
        archive.BeginArchive();
        other.GetServiceList()->GetService<KavrelLevelService>()->Save(archive);
        archive.EndArchive();
        settingsText = out.str();
    }

    config.SetMeterType(KVLLevelMeterConfig::kLog, true);
    config.SetWeighting(1, true);
    // About -19 dB scales 0.70711 by roughly 0.112, to about 0.079, under the 0.1 limit.
    EXPECT_LT(rmsOfSine(), 0.1f) << "A-weighted";
    config.SetMeterType(KVLLevelMeterConfig::kK20, true);
    // Changing the type alone switches the weighting to that type's own, which is 0 for K-20.
    EXPECT_EQ(level.GetWeightingType(), 0);
    // K-20 measures after its 20 kHz low-pass, whose pass band ripples by about 0.1 dB.
    EXPECT_NEAR(rmsOfSine(), 0.70711f, 0.015f) << "K-20 has no weighting";
    config.SetMeterType(KVLLevelMeterConfig::kLog, true);
    EXPECT_EQ(level.GetWeightingType(), 1) << "back to the A-weighted type";

    Serialization::XMLArchive in(settingsText.data(), settingsText.size(), nullptr);
    in.BeginRead();
    // Loading applies the K-20 type and its weighting without another Prepare.
    level.Load(in);
    EXPECT_EQ(config.GetMeterType(), KVLLevelMeterConfig::kK20);
    EXPECT_EQ(level.GetWeightingType(), 0);
    EXPECT_NEAR(rmsOfSine(), 0.70711f, 0.015f) << "loaded K-20 settings: unweighted at once";
}

TEST_F(MeterServices, InvertedChannelsAndUnequalLevels) {
    const auto l = filtertest::Noise(48000 * 3, 7, 0.5f);
    std::vector<float> r(l);
    // Right is left times -0.5, so correlation is -1 and balance is 20·log10(0.5) ≈ -6.02 dB.
    for (auto& v : r) v *= -0.5f;
    Feed(l, r);
    EXPECT_NEAR(Get<KavrelPhaseService>().GetCorrelation(), -1.0f, 1e-4f);
    EXPECT_NEAR(Get<KavrelBalanceService>().GetPeakBalance(), -6.02f, 0.05f);
}

TEST_F(MeterServices, ClipServiceFollowsItsClientsGate) {
    auto& clip = Get<KVLClipStatsService>();
    {
        // The clip service counts only while this client is active, and the client ends with the
        // inner scope.
        KavrelServiceClient<KVLClipStatsService> client(*mCore->GetServiceList());
        client.SetActive(false);
        Feed(std::vector<float>(16, 1.0f), std::vector<float>(16, 1.0f));
        EXPECT_EQ(clip.GetClipCount(0), 0u);
        client.SetActive(true);
        Feed(std::vector<float>(16, 1.0f), std::vector<float>(16, 1.0f));
        EXPECT_EQ(clip.GetClipCount(0), 16u);
    }
    // With sample length 3, a clip run must reach three consecutive full-scale samples to count.
    // Here the earlier run of 16 continues into the next feed.
    clip.GetClipStatsConfig()->SetClipDefSampleLen(3, false);
    Feed({1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(clip.GetMaxClipRun(0), 18u);  // the run of 16 went on into this block
    clip.ResetMaxClipRun(0);
    Feed({1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(clip.GetMaxClipRun(0), 0u);  // longest run 2, below the sample length 3
}

TEST_F(MeterServices, SettingsRoundTripThroughTheArchive) {
    Get<KavrelLevelService>().GetConfig()->SetMeterType(4, false);
    Get<KVLClipStatsService>().GetClipStatsConfig()->SetClipDefSampleLen(7, false);
    Get<KavrelPhaseService>().GetPhaseConfig()->SetPlotType(0, false);
    std::ostringstream out;
    {
        Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
        archive.BeginArchive();
        // Each service writes its own object into one archive, and a fresh core reads them back
        // service by service.
        for (KavrelServiceBase* s : mCore->GetServiceList()->GetServices()) s->Save(archive);
        archive.EndArchive();
    }
    const std::string text = out.str();
    EXPECT_NE(text.find("name=\"One\""), std::string::npos);

    FakePluginPlatform otherPlatform;
    Kavrel other(&otherPlatform, IOConfig{2, 2}, &MakeMeterServices);
    Serialization::XMLArchive in(text.data(), text.size(), nullptr);
    in.BeginRead();
    for (KavrelServiceBase* s : other.GetServiceList()->GetServices()) s->Load(in);
    auto* list = other.GetServiceList();
    EXPECT_EQ(list->GetService<KavrelLevelService>()->GetConfig()->GetMeterType(), 4);
    EXPECT_EQ(list->GetService<KVLClipStatsService>()->GetClipStatsConfig()->GetClipDefSampleLen(), 7);
    EXPECT_EQ(list->GetService<KavrelPhaseService>()->GetPhaseConfig()->GetPlotType(), 0);

    // An archive without a service's object leaves it as it was.
    const std::string empty = "<obj_archive type=\"t\">\n</obj_archive>\n";
    Serialization::XMLArchive none(empty.data(), empty.size(), nullptr);
    none.BeginRead();
    list->GetService<KavrelLevelService>()->Load(none);
    EXPECT_EQ(list->GetService<KavrelLevelService>()->GetConfig()->GetMeterType(), 4);
}

// With one channel only channel 0 is measured. The 0.5 right input leaves levels[1] and channel
// 1's clip count at zero. Balance and correlation stay at their rest values, and no scope block is
// handed out.
TEST_F(MonoMeterServices, MonoMeasuresChannelZeroOnlyAndStereoServicesRest) {
    EXPECT_TRUE(mCore->IsMonoConfiguration());
    std::vector<float> l(4800, 1.0f), r(4800, 0.5f);
    Feed(l, r);
    std::vector<float> levels;
    Get<KavrelLevelService>().GetLevels(levels);
    EXPECT_EQ(levels[0], 1.0f);
    EXPECT_EQ(levels[1], 0.0f);
    EXPECT_EQ(Get<KVLClipStatsService>().GetClipCount(0), 4800u);
    EXPECT_EQ(Get<KVLClipStatsService>().GetClipCount(1), 0u);
    EXPECT_EQ(Get<KavrelBalanceService>().GetPeakBalance(), 0.0f);
    EXPECT_EQ(Get<KavrelBalanceService>().GetBalanceHistory(nullptr), 0.0f);
    EXPECT_EQ(Get<KavrelPhaseService>().GetCorrelation(), 1.0f);
    std::vector<KavrelPhaseService::ScopeBlock*> blocks;
    EXPECT_FALSE(Get<KavrelPhaseService>().GetFullBlocks(blocks));
}

}  // namespace
