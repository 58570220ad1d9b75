#pragma once
// A PluginCore for framework tests: passes audio through and records what the
// framework hands it; saves one small object ("TestState") with its settings.

#include <functional>
#include <string>
#include <vector>

#include "framework/plugin/PluginCore.h"
#include "framework/serialization/Serializable.h"

// The product state a TestCore saves: an integer and a string.
class TestState : public Serialization::Serializable {
public:
    static constexpr const char* kObjectName = "TestState";
    const char* GetTypeName() const override { return "TestStateType"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;

    int32_t mLevel = 0;
    std::string mLabel;
};

struct ProcessCall {
    int32_t frames = 0;
    int32_t state = 0;
    float firstInput = 0.0f;   // first sample of channel 0 (0 when none)
    float secondInput = 0.0f;  // first sample of channel 1 (0 when none)
};

class TestCore : public PluginCore {
public:
    TestCore(PluginPlatform* platform, const IOConfig& config) : PluginCore(platform, config) {}

    Frame* CreateMainFrame(PluginUIRoot*) override { return nullptr; }
    Frame* CreateAboutFrame(PluginUIRoot*, Frame*) override { return nullptr; }
    void GetEditorSize(EditorSize& size) override { size = {100, 50}; }
    float GetParameter(const ParameterDescriptor&) override { return mParameterValue; }

    void Suspend() override { ++mSuspends; }
    void Resume() override { ++mResumes; }

    // Added to every output sample after the pass-through copy.
    float mAddToOutput = 0.0f;
    std::vector<ProcessCall> mProcessCalls;
    bool mAccept = true;
    std::vector<std::pair<int32_t, float>> mApplied;
    std::vector<std::pair<int32_t, float>> mChanged;
    std::function<void(const ParameterDescriptor&, float)> mOnChanged;
    float mParameterValue = 0.0f;
    int32_t mSuspends = 0;
    int32_t mResumes = 0;
    std::vector<std::string> mHooks;
    TestState mState;
    bool mSaveThrows = false;
    int32_t mLoads = 0;
    int32_t mDepthDuringLoad = -1;

protected:
    bool ApplyParameter(const ParameterDescriptor& descriptor, float value) override;
    void OnParameterChanged(const ParameterDescriptor& descriptor, float value) override;
    void OnSampleRateChanging(float) override { mHooks.push_back("rateChanging"); }
    void OnSampleRateChanged(float) override { mHooks.push_back("rateChanged"); }
    void OnSampleRatePublished() override { mHooks.push_back("ratePublished"); }
    void OnBlockSizeChanged(int32_t) override { mHooks.push_back("blockChanged"); }
    void OnBlockSizePublished() override { mHooks.push_back("blockPublished"); }
    void ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t state) override;
    void SaveState(Serialization::Archive& archive) override;
    void LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData&) override;
};
