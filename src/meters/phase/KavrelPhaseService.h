#pragma once
// KavrelPhaseService: the correlation of left and right over 50 ms windows
// (latest, smoothed minimum, level-gated average) and the scope blocks of the
// phase scope (see PhaseMeasurement). Owns the phase configuration. Does
// nothing in a mono configuration.
//
// Threads: Prepare, Reset and Process on the audio side (no allocation, the
// scope pool is allocated with the service); getters, resets and
// GetFullBlocks on the GUI thread.

#include <memory>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/PhaseMeasurement.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"

class KVLAlarmManager;

class KavrelPhaseService
    : public SavedKavrelService<KavrelPhaseService, true, KavrelServiceClient<KavrelPhaseService>> {
public:
    static constexpr const char* kName = "KavrelPhaseService";
    using ScopeBlock = PhaseMeasurement::ScopeBlock;

    // Subscribed to the configuration's 'phMn'; ignores every code.
    class MsgProxy : public MessageSubscriber<MsgProxy> {
    public:
        explicit MsgProxy(PluginServices* services) : MessageSubscriber<MsgProxy>(services) {}
        void OnConfigMessage(int32_t) {}
    };

    KavrelPhaseService() = default;
    ~KavrelPhaseService() override;

    void SetCore(Kavrel* core) override;
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Reset() override;
    void Process(float** channels, int32_t frames) override;

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    float GetCorrelation() const { return mMeasurement.GetCorrelation(); }
    float GetMinCorrelation() const { return mMeasurement.GetMinCorrelation(); }
    float GetAverageCorrelation() const { return mMeasurement.GetAverageCorrelation(); }
    void ResetMinCorrelation() { mMeasurement.ResetMinCorrelation(); }
    void ResetAverageCorrelation() { mMeasurement.ResetAverageCorrelation(); }
    static int32_t GetScopeBlockSize() { return PhaseMeasurement::kScopeBlockSize; }
    // Null before SetCore.
    KVLPhaseConfig* GetPhaseConfig() const { return mConfig.get(); }
    // Full blocks, oldest first; the caller releases each (flags.Release()).
    bool GetFullBlocks(std::vector<ScopeBlock*>& list) { return mMeasurement.GetFullBlocks(list); }

private:
    Kavrel* mCore = nullptr;
    std::unique_ptr<MsgProxy> mMsgProxy;
    std::unique_ptr<KVLPhaseConfig> mConfig;
    PhaseMeasurement mMeasurement;
};
