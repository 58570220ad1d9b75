#pragma once
// Kavrel: the product's plug-in core. It owns the edition's services (through
// its service list), the alarm manager, the mono scratch channel and the
// editor-side object; feeds every audio block to the services that process
// audio, prepares them on sample-rate and block-size changes, resets them when
// the host suspends, saves and loads them (list order) and then the alarms
// ("KVLAlarmManager") with the settings, and resets the master alarm when the
// host sets 'rest' to a non-zero value.
//
// Blocks: PluginCore hands ProcessAudio blocks of at most its block size, and
// every block-size or sample-rate change prepares the services (and the zero
// scratch channel) with that block size while the core's process gate is
// closed, so no block is in flight meanwhile. Every block fed to a service is
// therefore no longer than what the service was prepared for; nothing below
// this core cuts a block (the measurements assert it, see AudioBlock).
//
// Threads: ProcessAudio on the audio thread (no allocation, no lock);
// OnParameterChanged on the GUI thread; ApplyParameter wherever the host sets
// parameters (it only answers true). Construction and destruction on the
// host's open and close calls.
// Failure: the constructor destroys what it built, in reverse order, and lets
// the exception pass to the meta class's caller.

#include <memory>
#include <vector>

#include "framework/plugin/PluginCore.h"
#include "framework/serialization/ObjectSerializerHub.h"
#include "product/core/BlockPeaks.h"
#include "product/core/ScratchChannel.h"
#include "product/services/ServiceList.h"

class KVLAlarmManager;
class KavrelEditorCommon;

class Kavrel : public PluginCore, public Serialization::ObjectSerializerHub {
public:
    static constexpr const char* kAlarmManagerObjectName = "KVLAlarmManager";
    static constexpr const char* kMasterAlarmName = "global.master_alarm";

    // serviceListFactory creates the edition's services; it must not be null.
    Kavrel(PluginPlatform* platform, const IOConfig& config, ServiceListFactory serviceListFactory);
    ~Kavrel() override;

    // True when the instance has one input channel. Inline: the services ask on every block.
    bool IsMonoConfiguration() { return GetIOConfiguration()->inputs == 1; }
    KVLAlarmManager* GetAlarmManager() const { return mAlarmManager.get(); }
    ServiceList* GetServiceList() const { return mServiceList.get(); }
    // The services that receive audio blocks, list order (fixed after construction).
    const std::vector<KavrelServiceBase*>& GetAudioServices() const { return mAudioServices; }
    // Audio thread: the peaks of the block being fed, when a service has measured them.
    BlockPeaks& GetBlockPeaks() { return mBlockPeaks; }

    void Open() override;
    void Suspend() override;
    // Editor (GUI thread): the main frame is a KavrelMainFrame that the
    // installed edition fills (product/editor/EditionEditor.h); the about box
    // shows picture 2200 over the current top frame; the editor's size is the
    // edition's main-frame size for this configuration. The UI root owns the
    // frames; constructor exceptions pass to it.
    Frame* CreateMainFrame(PluginUIRoot* root) override;
    Frame* CreateAboutFrame(PluginUIRoot* root, Frame* currentTopFrame) override;
    void GetEditorSize(EditorSize& size) override;
    float GetParameter(const ParameterDescriptor& descriptor) override { return 0.0f; }

protected:
    bool ApplyParameter(const ParameterDescriptor& descriptor, float value) override { return true; }
    void OnParameterChanged(const ParameterDescriptor& descriptor, float value) override;
    void OnSampleRateChanged(float rate) override { PrepareServices(); }
    void OnBlockSizeChanged(int32_t size) override { PrepareServices(); }
    void ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t processingState) override;
    void SaveState(Serialization::Archive& archive) override;
    void LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData& metaData) override;

private:
    void PrepareServices();
    // ProcessAudio's path for a mono configuration or a missing input channel:
    // the scratch stands in for the second channel (and for a missing first).
    [[gnu::noinline]] void FeedWithScratch(float** inputs, int32_t frames);

    std::unique_ptr<KavrelEditorCommon> mEditorCommon;
    std::unique_ptr<ServiceList> mServiceList;
    std::vector<KavrelServiceBase*> mAudioServices;
    // Kept with the configuration and the service list (both fixed after construction),
    // so that a host block needs no look-up of either.
    const bool mStereoInput;
    bool mFeedsAudio = false;
    BlockPeaks mBlockPeaks;
    ScratchChannel mScratchChannel;
    std::unique_ptr<KVLAlarmManager> mAlarmManager;
};

// The core factory of an edition whose services come from Factory, e.g.
// &CreateKavrelCore<&MakeServiceList<KavrelLevelService, DummyService>>.
// The caller owns the new core.
template <ServiceListFactory Factory>
PluginCore* CreateKavrelCore(PluginPlatform* platform, const IOConfig& config) {
    return new Kavrel(platform, config, Factory);
}
