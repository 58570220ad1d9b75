#include "spectrum/KavrelSpecService.h"

#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/KVLSpecConfig.h"

KavrelSpecService::KavrelSpecService()
    : SpecCaptureAgentDyn(kCaptureSlots), mAnalyzer(*this), mWeightingFilter(*this) {}

KavrelSpecService::~KavrelSpecService() = default;

void KavrelSpecService::Write(Serialization::Archive& archive) { archive.WriteInt("One", 34); }

void KavrelSpecService::SetCore(Kavrel* core) {
    KavrelService::SetCore(core);
    mProxy.reset();
    KVLGeneralSpecService* general = core->GetServiceList()->GetService<KVLGeneralSpecService>();
    mConfig = general ? general->GetSpecConfig() : nullptr;
    if (mConfig) mProxy = std::make_unique<SpecConfigProxy<KavrelSpecService>>(core, *this, *mConfig);
}

void KavrelSpecService::ApplyAnalysisChannel() {
    if (!mConfig) return;
    // The configuration answers 0 (left) in a mono configuration.
    mAnalyzer.SetAnalysisMode(mMono.load(std::memory_order_relaxed) ? 0 : mConfig->GetAnalysisChannel());
}

void KavrelSpecService::ApplyWeighting() {
    if (!mConfig) return;
    const int32_t w = mConfig->GetSpecWeighting();
    SetWeightingType(w >= 1 && w <= 3 ? w : 0);
}

void KavrelSpecService::Prepare(float sampleRate, int32_t maxFrames, int32_t channels) {
    mSampleRate.store(sampleRate, std::memory_order_relaxed);
    Kavrel* core = GetCore();
    mMono.store(core->IsMonoConfiguration(), std::memory_order_relaxed);
    ApplyAnalysisChannel();
    const int32_t fftSize = mConfig ? mConfig->GetFftSize() : 2048;
    if (mConfig) mAnalyzer.SetWindowType(mConfig->GetWindowType());
    // The weighting filters are rebuilt under the analyser's lock: Process runs
    // them under that lock on the audio thread.
    mAnalyzer.Prepare(maxFrames, channels, fftSize, &mWeightingFilter, static_cast<int32_t>(sampleRate));
    ApplyWeighting();
}

void KavrelSpecService::Reset() { mAnalyzer.Reset(); }

void KavrelSpecService::ProcessFftView(float** channels, int32_t frames) {
    if (!ShouldProcess() || !channels || frames <= 0) return;
    // The filter is handed over only while a weighting is chosen, so an
    // unweighted call (the default) makes no virtual call to ask. The type is
    // this service's own (the filter weights through this service).
    SpecInputFilter* filter = GetWeightingType() != 0 ? &mWeightingFilter : nullptr;
    mAnalyzer.Process(AudioBlock(channels, frames), mMono.load(std::memory_order_relaxed), filter);
}

void KavrelSpecService::HandleConfigMessage(int32_t code) {
    if (!mConfig) return;
    if (code == SpecConfigMsg::kAnalysisChannel) {
        ApplyAnalysisChannel();
    } else if (code == SpecConfigMsg::kFftSize) {
        mAnalyzer.Reconfigure(mConfig->GetFftSize());
    } else if (code == SpecConfigMsg::kWeighting) {
        ApplyWeighting();
    } else if (code == SpecConfigMsg::kWindowType) {
        // Cached here so the audio thread never reads the configuration's map.
        mAnalyzer.SetWindowType(mConfig->GetWindowType());
    }
}
