#pragma once
// KavrelLevelService: the audio side of level metering. Measures per channel
// the sample peak, the RMS over the configuration's window (after its
// weighting and optional 20 kHz low-pass), the headroom and runs of full-scale
// samples, and hands peak and RMS to the GUI as a snapshot (GetLevels). Owns
// the level-meter configuration.
//
// Threads: Prepare, Reset and Process on the audio side (Process allocates
// nothing, never waits and never throws); the getters, resets and the
// configuration's messages on the GUI thread (see LevelMeasurement). Before
// SetCore the service measures nothing.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "dsp/KVLWeightingProcessor.h"
#include "framework/audio/MeteringManager.h"
#include "framework/core/MessageSubscriber.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "meters/level/LevelMeasurement.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"

class KavrelLevelService : public SavedKavrelService<KavrelLevelService, true, KavrelServiceClient<KavrelLevelService>>,
                           public KVLWeightingProcessor {
public:
    static constexpr const char* kName = "KavrelLevelService";

    // Receives the configuration's 'lmMn' messages for the service.
    class MsgProxy : public MessageSubscriber<MsgProxy> {
    public:
        MsgProxy(PluginServices* services, KavrelLevelService* service)
            : MessageSubscriber<MsgProxy>(services), mService(service) {}
        void OnConfigMessage(int32_t code) { mService->HandleConfigMessage(code); }

    private:
        KavrelLevelService* mService = nullptr;
    };

    KavrelLevelService();
    ~KavrelLevelService() override;

    // KavrelServiceBase
    void SetCore(Kavrel* core) override;
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Reset() override;
    void Process(float** channels, int32_t frames) override;

    // Serializable
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // 'wegt' and 'mtyp' select the configuration's (current type's) weighting;
    // other codes are ignored. Loading settings selects it too.
    void HandleConfigMessage(int32_t code);

    // GUI thread.
    uint32_t GetLevels(std::vector<float>& out) { return mMeasurement.GetLevels(out); }
    double GetHeadroom(int32_t channel) const { return mMeasurement.GetHeadroom(channel); }
    void ResetHeadroom(int32_t channel) { mMeasurement.ResetHeadroom(channel); }
    uint32_t GetMaxFullScaleRun(int32_t channel) const { return mMeasurement.GetMaxFullScaleRun(channel); }
    void ResetFullScaleRuns(int32_t channel) { mMeasurement.ResetFullScaleRuns(channel); }
    // Channel 0 or 1 (others read channel 0).
    MeteringManager& GetPeakMeteringManager(int32_t channel) { return *mPeakManagers[channel == 1 ? 1 : 0]; }
    MeteringManager& GetRmsMeteringManager(int32_t channel) { return *mRmsManagers[channel == 1 ? 1 : 0]; }
    // Null before SetCore.
    KVLLevelMeterConfig* GetConfig() { return mConfig ? &*mConfig : nullptr; }
    const KVLLevelMeterConfig* GetConfig() const { return mConfig ? &*mConfig : nullptr; }

private:
    int32_t ConfiguredWeighting() const;

    Kavrel* mCore = nullptr;
    // Held in the service rather than on the heap: the audio side reads the RMS window
    // and low-pass every block, and on a busy block the configuration has left the
    // cache. One pointer less to follow makes its miss overlap the service's own.
    std::optional<KVLLevelMeterConfig> mConfig;
    std::unique_ptr<MsgProxy> mMsgProxy;
    LevelMeasurement mMeasurement;
    std::array<std::unique_ptr<MeteringManager>, 2> mPeakManagers;
    std::array<std::unique_ptr<MeteringManager>, 2> mRmsManagers;
};
