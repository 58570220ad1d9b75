#pragma once
// The process object of one plug-in instance: the instance's end of the plug-in
// library and, at the same time, the PluginPlatform through which the core
// reaches the host. It creates and owns the core (through the edition meta
// class), declares the host controls (master bypass 'bypa' = control 1, the
// edition parameter i = control i + 2), carries control changes into the core
// and the core's parameter changes back to the host, and keeps the core's
// programs text in its own chunk.
//
// Threads: the audio hooks (HVWPTProcessAS.h) run on the host's audio thread;
// every other hook on the host's main thread. The library never runs
// InitializeEffect while the audio thread is inside ProcessAudio. The master
// bypass (control thread -> audio thread), the latency (core -> host queries)
// and the sample rate are atomics.
//
// Failure: InitializeEffect lets its exceptions reach the library (which
// reports them to the host as codes); the control, automation, chunk, meter and
// clip hooks catch everything and answer as documented. A failure kept from the
// host is told once per hook on stderr (the discrete controls report theirs to
// the same log); one that may come on the audio thread is told by the next Idle.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/meta/IOConfig.h"
#include "framework/plugin/EntryFailureLog.h"
#include "framework/plugin/HostAudioPath.h"
#include "framework/plugin/PluginPlatform.h"
#include "platform/rtas/EffectProcess.h"

class HostCoreInterface;
class RTASPluginMetaClassInterface;
class HVWPTPluginViewBridge;

class HVWPTProcess : public PluginPlatform, public virtual CEffectProcess {
public:
    static constexpr int32_t kBlockSize = 4096;
    static constexpr const char* kMasterBypassNames = "Master Bypass\nMstr Byp\nMByp\nByp";

    HVWPTProcess();
    ~HVWPTProcess() override;

    // --- PluginPlatform -------------------------------------------------------
    const char* GetHostName() override { return mHostName.c_str(); }
    int32_t GetLatency() override { return mLatency.load(std::memory_order_relaxed); }
    double GetSampleRate() override { return mSampleRate.load(std::memory_order_relaxed); }
    int32_t GetBlockSize() override { return mBlockSize; }
    void SetLatency(int32_t frames) override { mLatency.store(frames, std::memory_order_relaxed); }
    // The host is not told: the latency is asked for by the library.
    void SetLatencyAndNotify(int32_t frames) override { SetLatency(frames); }
    void Reserved6(intptr_t) override {}
    void Reserved7(intptr_t) override {}
    bool IsInputConnected(int32_t) override { return true; }
    bool IsOutputConnected(int32_t) override { return true; }
    int32_t GetNumOutputs() override { return GetLibraryNumOutputs(); }
    int32_t GetNumInputs() override { return GetLibraryNumInputs(); }
    bool IsProcessing() override { return mProcessing; }
    // True while a view bridge exists.
    bool IsEditorOpen() override { return mViewBridge != nullptr; }
    bool GetHostFlag() override { return mHostFlag; }
    void Reserved16(intptr_t, intptr_t) override {}
    bool ReadDefaultSettings(const char* editionName, std::string& text) override;
    bool WriteDefaultSettings(const char* editionName, const std::string& text) override;
    void AutomateParameter(int32_t parameterIndex, float value) override;

    // --- library hooks (main thread) -------------------------------------------
    void InitializeEffect() override;
    int32_t StoreSampleRate(double rate) override;
    int32_t HandleRequest(int32_t request) override;
    int32_t ClearClipIndicators() override;
    int32_t GetMeterValues(int32_t* values, uint8_t* clips) override;
    int32_t GetChunkSize(int32_t chunkId, int32_t* size) override;
    int32_t GetChunk(int32_t chunkId, ChunkRecordHeader* record) override;
    int32_t SetChunk(int32_t chunkId, const ChunkRecordHeader* record) override;
    int32_t GetLatencySamples(int32_t* samples) override;
    int32_t UpdateControlValueInAlgorithm(int32_t controlNumber) override;
    int32_t EnableSideChain() override;
    int32_t DisableSideChain() override;
    // The editor (HVWPTPluginViewBridge.h): the bridge the host owns, its port,
    // idle time and the host's control highlights, kept per control number in
    // a table of parameter count + 2 entries that outlives the views.
    CPlugInView* CreateView() override;
    int32_t SetViewPort(const HostPort* port) override;
    int32_t Idle() override;
    int32_t SetControlHighlightInfo(int32_t controlNumber, int16_t on, int16_t colour) override;
    int32_t SetControlHighlightEntry(int32_t controlNumber, int16_t on, int16_t colour, int16_t, int16_t) override;
    int32_t GetControlHighlightEntry(int32_t controlNumber, int16_t* on, int16_t* colour) override;
    // Called by a bridge that goes away.
    void ForgetViewBridge(HVWPTPluginViewBridge* bridge);
    HVWPTPluginViewBridge* GetViewBridge() const { return mViewBridge; }

    // --- state for tests and the render path ------------------------------------
    HostCoreInterface* GetCore() const { return mCore; }
    const IOConfig& GetIOConfig() const { return mIOConfig; }
    bool GetMasterBypass() const { return mMasterBypass.load(std::memory_order_relaxed); }
    bool IsInitialised() const { return mInitialised; }
    bool IsOwnChunkDeclared() const { return mOwnChunkDeclared; }
    int32_t GetOwnChunkID() const { return mOwnChunkId; }
    int32_t GetParameterCount() const { return mParameterCount; }

protected:
    // The meta records of the host meters in declaration order: kind 0, 2, 1.
    std::vector<HostMeterRecord> GetOrderedHostMeters();
    void DeclareControls(HVWPluginMetaClass* meta);
    void DeclareHostMeters();
    // Closes the editor and cuts the bridge loose from this process.
    void DetachViewBridge();

    MetaClassHolder mMetaClass;
    IOConfig mIOConfig;
    int32_t mOwnChunkId;
    bool mOwnChunkDeclared;
    std::atomic<bool> mMasterBypass;
    std::atomic<int32_t> mLatency;
    std::atomic<int32_t> mSampleRate;
    int32_t mBlockSize;
    bool mHostFlag;
    bool mCoreOpened;
    bool mProcessing;
    bool mInitialised;
    std::atomic<bool> mSideChainActive;
    bool mSideChainSupported;
    std::string mHostName;
    std::vector<float> mSilentInput;
    std::vector<float> mScratchOutput;
    HostCoreInterface* mCore;
    HostAudioPath mAudioPath;  // the core's audio, sample rate and block size
    HVWPTPluginViewBridge* mViewBridge;
    std::vector<std::pair<int16_t, int16_t>> mHighlights;  // (on, colour) per control number
    int32_t mParameterCount;
    EntryFailureLog mFailures;  // failures the hooks and the discrete controls keep from the host
};

// The factory attached to every effect type: a new HVWPTProcessAS as the
// library's process, or null when it cannot be allocated.
CEffectProcess* CreateEffectProcess();
