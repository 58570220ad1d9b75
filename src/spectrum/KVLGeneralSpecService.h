#pragma once
// The service that owns the spectrum configuration and saves and loads it with
// the plug-in's settings. It processes no audio. It is the first service of
// every edition that shows a spectrum, so the configuration exists before the
// FFT and third-octave services look it up in their own SetCore.
//
// Threads: GUI or host thread only. Ownership: owns the configuration, which
// lives from SetCore to the service's destruction (a later SetCore replaces it).
#include "framework/serialization/Serializable.h"
#include "product/services/KavrelService.h"
#include "product/services/KavrelServiceClient.h"
#include "spectrum/KVLSpecConfig.h"

#include <memory>

class KVLGeneralSpecService
    : public KavrelService<KVLGeneralSpecService, false, KavrelServiceClient<KVLGeneralSpecService>>,
      public Serialization::Serializable {
public:
    static constexpr const char* kName = "KVLGeneralSpecService";

    KVLGeneralSpecService() = default;
    ~KVLGeneralSpecService() override;

    void Save(Serialization::Archive& archive) override;
    // Reads the service's object only when the archive holds it.
    void Load(Serialization::Archive& archive) override;
    // Makes a new configuration for the core (the previous one is deleted).
    void SetCore(Kavrel* core) override;
    const char* GetName() const override { return kName; }

    const char* GetTypeName() const override { return kName; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    // The configuration (not owned by the caller); null before SetCore.
    KVLSpecConfig* GetSpecConfig() const { return mConfig.get(); }

private:
    std::unique_ptr<KVLSpecConfig> mConfig;
};
