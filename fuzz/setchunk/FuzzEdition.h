#pragma once
// A small edition for the chunk fuzzer: a meta class with one or three
// programs, and a core whose state is one object with an integer, a float and a
// string, so that loaded settings reach a product's reader.

#include <memory>
#include <string>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginPlatform.h"
#include "framework/serialization/Serializable.h"
#include "support/FakePluginPlatform.h"

class FuzzState : public Serialization::Serializable {
public:
    const char* GetTypeName() const override { return "FuzzState"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    int32_t mCount = 0;
    double mGain = 0.0;
    std::string mLabel;
};

class FuzzCore : public PluginCore {
public:
    FuzzCore(PluginPlatform* platform, const IOConfig& config) : PluginCore(platform, config) {}
    Frame* CreateMainFrame(PluginUIRoot*) override { return nullptr; }
    Frame* CreateAboutFrame(PluginUIRoot*, Frame*) override { return nullptr; }
    void GetEditorSize(EditorSize& size) override { size = {1, 1}; }
    float GetParameter(const ParameterDescriptor&) override { return 0.0f; }

    FuzzState mState;

protected:
    bool ApplyParameter(const ParameterDescriptor&, float) override { return true; }
    void OnParameterChanged(const ParameterDescriptor&, float) override {}
    void ProcessAudio(float**, float**, int32_t, int32_t) override {}
    void SaveState(Serialization::Archive& archive) override;
    void LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&) override;
};

// Installs the fuzz meta class with the given shape and holds it while alive.
class FuzzEdition {
public:
    FuzzEdition(int32_t programs, bool keepsProgramBank);
    ~FuzzEdition();
    FuzzEdition(const FuzzEdition&) = delete;
    FuzzEdition& operator=(const FuzzEdition&) = delete;
    std::unique_ptr<FuzzCore> CreateCore();

private:
    std::unique_ptr<FakePluginPlatform> mPlatform;
};
