#pragma once
// KavrelBalanceService: the left/right balance from 59 windows of 50 ms RMS,
// the largest balance since the last reset, and mid/side peaks and smoothed
// levels (see BalanceMeasurement). Processes every block (it does not consult
// its clients) except in a mono configuration, where it does nothing.
//
// Threads: Prepare, Reset and Process on the audio side (no allocation);
// getters on the GUI thread.

#include <vector>

#include "meters/balance/BalanceMeasurement.h"
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"

class KavrelBalanceService
    : public SavedKavrelService<KavrelBalanceService, true, KavrelServiceClient<KavrelBalanceService>> {
public:
    static constexpr const char* kName = "KavrelBalanceService";

    KavrelBalanceService() = default;

    void SetCore(Kavrel* core) override;
    void Prepare(float sampleRate, int32_t maxFrames, int32_t channels) override;
    void Reset() override;
    void Process(float** channels, int32_t frames) override;

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override {}

    float GetPeakBalance() const { return mMeasurement.GetPeakBalance(); }
    void ResetPeakBalance() { mMeasurement.ResetPeakBalance(); }
    float GetBalanceHistory(std::vector<float>* values) const { return mMeasurement.GetBalanceHistory(values); }
    MeteringManager& GetMidPeakMeter() { return mMeasurement.GetMidPeakMeter(); }
    MeteringManager& GetSidePeakMeter() { return mMeasurement.GetSidePeakMeter(); }
    MeteringManager& GetSmoothedMidMeter() { return mMeasurement.GetSmoothedMidMeter(); }
    MeteringManager& GetSmoothedSideMeter() { return mMeasurement.GetSmoothedSideMeter(); }

private:
    Kavrel* mCore = nullptr;
    BalanceMeasurement mMeasurement;
};
