/*
 * Connects the phase measurement to the host and owns the phase configuration. SetCore must run
 * first: it creates the message proxy and the configuration and subscribes the proxy. Process
 * forwards the first two channels only once both exist, ShouldProcess allows it and the core is
 * not mono. Write and Read save the configuration under its own name.
 */
#include "meters/phase/KavrelPhaseService.h"

#include "framework/audio/AudioMath.h"
#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"

KavrelPhaseService::~KavrelPhaseService() {
    // The proxy, subscribed to the configuration's messages, goes before the configuration.
    mMsgProxy.reset();
    mConfig.reset();
}

void KavrelPhaseService::SetCore(Kavrel* core) {
    KavrelServiceBase::SetCore(core);
    mCore = core;
    mMsgProxy = std::make_unique<MsgProxy>(core);
    mConfig = std::make_unique<KVLPhaseConfig>(core);
    mMsgProxy->Subscribe(mConfig->GetMsgClass(KVLPhaseConfig::kMsgClass), 0, &MsgProxy::OnConfigMessage);
}

void KavrelPhaseService::Prepare(float sampleRate, int32_t, int32_t) {
    // Twenty windows a second, from the single-precision window length.
    const double rate = 1.0 / static_cast<double>(0.05f);
    mMeasurement.Prepare(sampleRate, static_cast<float>(BallisticsCoefficient(1.0, rate)),
                         static_cast<float>(BallisticsCoefficient(5.0, rate)));
}

void KavrelPhaseService::Reset() { mMeasurement.Reset(); }

void KavrelPhaseService::Process(float** channels, int32_t frames) {
    // The mono check keeps channels[1] from being read in a one-channel configuration.
    if (mCore == nullptr || mConfig == nullptr || !ShouldProcess() || mCore->IsMonoConfiguration()) return;
    mMeasurement.Process(channels[0], channels[1], frames, mConfig->GetPhaseScopeEnabled());
}

void KavrelPhaseService::Write(Serialization::Archive& archive) {
    if (mConfig != nullptr) mConfig->WriteObject(archive, "KVLPhaseConfig");
}

void KavrelPhaseService::Read(Serialization::Archive& archive) {
    if (mConfig != nullptr) mConfig->ReadObject(archive, "KVLPhaseConfig");
}
