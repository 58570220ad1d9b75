#pragma once
// The service that owns the spectrum configuration and saves and loads it with
// the plug-in's settings. It processes no audio. It is the first service of
// every edition that shows a spectrum, so the configuration exists before the
// FFT and third-octave services look it up in their own SetCore.
//
// Threads: GUI or host thread only. Ownership: owns the configuration, which
// lives from SetCore to the service's destruction (a later SetCore replaces it).
#include "product/services/KavrelServiceClient.h"
#include "product/services/SavedKavrelService.h"
#include "spectrum/KVLSpecConfig.h"

#include <memory>

class KVLGeneralSpecService
    : public SavedKavrelService<KVLGeneralSpecService, false, KavrelServiceClient<KVLGeneralSpecService>> {
public:
    static constexpr const char* kName = "KVLGeneralSpecService";

    KVLGeneralSpecService() = default;
    ~KVLGeneralSpecService() override;

    // Makes a new configuration for the core (the previous one is deleted).
    void SetCore(Kavrel* core) override;

    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // The configuration (not owned by the caller); null before SetCore.
    KVLSpecConfig* GetSpecConfig() const { return mConfig.get(); }

private:
    std::unique_ptr<KVLSpecConfig> mConfig;
};
