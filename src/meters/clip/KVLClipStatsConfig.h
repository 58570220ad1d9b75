#pragma once
// Clip and hidden-clip definitions of the clip statistics, announced on the
// message class 'csMn' when they change.
//
// Threads: setters, Read and Write on the GUI thread; the audio side reads the
// definition once per block through GetDefinition (each field an atomic).
// Every value, whether set or read from settings, is kept in the setters'
// ranges (the logic is 0 or 1). Failure: the archive's exceptions on Read.

#include <atomic>
#include <cstdint>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/serialization/Serializable.h"
#include "meters/kernels/ClipKernel.h"

class KVLClipStatsConfig : public MessagePublisher,
                           public MessageSubscriber<KVLClipStatsConfig>,
                           public Serialization::Serializable {
public:
    static constexpr int32_t kMsgClass = FourCharCode("csMn");

    // services may be null (no messages then).
    explicit KVLClipStatsConfig(PluginServices* services);

    const char* GetTypeName() const override { return "KVLClipStatsConfig"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    int32_t GetHiddenClipSampleRunLength() const { return mHiddenClipSampleRunLength.load(std::memory_order_relaxed); }
    float GetHiddenClipLevelThreshold() const { return mHiddenClipLevelThreshold.load(std::memory_order_relaxed); }
    float GetHiddenClipLevelThresholdDb() const;
    int32_t GetClipDefSampleLen() const { return mClipDefSampleLen.load(std::memory_order_relaxed); }
    float GetClipDefThreshold() const { return mClipDefThreshold.load(std::memory_order_relaxed); }
    float GetClipDefThresholdDb() const;
    int32_t GetClipDefThresholdLogic() const { return mClipDefThresholdLogic.load(std::memory_order_relaxed); }

    void SetHiddenClipSampleRunLength(int32_t length, bool notify);  // 3..9999, 'hcrl'
    void SetHiddenClipLevelThresholdDb(float dB, bool notify);       // -20..0 dB, 'hclt'
    void SetClipDefSampleLen(int32_t length, bool notify);           // 1..99, 'hcds'
    void SetClipDefThresholdDb(float dB, bool notify);               // -60..+12 dB, 'hcdt'
    void SetClipDefThresholdLogic(int32_t logic, bool notify);       // 0 above, 1 at or above; 'hcdL'

    // Any thread: the current definition for one block. Inline: the audio side reads
    // it on every call.
    ClipDefinition GetDefinition() const {
        return ClipDefinition{GetClipDefThreshold(), GetClipDefSampleLen(), GetClipDefThresholdLogic() == 1,
                              GetHiddenClipLevelThreshold(), GetHiddenClipSampleRunLength()};
    }

private:
    void Notify(bool notify, const char (&code)[5]);

    std::atomic<int32_t> mHiddenClipSampleRunLength{10};
    std::atomic<float> mHiddenClipLevelThreshold{0.0f};
    std::atomic<int32_t> mClipDefSampleLen{1};
    std::atomic<float> mClipDefThreshold{1.0f};
    std::atomic<int32_t> mClipDefThresholdLogic{1};
};
