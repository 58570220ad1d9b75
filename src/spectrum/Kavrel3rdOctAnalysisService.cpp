/*
 * Connects the third-octave analyser to the spectrum configuration held by the general spectrum
 * service. SetCore finds that configuration and, when there is one, a proxy that carries its
 * messages. Prepare sizes the analyser and then pulls in the band range and the weighting. The
 * audio path feeds blocks to the analyser only in the third-octave view and restarts it after any
 * skipped block, while HandleConfigMessage refreshes the range or weighting as settings change.
 */
#include "spectrum/Kavrel3rdOctAnalysisService.h"

#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"

Kavrel3rdOctAnalysisService::Kavrel3rdOctAnalysisService() : mAnalyzer(*this) {}

Kavrel3rdOctAnalysisService::~Kavrel3rdOctAnalysisService() = default;

void Kavrel3rdOctAnalysisService::Write(Serialization::Archive& archive) { archive.WriteInt("One", 34); }

void Kavrel3rdOctAnalysisService::SetCore(Kavrel* core) {
    KavrelService::SetCore(core);
    // The old proxy is dropped first, so none stays bound to a previous configuration when the new
    // core has none.
    mProxy.reset();
    KVLGeneralSpecService* general = core->GetServiceList()->GetService<KVLGeneralSpecService>();
    mConfig = general ? general->GetSpecConfig() : nullptr;
    if (mConfig) mProxy = std::make_unique<SpecConfigProxy<Kavrel3rdOctAnalysisService>>(core, *this, *mConfig);
}

void Kavrel3rdOctAnalysisService::ApplyWeighting() {
    if (!mConfig) return;
    const int32_t w = mConfig->GetSpecWeighting();
    // Values outside 1..3 fall back to 0 (no weighting): 5 becomes 0, 2 stays 2.
    SetWeightingType(w >= 1 && w <= 3 ? w : 0);
}

// The third-octave view's range. Read directly rather than by switching the
// current view over and back, which the audio thread would see.
void Kavrel3rdOctAnalysisService::ReadBandRange() {
    if (!mConfig) return;
    const auto range = mConfig->GetBandLevelRangeOf(KVLSpecConfig::ana3rdOct);
    mAnalyzer.SetBandRange(range.first, range.second);
}

void Kavrel3rdOctAnalysisService::Prepare(float sampleRate, int32_t maxFrames, int32_t channels) {
    mAnalyzer.Prepare(sampleRate, maxFrames, channels);
    ReadBandRange();
    ApplyWeighting();
}

void Kavrel3rdOctAnalysisService::ProcessThirdOctaveView(float** channels, int32_t frames) {
    if (!ShouldProcess() || !channels) {
        mIdle = true;
        return;
    }
    // mIdle is set by every skipped block, so the first block processed after a gap requests a
    // restart before it reaches the bank.
    if (mIdle) {
        mIdle = false;
        mAnalyzer.RequestRestart();
    }
    if (frames > 0) mAnalyzer.Process(AudioBlock(channels, frames), mConfig->IsAnalysisEnabled());
}

void Kavrel3rdOctAnalysisService::HandleConfigMessage(int32_t code) {
    if (!mConfig) return;
    if (code == SpecConfigMsg::kBandRange) {
        // GetBandLevelRange reads the current view's range, so it is applied only in the
        // third-octave view; loudest bands are cleared so none stem from the old range.
        if (mConfig->GetSpectrumView() != KVLSpecConfig::ana3rdOct) return;
        const auto range = mConfig->GetBandLevelRange();
        mAnalyzer.SetBandRange(range.first, range.second);
        mAnalyzer.ResetLoudestBands();
    } else if (code == SpecConfigMsg::kWeighting) {
        ApplyWeighting();
    }
}
