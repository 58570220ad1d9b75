#pragma once
// KVLClipStatsService: counts, per channel and since each counter's last
// reset, clipped samples, clip incidents, the longest clip run, overs, over
// incidents, the longest over run and hidden clips (see ClipStatistics).
// Owns the clip statistics configuration.
//
// Threads: Prepare and Process on the audio side (no allocation); getters and
// resets on the GUI thread, without a lock (atomic counters).

#include <optional>

#include "meters/clip/ClipStatistics.h"
#include "meters/clip/KVLClipStatsConfig.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"

class KVLAlarmManager;

class KVLClipStatsService
    : public SavedKavrelService<KVLClipStatsService, true, KavrelServiceClient<KVLClipStatsService>> {
public:
    static constexpr const char* kName = "KVLClipStatsService";

    KVLClipStatsService() = default;
    ~KVLClipStatsService() override = default;

    void SetCore(Kavrel* core) override;
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Process(float** channels, int32_t frames) override;

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // Null before SetCore.
    KVLClipStatsConfig* GetClipStatsConfig() { return mConfig ? &*mConfig : nullptr; }
    const KVLClipStatsConfig* GetClipStatsConfig() const { return mConfig ? &*mConfig : nullptr; }

    uint32_t GetClipCount(int32_t channel) const { return mStats.GetClipCount(channel); }
    uint32_t GetMaxClipRun(int32_t channel) const;
    uint32_t GetClipIncidents(int32_t channel) const { return mStats.GetClipIncidents(channel); }
    uint32_t GetOverCount(int32_t channel) const { return mStats.GetOverCount(channel); }
    uint32_t GetMaxConsecutiveOvers(int32_t channel) const { return mStats.GetMaxConsecutiveOvers(channel); }
    uint32_t GetConsecutiveOvers(int32_t channel) const { return mStats.GetMaxConsecutiveOvers(channel); }
    uint32_t GetOverIncidents(int32_t channel) const { return mStats.GetOverIncidents(channel); }
    uint32_t GetHiddenClips(int32_t channel) const { return mStats.GetHiddenClips(channel); }

    void ResetClipCount(int32_t channel) { mStats.ResetClipCount(channel); }
    void ResetMaxClipRun(int32_t channel) { mStats.ResetMaxClipRun(channel); }
    void ResetClipIncidents(int32_t channel) { mStats.ResetClipIncidents(channel); }
    void ResetOverCount(int32_t channel) { mStats.ResetOverCount(channel); }
    void ResetMaxConsecutiveOvers(int32_t channel) { mStats.ResetMaxConsecutiveOvers(channel); }
    void ResetConsecutiveOvers(int32_t channel) { mStats.ResetMaxConsecutiveOvers(channel); }
    void ResetOverIncidents(int32_t channel) { mStats.ResetOverIncidents(channel); }
    void ResetHiddenClips(int32_t channel) { mStats.ResetHiddenClips(channel); }

private:
    Kavrel* mCore = nullptr;
    // Held in the service rather than on the heap: the audio side reads the definition
    // every block, and on a busy block the configuration has left the cache. One pointer
    // less to follow makes its miss overlap the service's own.
    std::optional<KVLClipStatsConfig> mConfig;
    ClipStatistics mStats;
};
