#pragma once
// The settings metadata: who wrote a settings text. Stored first in every
// settings text under the name "Settings Metadata". Nothing compares it with the
// running plug-in; the product receives it when it loads its state.

#include <cstdint>
#include <string>

#include "framework/serialization/Serializable.h"

class PluginCore;

class HVWPluginSettingsMetaData : public Serialization::Serializable {
public:
    static constexpr const char* kTypeName = "PluginCore_SettingsMetaData";

    // Empty strings and zero counts; filled by Read.
    HVWPluginSettingsMetaData() = default;
    // The values of the running plug-in: the meta class's names and the core's
    // I/O configuration (the meta class is held for the duration).
    explicit HVWPluginSettingsMetaData(PluginCore& core);

    const char* GetTypeName() const override { return kTypeName; }
    void Write(Serialization::Archive& archive) override;
    // Every attribute is required; a missing one throws the archive's exception.
    void Read(Serialization::Archive& archive) override;

    std::string mSignature;
    std::string mName;
    std::string mVersion;
    std::string mNotice;
    std::string mManufacturer;
    int32_t mInputs = 0;
    int32_t mOutputs = 0;
};
