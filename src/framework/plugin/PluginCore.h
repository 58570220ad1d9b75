#pragma once
// PluginCore: the host-neutral heart of one plug-in instance.
//
// A host adapter creates it through the edition meta class, hands it a
// PluginPlatform (not owned) and drives it: open and close, sample rate and block
// size, suspend and resume, audio blocks, parameter changes, programs, chunks and
// settings. The product core derives from it and supplies ProcessAudio, the editor
// frames and the saved state. The core is its instance's PluginServices (timer
// manager and messaging server) and publishes 'cfg ' and 'clip'.
//
// Threads:
// - Audio thread: Process, ProcessWithLatency, ProcessAudio. They never allocate,
//   lock or throw on their own. They take blocks of at most the block size (a
//   host's blocks are cut by HostAudioPath); a longer block passes unmeasured.
// - Host control thread: SetParameter / SetParameterByIndex (ApplyParameter runs
//   there). GUI thread: DeliverParameterChanges (OnParameterChanged runs there),
//   NotifyParameterChanged. The values crossing between them are atomics.
// - Host calls (open, chunks, programs, sample rate, block size, latency reset):
//   one host thread at a time. A sample-rate or block-size change and a latency
//   reset rebuild what the audio thread uses; they may come while the host
//   processes audio: they close the core's process gate, wait for the audio
//   thread to leave Process (at most one block) and make the change while the
//   audio thread passes its blocks through unmeasured (see ProcessGate).
//
// Failure: the constructor lets std::bad_alloc pass. GetChunk, SetChunk,
// LoadSettingsReportingErrors, LoadDefaultSettings and SaveDefaultSettings never
// throw; they report to the user through ErrorDisplay. SaveSettings and
// LoadSettings pass every exception on.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/MessagePublisher.h"
#include "framework/core/PluginServices.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/EditorCoreInterface.h"
#include "framework/plugin/HoldCount.h"
#include "framework/plugin/HostAudioPath.h"
#include "framework/plugin/HostCoreInterface.h"
#include "platform/Alert.h"
#include "platform/ProcessGate.h"

class PluginPlatform;
class HVWPluginSettingsMetaData;
namespace Serialization {
class Archive;
}

class PluginCore : public HostCoreInterface,
                   public EditorCoreInterface,
                   public PluginServices,
                   public MessagePublisher {
public:
    // The archive type of every settings text.
    static constexpr const char* kSettingsArchiveType = "HVW Plugin Settings (Halvane Audio Works)";
    // The name under which the settings metadata object is stored.
    static constexpr const char* kSettingsMetaDataName = "Settings Metadata";
    // Text that every chunk must carry in its first kChunkSignatureWindow bytes.
    static constexpr const char* kChunkSignature = "Halvane Audio Works";
    static constexpr int32_t kChunkSignatureWindow = 500;
    // NUL bytes appended to every chunk handed to the host.
    static constexpr int32_t kChunkPadding = 16;
    // Largest block size; larger requests are clamped.
    static constexpr int32_t kMaxBlockSize = HostAudioPath::kMaxBlockSize;

    // platform must not be null (AppFrame::BadParameter otherwise); the meta class
    // instance is acquired for the core's lifetime.
    PluginCore(PluginPlatform* platform, const IOConfig& config);
    ~PluginCore() override;
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    // --- host platform and construction -------------------------------------
    const char* GetHostName() override;
    void Open() override;
    void Close() override {}
    void OnControlsStateChunk() override {}
    void Resume() override {}
    void Suspend() override {}
    void SetSideChainInput(float* samples) override { mSideChainInput = samples; }
    float* GetSideChainInput() override { return mSideChainInput; }
    void SetLatency(int32_t frames) override;
    void SetLatencyAndNotify(int32_t frames) override;
    // The platform's reserved slots; no adapter calls them.
    virtual void PlatformReserved6(intptr_t word);
    virtual void PlatformReserved7(intptr_t word);
    int32_t GetLatency() override;
    float GetSampleRate() override { return mSampleRate.load(std::memory_order_relaxed); }
    int32_t GetBlockSize() override { return mBlockSize.load(std::memory_order_relaxed); }
    // Fixed at construction; final, so the audio path's calls need no virtual dispatch.
    const IOConfig* GetIOConfiguration() final { return &mIOConfig; }
    bool IsInputConnected(int32_t pin) override;
    bool IsOutputConnected(int32_t pin) override;
    bool IsProcessing() override;
    bool IsHostFlagSet() override;
    // Announces 'cfg ' / 'srte'. A rate that is not usable
    // (HostAudioPath::IsUsableSampleRate) is ignored (nothing stored, nothing sent).
    void SetSampleRate(float rate) override;
    // Announces 'cfg ' / 'blok' and resizes the channel buffers. Sizes below 1
    // become 1, sizes above kMaxBlockSize become kMaxBlockSize.
    void SetBlockSize(int32_t size) override;
    bool IsEditorOpen() override;
    EditorCoreInterface* GetEditorCore() override { return this; }
    PluginServices* GetInstanceServices() override { return this; }
    PluginUIRoot* GetUIRoot() override { return mUIRoot.load(std::memory_order_acquire); }
    // GUI thread: the UI root registers itself while open, null when it closes.
    void SetUIRoot(PluginUIRoot* root) override { mUIRoot.store(root, std::memory_order_release); }
    PluginPlatform* GetPlatform() const { return mPlatform; }

    // --- audio (audio thread) -----------------------------------------------
    // mode 0 processing, 1 host bypass engaged, 2 plain copy without processing.
    // frames: at most the block size; a longer block passes through unmeasured.
    void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) override;
    void ResetLatencyBuffers() override;
    // Returns the frames written to outputs; the caller advances its input by
    // frames and its output by the result.
    int32_t ProcessWithLatency(float** inputs, float** outputs, int32_t frames, bool accumulate,
                               ProcessMode mode) override;
    void StopProcessing() override { Suspend(); }
    // For each output channel with an input channel: copies when both are given
    // and differ. Output channels beyond the configured inputs have no input.
    // Inline: the product's ProcessAudio calls it for every host block.
    void CopyInputToOutput(float** inputs, float** outputs, int32_t frames) {
        if (inputs == nullptr || outputs == nullptr || frames <= 0) {
            return;
        }
        const size_t count = static_cast<size_t>(frames);
        // Stereo, the configuration every host block of the editions has: both channels
        // written out, without the loop.
        if (mCopiedChannels == 2) {
            CopyChannel(inputs[0], outputs[0], count);
            CopyChannel(inputs[1], outputs[1], count);
            return;
        }
        CopyEachChannel(inputs, outputs, count);
    }
    // The audio unmeasured: copied (replacing) or added (accumulating) to the outputs.
    void PassThrough(float** inputs, float** outputs, int32_t frames, bool accumulate);
    void ResizeChannelBuffers();
    // The state handed to ProcessAudio with the last block (audio thread).
    int32_t GetProcessingState() const { return mProcessingState; }

    // --- parameters ----------------------------------------------------------
    void SetParameter(const ParameterDescriptor& descriptor, float value) override;
    void SetParameterByIndex(int32_t index, float value) override;
    float GetParameterByIndex(int32_t index) override;
    void ForceHostUpdates(bool force) override;
    float GetHostMeterValue(int32_t meterIndex) override { return 0.0f; }
    void ClearClipIndicators() override;
    virtual void NotifyParameterChanged(int32_t id, float value, bool force);
    void DeliverParameterChanges() override;
    void ResetParameterCache();
    // The hold on host notifications; raised while the core changes its own state.
    HoldCount& GetNotifyDepth() override { return mNotifyDepth; }
    int32_t GetForceCount() const { return mForceCount.Get(); }

    // --- programs, chunks and settings --------------------------------------
    void SetCurrentProgramName(const char* name) override;
    // Null for an index outside the programs.
    const std::string* GetProgramName(int32_t index) override;
    const std::string* GetCurrentProgramName() override;
    int32_t GetCurrentProgram() override { return mCurrentProgram; }
    // An index outside the programs is ignored.
    void SetCurrentProgram(int32_t index) override;
    int32_t GetCurrentProgramIndex() override { return mCurrentProgram; }
    // *data stays owned by the core until the next GetChunk or destruction.
    int32_t GetChunk(void** data, bool preset) override;
    // Reads at most size bytes, whether or not they hold a NUL. False when nothing was
    // taken: not a chunk of ours, or its settings could not be loaded (reported).
    bool SetChunk(const void* data, int32_t size, bool preset) override;
    virtual void SaveSettings(std::ostream& stream);
    // False (after telling the user) when the settings could not be loaded.
    virtual bool LoadSettingsReportingErrors(const std::string& text);
    virtual void LoadSettings(const std::string& text);
    void SaveSettingsToString(std::string& target);
    bool LoadProgram(const std::string& text);
    // Reads a programs text: program names and texts, then the default settings.
    // Throws (after reporting) when the text has no programs header.
    void ParsePrograms(const char* text);
    void ParsePrograms(std::string_view text);
    bool LoadDefaultSettings(const char* editionName);
    bool SaveDefaultSettings(const char* editionName);
    void DisplayErrorOnce(const char* caption, const char* message, int32_t number, int32_t severity);
    const std::string& GetProgramText(int32_t index) const;
    const std::string& GetDefaultSettingsText() const { return mDefaultSettingsText; }
    // The edition's default-settings file as LoadDefaultSettings last read it;
    // empty when there was none.
    const std::string& GetDefaultSettingsFileText() const { return mDefaultSettingsFileText; }
    int32_t GetNumPrograms() const { return static_cast<int32_t>(mProgramNames.size()); }

protected:
    virtual bool ApplyParameter(const ParameterDescriptor& descriptor, float value) = 0;
    virtual void OnParameterChanged(const ParameterDescriptor& descriptor, float value) = 0;
    virtual void OnSampleRateChanging(float newRate) {}
    virtual void OnSampleRateChanged(float rate) {}
    virtual void OnSampleRatePublished() {}
    virtual void OnBlockSizeChanged(int32_t size) {}
    virtual void OnBlockSizePublished() {}
    virtual void ProcessAudio(float** inputs, float** outputs, int32_t frames, int32_t processingState) = 0;
    virtual void SaveState(Serialization::Archive& archive) {}
    virtual void LoadState(Serialization::Archive& archive, const HVWPluginSettingsMetaData& metaData) {}

private:
    // Process's steps. The usual host block (replacing, no longer than the block size)
    // goes Process -> ProcessAudio; the rarer paths are kept out of line so that this one
    // stays short (every host block passes here).
    [[gnu::noinline]] void ProcessOtherBlock(float** inputs, float** outputs, int32_t frames, bool accumulate,
                                             ProcessMode mode, bool gateOpen);
    void ProcessPreparedBlock(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode);
    [[gnu::noinline]] void ProcessAccumulating(float** inputs, float** outputs, int32_t frames);
    int32_t InputChannelCount() const { return mIOConfig.inputs > 0 ? mIOConfig.inputs : 0; }
    int32_t OutputChannelCount() const { return mIOConfig.outputs > 0 ? mIOConfig.outputs : 0; }
    // One channel's samples; overlapping buffers as memmove copies them (a short block
    // too: memmove's wide moves take fewer instructions than a copy loop here).
    static void CopyChannel(const float* input, float* output, size_t frames) {
        if (input != nullptr && output != nullptr && input != output) {
            std::memmove(output, input, sizeof(float) * frames);
        }
    }
    // CopyInputToOutput for any other number of channels (out of line: the stereo path
    // stays short where it is inlined).
    [[gnu::noinline]] void CopyEachChannel(float** inputs, float** outputs, size_t frames) const;
    std::string& ChunkTarget(std::string& scratch);
    std::string BuildBankText();

    // The alert windows the plug-in shows close with its last instance.
    Platform::AlertInstanceUse mAlertUse;

    // Programs and chunks.
    std::vector<std::string> mProgramNames;
    std::atomic<bool> mErrorShown{false};
    std::vector<char> mChunkBuffer;
    std::vector<std::string> mProgramTexts;
    std::string mDefaultSettingsText;
    int32_t mCurrentProgram = 0;

    // Host platform and configuration.
    IOConfig mIOConfig;
    // The channels CopyInputToOutput copies: those with an input and an output (fixed,
    // as the configuration is).
    int32_t mCopiedChannels = 0;
    PluginPlatform* mPlatform = nullptr;
    std::atomic<int32_t> mBlockSize{1024};
    std::atomic<float> mSampleRate{44100.0f};
    std::atomic<PluginUIRoot*> mUIRoot{nullptr};

    // Parameters: pending values written on the host's control thread, read on the
    // GUI thread; the change count tells the GUI side that a scan is due.
    int32_t mDeliveredChangeCount = 0;
    std::atomic<int32_t> mChangeCount{0};
    std::vector<std::atomic<float>> mPendingValues;
    std::vector<float> mDeliveredValues;
    std::vector<std::atomic<float>> mHostValueCache;
    HoldCount mNotifyDepth;
    HoldCount mForceCount;
    // The notifying ID is kept per thread (PluginCoreParameters.cpp): the echo
    // guard applies only to the thread that is notifying the host.

    // Audio.
    Platform::ProcessGate mProcessGate;  // closed while a host thread resizes what Process uses
    int32_t mProcessingState = 0;
    float* mSideChainInput = nullptr;
    std::vector<std::vector<float>> mChannelBuffers;
    // The longest block handed to ProcessAudio: the channel buffers' length, kept with
    // them (ResizeChannelBuffers); 0 without output channels (the block size holds then).
    int32_t mBufferFrames = 0;
    std::vector<std::vector<float>> mLatencyScratch;
    std::vector<float*> mLatencyScratchPointers;
    std::vector<float*> mLatencyInputs;
    int32_t mPreRollFramesDone = 0;
    int32_t mLatency = 0;

    std::string mDefaultSettingsFileText;
};
