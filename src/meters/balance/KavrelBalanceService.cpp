/*
 * Wraps a BalanceMeasurement as a saved service. Prepare and Reset pass straight through. Process
 * feeds every block to it, except before SetCore has stored a core or while that core is in a mono
 * configuration. Write stores a single fixed entry.
 */
#include "meters/balance/KavrelBalanceService.h"

#include "framework/serialization/Archive.h"
#include "product/core/Kavrel.h"

void KavrelBalanceService::SetCore(Kavrel* core) {
    KavrelServiceBase::SetCore(core);
    mCore = core;
}

void KavrelBalanceService::Prepare(float sampleRate, int32_t, int32_t channels) {
    mMeasurement.Prepare(sampleRate, channels);
}

void KavrelBalanceService::Reset() { mMeasurement.Reset(); }

void KavrelBalanceService::Process(float** channels, int32_t frames) {
    if (mCore == nullptr || mCore->IsMonoConfiguration()) return;
    mMeasurement.Process(channels, frames);
}

void KavrelBalanceService::Write(Serialization::Archive& archive) { archive.WriteInt("One", 77); }
