#pragma once
// The audio side of the FFT and spectrogram views: collects the input, windows
// and transforms it every hop and hands the spectra to the plot through its
// capture agent (a base of this class). All settings come from the spectrum
// configuration, which the general spectrum service owns.
//
// Threads: Process on the audio thread (try-lock inside the analyser, no
// allocation); SetCore, Prepare, Reset and the configuration's messages on the
// host or GUI thread. The plot reads spectra through the capture agent, the
// sample rate through GetSampleRate (an atomic).
// Ownership: the configuration is not owned (the general spectrum service
// outlives this service: it comes first in the list, which is destroyed last
// first).
#include "dsp/KVLWeightingProcessor.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecCaptureAgentDyn.h"
#include "spectrum/SpecConfigProxy.h"
#include "spectrum/SpecFrameAnalyzer.h"

#include <atomic>
#include <memory>

class KavrelSpecService : public SavedKavrelService<KavrelSpecService, true, KavrelServiceClient<KavrelSpecService>>,
                          public SpecCaptureAgentDyn,
                          public KVLWeightingProcessor {
public:
    static constexpr const char* kName = "KavrelSpecService";
    static constexpr int32_t kCaptureSlots = 32;

    KavrelSpecService();
    ~KavrelSpecService() override;

    void SetCore(Kavrel* core) override;
    // Throws AppFrame::BadParameter when the configuration's FFT size cannot be tabled.
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Reset() override;
    // Inline so that in the third-octave view a block costs the service list's
    // feed, which calls this directly, a load and a compare rather than a call.
    void Process(float** channels, int32_t frames) override {
        if (!mConfig) return;
        const int32_t view = mConfig->GetSpectrumView();
        if ((view == KVLSpecConfig::anaFFT || view == KVLSpecConfig::anaSpectrogram) && mConfig->IsAnalysisEnabled()) {
            ProcessFftView(channels, frames);
        }
    }

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override {}

    // GUI thread: the capture agent's mode, set while the audio thread cannot
    // capture (the agent's own SetMode must not run while it can).
    void SetCaptureMode(int32_t mode) { mAnalyzer.SetCaptureMode(mode); }

    float GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
    int32_t GetFftSize() const { return mAnalyzer.GetFftSize(); }
    int32_t GetAnalysisMode() const { return mAnalyzer.GetAnalysisMode(); }
    KVLSpecConfig* GetSpecConfig() const { return mConfig; }

    // The configuration's messages: 'anCh', 'ffts', 'swgt' and 'fftw'.
    void HandleConfigMessage(int32_t code);

private:
    class WeightingFilter final : public SpecInputFilter {
    public:
        explicit WeightingFilter(KVLWeightingProcessor& weighting) : mWeighting(weighting) {}
        bool IsActive() const override { return mWeighting.GetWeightingType() != 0; }
        void Filter(const float* const in[2], float* const out[2], int32_t frames) override {
            mWeighting.Process(in, out, frames);
        }
        void Build(int32_t channels, int32_t sampleRate) override { mWeighting.BuildFilters(channels, sampleRate); }

    private:
        KVLWeightingProcessor& mWeighting;
    };

    void ProcessFftView(float** channels, int32_t frames);
    void ApplyAnalysisChannel();
    void ApplyWeighting();

    KVLSpecConfig* mConfig = nullptr;
    std::unique_ptr<SpecConfigProxy<KavrelSpecService>> mProxy;
    std::atomic<float> mSampleRate{0.0f};
    std::atomic<bool> mMono{false};
    SpecFrameAnalyzer mAnalyzer;
    WeightingFilter mWeightingFilter;
};
