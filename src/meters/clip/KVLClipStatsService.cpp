/*
 * Connects the clip statistics to the core. SetCore rebuilds the configuration from the core.
 * Process passes each block on with the core's mono flag and block peaks and the configuration's
 * definition. The configuration is saved and restored under one archive key.
 */
#include "meters/clip/KVLClipStatsService.h"

#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"

void KVLClipStatsService::SetCore(Kavrel* core) {
    KavrelServiceBase::SetCore(core);
    mCore = core;
    mConfig.emplace(core);  // the former configuration is destroyed first
}

void KVLClipStatsService::Prepare(float, int32_t, int32_t channels) { mStats.Prepare(channels); }

void KVLClipStatsService::Process(float** channels, int32_t frames) {
    // Until SetCore has run, or while ShouldProcess says no, blocks are skipped and the counters
    // keep their values.
    if (mCore == nullptr || !mConfig || !ShouldProcess()) return;
    mStats.Process(channels, frames, mCore->IsMonoConfiguration(), mConfig->GetDefinition(), mCore->GetBlockPeaks());
}

uint32_t KVLClipStatsService::GetMaxClipRun(int32_t channel) const {
    // Without a configuration, 1 is passed as the clip sample length.
    return mStats.GetMaxClipRun(channel, mConfig ? mConfig->GetClipDefSampleLen() : 1);
}

void KVLClipStatsService::Write(Serialization::Archive& archive) {
    if (mConfig) mConfig->WriteObject(archive, "KVLClipStatsConfig");
}

void KVLClipStatsService::Read(Serialization::Archive& archive) {
    if (mConfig) mConfig->ReadObject(archive, "KVLClipStatsConfig");
}
