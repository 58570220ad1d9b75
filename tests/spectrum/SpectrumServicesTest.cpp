/*
 * Builds a Kavrel core on a fake platform with three spectrum services and checks how they share
 * the one KVLSpecConfig owned by the general service. Setters called with true reconfigure the FFT
 * service, the spectrum view decides which audio service measures, and the configuration saves and
 * loads through the general service. The fixture feeds both audio services a continuous sine
 * through Process after Prepare, and counts FFT captures by draining the pending slots. A mono
 * fixture and a test running Prepare against Process on two threads cover the channel count and
 * concurrent rebuilds.
 */
#include "framework/serialization/XMLArchive.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"
#include "spectrum/SpecConfigMessages.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestMetaClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using SpectrumServices = ServiceListOf<KVLGeneralSpecService, KavrelSpecService, Kavrel3rdOctAnalysisService>;

// Handed to Kavrel as a factory, so the core builds and holds the service list; the tests reach
// each service through GetService.
std::unique_ptr<ServiceList> MakeSpectrumServices() { return std::make_unique<SpectrumServices>(); }

class SpectrumServicesTest : public ::testing::Test {
protected:
    // mCore is declared after mPlatform, so the platform whose address it takes is built first and
    // destroyed last; the mono fixture passes {1, 1} instead of the default {2, 2}.
    explicit SpectrumServicesTest(IOConfig config = {2, 2})
        : mCore(std::make_unique<Kavrel>(&mPlatform, config, &MakeSpectrumServices)) {}

    KVLSpecConfig& Config() { return *General().GetSpecConfig(); }
    KVLGeneralSpecService& General() { return *mCore->GetServiceList()->GetService<KVLGeneralSpecService>(); }
    KavrelSpecService& Fft() { return *mCore->GetServiceList()->GetService<KavrelSpecService>(); }
    Kavrel3rdOctAnalysisService& Oct() { return *mCore->GetServiceList()->GetService<Kavrel3rdOctAnalysisService>(); }

    // Feeds blocks of a 1 kHz sine to both audio services.
    void Feed(float rate, int32_t block, int blocks) {
        std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
        for (int b = 0; b < blocks; ++b) {
            // mPosition carries on from the previous block and the previous call, so the sine
            // stays continuous across Feed calls; the right channel copies the left.
            for (int32_t i = 0; i < block; ++i) {
                l[static_cast<size_t>(i)] = static_cast<float>(
                    std::sin(2 * 3.14159265358979 * 1000.0 * static_cast<double>(mPosition++) / rate));
                r[static_cast<size_t>(i)] = l[static_cast<size_t>(i)];
            }
            float* ch[2] = {l.data(), r.data()};
            Fft().Process(ch, block);
            Oct().Process(ch, block);
        }
    }
    // Drains the FFT service's pending capture slots and hands each one back, so each call counts
    // only slots captured since the call before.
    int Captured() {
        std::vector<SpecCaptureAgentDyn::CaptureSlot*> slots;
        Fft().Collect(slots);
        for (auto* s : slots) SpecCaptureAgentDyn::Release(s);
        return static_cast<int>(slots.size());
    }

    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    std::unique_ptr<Kavrel> mCore;
    uint64_t mPosition = 0;
};

TEST_F(SpectrumServicesTest, ServicesShareTheGeneralServicesConfiguration) {
    ASSERT_NE(General().GetSpecConfig(), nullptr);
    EXPECT_EQ(Fft().GetSpecConfig(), General().GetSpecConfig());
    EXPECT_EQ(Oct().GetSpecConfig(), General().GetSpecConfig());
    EXPECT_STREQ(Fft().GetName(), "KavrelSpecService");
    EXPECT_STREQ(Oct().GetName(), "Kavrel3rdOctAnalysisService");
    EXPECT_STREQ(General().GetName(), "KVLGeneralSpecService");
}

TEST_F(SpectrumServicesTest, ConfigurationMessagesReconfigureTheFftService) {
    // Prepare at 48 kHz gives an FFT size of 2048 with nothing set; setters called with true then
    // take effect at once, without another Prepare.
    Fft().Prepare(48000.0f, 512, 2);
    EXPECT_EQ(Fft().GetFftSize(), 2048);
    EXPECT_EQ(Fft().GetSampleRate(), 48000.0f);
    Config().SetFftSize(1024, true);
    EXPECT_EQ(Fft().GetFftSize(), 1024);
    Config().SetAnalysisChannel(2, true);
    EXPECT_EQ(Fft().GetAnalysisMode(), 2);
    Config().SetSpecWeighting(9, true);  // unknown weighting: none
    EXPECT_EQ(Fft().GetWeightingType(), 0);
    Config().SetSpecWeighting(1, true);
    EXPECT_EQ(Fft().GetWeightingType(), 1);
}

TEST_F(SpectrumServicesTest, EachServiceAnalysesOnlyInItsView) {
    Fft().Prepare(48000.0f, 512, 2);
    Oct().Prepare(48000.0f, 512, 2);
    Fft().SetMode(SpecCaptureAgentDyn::kSlotMode);
    Fft().Enable(true);
    Feed(48000.0f, 512, 12);
    EXPECT_GT(Captured(), 0);
    // Meter index 17 is band 30, the 1 kHz band (index = band - 13 in the analyser tests), and
    // 0.707 is the RMS of a full-scale sine, 1/√2.
    EXPECT_EQ(Oct().GetRmsMeter(0, 17)->GetCurrentValue(), 0.0f);

    Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, true);
    Feed(48000.0f, 512, 100);
    // The earlier Captured call drained its slots, so zero here means nothing was captured while
    // ana3rdOct was the view.
    EXPECT_EQ(Captured(), 0);
    EXPECT_NEAR(Oct().GetRmsMeter(0, 17)->GetCurrentValue(), 0.707f, 0.02f);
}

// Empty or negative frame counts and missing channel arrays are dropped before
// the analysers, whose blocks hold at least one frame.
TEST_F(SpectrumServicesTest, EmptyBlocksAreDroppedBeforeTheAnalysers) {
    Fft().Prepare(48000.0f, 512, 2);
    Oct().Prepare(48000.0f, 512, 2);
    Fft().SetMode(SpecCaptureAgentDyn::kSlotMode);
    Fft().Enable(true);
    std::vector<float> x(4096, 0.25f);
    float* ch[2] = {x.data(), x.data()};
    // Each view is set in turn, so both services get the empty and null calls both while analysing
    // and while idle.
    for (const int32_t view : {KVLSpecConfig::anaFFT, KVLSpecConfig::ana3rdOct}) {
        Config().SetSpectrumView(view, false);
        for (const int32_t frames : {0, -5}) {
            Fft().Process(ch, frames);
            Oct().Process(ch, frames);
        }
        Fft().Process(nullptr, 512);
        Oct().Process(nullptr, 512);
    }
    EXPECT_EQ(Captured(), 0);
    EXPECT_EQ(Oct().GetRmsMeter(0, 17)->GetCurrentValue(), 0.0f);
}

TEST_F(SpectrumServicesTest, BandRangeMessageOnlyInTheThirdOctaveView) {
    Oct().Prepare(44100.0f, 512, 2);
    Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    Feed(44100.0f, 512, 60);
    int32_t bands[2];
    float levels[2];
    Oct().GetLoudestBands(bands, levels);
    EXPECT_EQ(bands[0], 30);
    // The band range message applies only in the ana3rdOct view: the first message leaves band 30
    // loudest, and the second leaves no loudest band (-1 at level 0), since no block has run after
    // it.
    Config().SetSpectrumView(KVLSpecConfig::anaFFT, false);
    Config().SetBandLevelRange(13, 20, true);
    Oct().GetLoudestBands(bands, levels);
    EXPECT_EQ(bands[0], 30);
    Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    Config().SetBandLevelRange(13, 20, true);
    Oct().GetLoudestBands(bands, levels);
    EXPECT_EQ(bands[0], -1);
    EXPECT_EQ(levels[0], 0.0f);
}

// At a rate without a bank, with A-weighting chosen, nothing is built, reset
// or run.
TEST_F(SpectrumServicesTest, UnsupportedRateWithWeighting) {
    Config().SetSpectrumView(KVLSpecConfig::ana3rdOct, false);
    Config().SetSpecWeighting(1, true);
    // Weighting is chosen before Prepare; with no bank at 22050 Hz, the test passes if both Feed
    // calls return.
    Oct().Prepare(22050.0f, 512, 2);
    EXPECT_FALSE(Oct().IsRateSupported());
    EXPECT_EQ(Oct().GetBandCount(), 0);
    Feed(22050.0f, 512, 4);
    Config().SetSpecWeighting(3, true);
    Feed(22050.0f, 512, 4);
}

TEST_F(SpectrumServicesTest, SettingsRoundTripThroughTheGeneralService) {
    // The FFT size is saved as 4096, then overwritten with 512, and must come back as 4096 from
    // the general service's Load; the writer closes in its own scope before the text is taken.
    Config().SetFftSize(4096, false);
    std::ostringstream out;
    {
        Serialization::XMLArchive writer(out, "HVW Plugin Settings (Halvane Audio Works)", true);
        writer.BeginArchive();
        General().Save(writer);
        Fft().Save(writer);
        writer.EndArchive();
    }
    const std::string text = out.str();
    EXPECT_NE(text.find("name=\"KVLGeneralSpecService\" type=\"KVLGeneralSpecService\""), std::string::npos);
    EXPECT_NE(text.find("name=\"KVLSpecConfig\" type=\"KVLSpecConfig\""), std::string::npos);
    EXPECT_NE(text.find("<att name=\"One\" type=\"i\">34</att>"), std::string::npos);
    Config().SetFftSize(512, false);
    Serialization::XMLArchive reader(text.data(), text.size(), nullptr);
    reader.BeginRead();
    General().Load(reader);
    EXPECT_EQ(Config().GetFftSize(), 4096);

    // An archive with no objects leaves the configuration as it was.
    const std::string empty = "<obj_archive type=\"x\"></obj_archive>";
    Serialization::XMLArchive none(empty.data(), empty.size(), nullptr);
    none.BeginRead();
    General().Load(none);
    EXPECT_EQ(Config().GetFftSize(), 4096);
}

class MonoSpectrumServicesTest : public SpectrumServicesTest {
protected:
    MonoSpectrumServicesTest() : SpectrumServicesTest({1, 1}) {}
};

TEST_F(MonoSpectrumServicesTest, MonoAlwaysAnalysesTheLeftChannel) {
    // Channel 3 set before Prepare and channel 1 set after both leave analysis mode 0 with one
    // input channel.
    Config().SetAnalysisChannel(3, false);
    Fft().Prepare(44100.0f, 512, 2);
    EXPECT_EQ(Fft().GetAnalysisMode(), 0);
    Config().SetAnalysisChannel(1, true);
    EXPECT_EQ(Fft().GetAnalysisMode(), 0);
}

}  // namespace

// Prepare rebuilds the weighting filters that Process runs under the analyser's
// lock: the rebuild happens under that lock too, so a Prepare on the host
// thread never frees a filter the audio thread is running.
TEST_F(SpectrumServicesTest, ConcurrentPrepareAndProcessOfTheFftService) {
    // Weighting 1 is chosen first, so every Prepare has weighting filters to rebuild while Process
    // runs them.
    Config().SetSpecWeighting(1, true);
    Fft().Prepare(44100.0f, 256, 2);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(256, 0.5f), r(256, -0.5f);
        float* ch[2] = {l.data(), r.data()};
        while (!stop.load()) {
            Fft().Process(ch, 256);
            blocks.fetch_add(1);
        }
    });
    const float rates[] = {48000.0f, 96000.0f, 32000.0f, 44100.0f};
    for (int round = 0; round < 40; ++round) {
        // Each round waits for one more processed block, so every Prepare lands while the audio
        // thread runs; the 40 rounds cycle through the four rates, and round 39 picks rates[3],
        // 44100 Hz, as checked below.
        const int waitFor = blocks.load() + 1;
        while (blocks.load() < waitFor) std::this_thread::yield();
        Fft().Prepare(rates[round % 4], 256, 2);
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(Fft().GetSampleRate(), 44100.0f);
    EXPECT_EQ(Fft().GetWeightingType(), 1);
}
