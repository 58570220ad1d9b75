#pragma once
// The audio side of the third-octave view: the filter bank over every block,
// peak and RMS metering values per channel and band, and the loudest band of
// the configured range per channel. Settings come from the spectrum
// configuration, which the general spectrum service owns.
//
// Threads: Process on the audio thread; SetCore, Prepare and the
// configuration's messages on the host or GUI thread; the GUI reads through the
// metering managers and the getters below (no lock).
#include "dsp/KVLWeightingProcessor.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigProxy.h"
#include "spectrum/ThirdOctAnalyzer.h"

#include <memory>

class Kavrel3rdOctAnalysisService
    : public SavedKavrelService<Kavrel3rdOctAnalysisService, true, KavrelServiceClient<Kavrel3rdOctAnalysisService>>,
      public KVLWeightingProcessor {
public:
    static constexpr const char* kName = "Kavrel3rdOctAnalysisService";

    Kavrel3rdOctAnalysisService();
    ~Kavrel3rdOctAnalysisService() override;

    void SetCore(Kavrel* core) override;
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Reset() override { mAnalyzer.Reset(); }
    // Inline so that outside the third-octave view (the FFT views) a block
    // costs the service list's feed, which calls this directly, a load and a
    // compare rather than a call.
    // A block that the bank does not see leaves it idle; the first block it
    // sees again restarts it (ThirdOctAnalyzer::RequestRestart).
    void Process(float** channels, int32_t frames) override {
        if (mConfig && mConfig->GetSpectrumView() == KVLSpecConfig::ana3rdOct) {
            ProcessThirdOctaveView(channels, frames);
        } else {
            mIdle = true;
        }
    }

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override {}

    // The configuration's messages: 'brng' (in the third-octave view) and 'swgt'.
    void HandleConfigMessage(int32_t code);

    int32_t GetBandCount() const { return mAnalyzer.GetBandCount(); }
    bool IsRateSupported() const { return mAnalyzer.IsRateSupported(); }
    MeteringManager* GetPeakMeter(int32_t channel, int32_t band) const { return mAnalyzer.GetPeakMeter(channel, band); }
    MeteringManager* GetRmsMeter(int32_t channel, int32_t band) const { return mAnalyzer.GetRmsMeter(channel, band); }
    void GetLoudestBands(int32_t bands[2], float levels[2]) const { mAnalyzer.GetLoudestBands(bands, levels); }
    void ResetLoudestBands() { mAnalyzer.ResetLoudestBands(); }
    void SetChannelSelection(int32_t selection) { mAnalyzer.SetChannelSelection(selection); }
    void ResetBandMeters() { mAnalyzer.ResetBandMeters(); }
    KVLSpecConfig* GetSpecConfig() const { return mConfig; }

private:
    void ProcessThirdOctaveView(float** channels, int32_t frames);
    void ApplyWeighting();
    void ReadBandRange();

    KVLSpecConfig* mConfig = nullptr;
    std::unique_ptr<SpecConfigProxy<Kavrel3rdOctAnalysisService>> mProxy;
    ThirdOctAnalyzer mAnalyzer;
    bool mIdle = false;  // audio thread only: the bank missed a block
};
