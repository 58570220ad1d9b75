// A host that changes the sample rate and block size while its audio thread
// keeps processing: the multimeter's services are rebuilt for each change
// without the audio thread ever meeting a half-rebuilt one.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/KavrelLevelService.h"
#include "platform/vst2/Opcodes.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"

namespace {

using Vst2::AEffect;

class VSTPluginConcurrent : public ::testing::Test {
protected:
    void SetUp() override {
        InstallEditionMetaClass(Edition::Multimeter, HostFormat::VST);
        mEffect = VstAdapter::CreateVstEffect(&QuietHost);
        ASSERT_NE(mEffect, nullptr);
    }
    void TearDown() override {
        if (mEffect != nullptr) {
            Dispatch(Vst2::effClose);
        }
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    intptr_t Dispatch(int32_t opcode, intptr_t value = 0, float opt = 0.0f) {
        return mEffect->dispatcher(mEffect, opcode, 0, value, nullptr, opt);
    }
    Kavrel& Core() {
        auto* plugin = static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect));
        return *static_cast<Kavrel*>(plugin->GetCore());
    }
    template <class T>
    T& Service() {
        return *Core().GetServiceList()->GetService<T>();
    }

    AEffect* mEffect = nullptr;
};

// The audio thread processes host blocks of 700 frames (longer than some block
// sizes told) of a sine, replacing and accumulating, until told to stop.
void ProcessUntil(AEffect* effect, const std::atomic<bool>& stop, std::atomic<int>& blocks) {
    std::vector<float> in(700), out(700);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] = 0.5f * static_cast<float>(std::sin(0.1 * static_cast<double>(i)));
    }
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    while (!stop.load()) {
        effect->processReplacing(effect, inputs, outputs, 700);
        effect->process(effect, inputs, outputs, 700);
        blocks.fetch_add(1);
    }
}

TEST_F(VSTPluginConcurrent, RateAndBlockSizeChangesWhileProcessingRebuildTheServicesSafely) {
    const float rates[] = {44100.0f, 96000.0f, 32000.0f, 48000.0f, 192000.0f, 88200.0f};
    const intptr_t sizes[] = {512, 64, 4096, 300, 1024, 1};
    Dispatch(Vst2::effSetSampleRate, 0, 44100.0f);
    Dispatch(Vst2::effSetBlockSize, 512);
    Dispatch(Vst2::effMainsChanged, 1);
    // Every filter the audio thread can run is in use: weightings and the low-pass.
    KVLLevelMeterConfig& level = *Service<KavrelLevelService>().GetConfig();
    level.SetWeighting(1, true);
    level.SetLp20k(true, true);
    Service<KavrelSpecService>().GetSpecConfig()->SetSpecWeighting(1, true);
    // Both spectrum services take their turn: each runs only in its own view.
    for (int32_t view : {KVLSpecConfig::anaFFT, KVLSpecConfig::ana3rdOct}) {
        Service<KavrelSpecService>().GetSpecConfig()->SetSpectrumView(view, false);
        std::atomic<bool> stop{false};
        std::atomic<int> blocks{0};
        std::thread audio(ProcessUntil, mEffect, std::cref(stop), std::ref(blocks));
        for (int round = 0; round < 30; ++round) {
            const int waitFor = blocks.load() + 1;
            while (blocks.load() < waitFor) {
                std::this_thread::yield();  // every change meets running audio
            }
            Dispatch(Vst2::effSetSampleRate, 0, rates[round % 6]);
            Dispatch(Vst2::effSetBlockSize, sizes[round % 6]);
        }
        stop.store(true);
        audio.join();
    }
    Dispatch(Vst2::effSetSampleRate, 0, 32000.0f);
    Dispatch(Vst2::effSetBlockSize, 256);

    // Every service now measures at 32 kHz with blocks of 256.
    EXPECT_EQ(Core().GetSampleRate(), 32000.0f);
    EXPECT_EQ(Core().GetBlockSize(), 256);
    EXPECT_EQ(Service<KavrelSpecService>().GetSampleRate(), 32000.0f);
    EXPECT_EQ(Service<KavrelLevelService>().GetSampleRate(), 32000);
    EXPECT_TRUE(Service<Kavrel3rdOctAnalysisService>().IsRateSupported());
    EXPECT_LT(Service<Kavrel3rdOctAnalysisService>().GetBandCount(), 31) << "no bands above 16 kHz at 32 kHz";
    Dispatch(Vst2::effMainsChanged, 0);  // suspending clears what the sine left
    Dispatch(Vst2::effMainsChanged, 1);
    std::vector<float> levels;
    std::vector<float> in(256, 0.25f), out(256);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    for (int i = 0; i < 20; ++i) {
        mEffect->processReplacing(mEffect, inputs, outputs, 256);
    }
    EXPECT_EQ(out, in) << "the audio passes through unchanged";
    Service<KavrelLevelService>().GetLevels(levels);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_FLOAT_EQ(levels[0], 0.25f) << "peak of the left channel";
}

}  // namespace
