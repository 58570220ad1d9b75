#include "meters/level/KavrelLevelService.h"

#include "framework/core/Ticks.h"
#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"

KavrelLevelService::KavrelLevelService() : mMeasurement(&GetTicks) {
    for (auto& m : mPeakManagers) m = std::make_unique<MeteringManager>(true);
    for (auto& m : mRmsManagers) m = std::make_unique<MeteringManager>(true);
}

KavrelLevelService::~KavrelLevelService() {
    // The proxy listens to the configuration: it goes first.
    mMsgProxy.reset();
    mConfig.reset();
}

void KavrelLevelService::SetCore(Kavrel* core) {
    KavrelServiceBase::SetCore(core);
    mCore = core;
    mMeasurement.ShareBlockPeaks(&core->GetBlockPeaks());
    mMsgProxy.reset();
    mConfig.emplace(core);  // the former configuration is destroyed first
    mMsgProxy = std::make_unique<MsgProxy>(core, this);
    mMsgProxy->Subscribe(mConfig->GetMsgClass(KVLLevelMeterConfig::kMsgClass), 0, &MsgProxy::OnConfigMessage);
}

int32_t KavrelLevelService::ConfiguredWeighting() const {
    const int32_t w = mConfig ? mConfig->GetWeighting() : 0;
    return w >= 1 && w <= 3 ? w : 0;
}

void KavrelLevelService::HandleConfigMessage(int32_t code) {
    // The weighting belongs to the current meter type: choosing another type
    // (also what a settings load announces) can change it as much as 'wegt'.
    if (code == FourCharCode("wegt") || code == FourCharCode("mtyp")) SetWeightingType(ConfiguredWeighting());
}

void KavrelLevelService::Prepare(float sampleRate, int32_t maxFrames, int32_t channels) {
    mMeasurement.Prepare(sampleRate, maxFrames, channels);
    BuildFilters(channels, static_cast<int32_t>(sampleRate));
    SetWeightingType(ConfiguredWeighting());
}

void KavrelLevelService::Reset() {
    for (auto& m : mPeakManagers) m->Reset();
    for (auto& m : mRmsManagers) m->Reset();
    mMeasurement.Reset();
}

void KavrelLevelService::Process(float** channels, int32_t frames) {
    if (mCore == nullptr || !mConfig || channels == nullptr || frames <= 0) return;
    LevelMeasurement::BlockSettings settings;
    settings.mono = mCore->IsMonoConfiguration();
    const KVLLevelMeterConfig::RmsSettings rms = mConfig->GetRmsSettings();
    settings.rmsWindow = rms.window;
    settings.lowPass20k = rms.lowPass20k;
    mMeasurement.Process(AudioBlock(channels, frames), settings, *this);
}

void KavrelLevelService::Write(Serialization::Archive& archive) {
    if (mConfig) mConfig->WriteObject(archive, "KVLLevelMeterConfig");
}

void KavrelLevelService::Read(Serialization::Archive& archive) {
    if (!mConfig) return;
    mConfig->ReadObject(archive, "KVLLevelMeterConfig");
    // Loaded settings measure with their own weighting at once, whether or not
    // the configuration's message reached the service.
    SetWeightingType(ConfiguredWeighting());
}
