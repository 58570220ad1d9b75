#pragma once
// VSTPlugin: the effect object of a VST build, one per plug-in instance that the host
// creates through the entry point (VstEntry.h). Its AudioEffectX overrides turn the host's
// calls into calls of the plug-in core; its PluginPlatform implementation is how the core
// reaches the host. It owns the core, the editor (VSTEditor, created when the core has an
// editor size) and the effect mutex that it shares with the editor.
//
// Threads:
// - process, processReplacing: the host's audio thread; no lock, no allocation, no wait.
//   The host block goes to the core through the audio path (HostAudioPath.h), which hands
//   a block longer than the block size in force on in pieces.
// - setParameter, getParameter: any host thread; no lock (the core queues changes).
// - dispatcher opcodes: the host's main (GUI) thread, or another thread of the host.
//   Everything that reads or replaces the state (setProgram, setChunk, getChunk, program
//   names, sample rate, block size, suspend, resume, the default settings of open) is
//   exclusive with the editor's work through the effect mutex, which the editor holds for
//   one operation at a time (never across a drag), so a waiting host call waits at most
//   for one idle, paint or mouse event. setProgram and setChunk never wait: while the
//   editor holds the mutex or a mouse drag is under way (press to release) they are kept
//   pending (HostStateLoads.h) and applied, in order, by its next idle or its close; the
//   program index the host reads back is the one asked for at once and the one really
//   loaded afterwards. getChunk applies what is pending first and so always answers the
//   state the host set. What a host thread changes reaches the editor's frames only on
//   the editor's thread (the core's messaging server holds it for the editor's next tick).
// - Values read across threads (processing flag, pin bits, pending program, latency, the
//   block size used to cut host blocks) are atomics.
// Before SetCore there is no core: each entry then answers as if the core had nothing
// (WithCore is the one place that tests for it).
// Every entry from the host runs inside a HostEntryScope (plug-in floating-point
// environment, the host's restored on leaving) and lets no exception out.
//
// Values from the host are checked: unusable sample rates are ignored, block sizes are
// normalised (HostValues.h), program indices outside the program range are ignored, texts
// are cut to their buffers and always terminated, setChunk answers what the core did.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/meta/IOConfig.h"
#include "framework/plugin/EntryFailureLog.h"
#include "framework/plugin/HostAudioPath.h"
#include "framework/plugin/HostCoreInterface.h"
#include "framework/plugin/PluginPlatform.h"
#include "hosts/vst/effect/HostStateLoads.h"
#include "platform/vst2/AudioEffectX.h"

class EditorCoreInterface;
class PlatformMutex;
struct ParameterDescriptor;

namespace VstAdapter {

class VSTEditor;

// The vendor string answered to the host.
inline constexpr const char* kVendorString = "Halvane Audio Works";

class VSTPlugin : public Vst2::AudioEffectX, public PluginPlatform {
public:
    // Acquires the edition meta class (which must be installed), asks the host for its
    // product string and fills the record from the meta class. Throws when the meta class
    // cannot be acquired or lists no I/O configuration; std::bad_alloc passes.
    explicit VSTPlugin(Vst2::HostCallback host);
    ~VSTPlugin() override;

    // Takes ownership of the core (called once, by the entry point): number of programs and
    // unique ID into the record, the editor (with has-editor) when the core's editor size is
    // not empty (a core without editor frames has none), every pin connected, then suspend.
    void SetCore(HostCoreInterface* core);
    HostCoreInterface* GetCore() const { return mCore.get(); }
    // The core's editor side; null before SetCore.
    EditorCoreInterface* GetEditorCore() const;
    VSTEditor* GetEditor() const { return mEditor.get(); }

    // The effect mutex shared with the editor (recursive). tryOnly: never waits.
    bool LockPlugin(bool tryOnly);
    void UnlockPlugin();
    // Applies the pending host state loads in order; the caller holds the effect mutex.
    void ApplyPendingLoads();
    bool HasPendingLoads() const { return !mPendingLoads.IsEmpty(); }
    // askHost false: every pin counts as connected. Never asks "Digital Performer".
    void UpdatePinConnections(bool askHost);

    static float NormalizedToNative(const ParameterDescriptor& descriptor, float value);
    static float NativeToNormalized(const ParameterDescriptor& descriptor, float value);

    // AudioEffect / AudioEffectX.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void process(float** inputs, float** outputs, int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void open() override;
    void close() override;
    void setProgram(int32_t program) override;
    int32_t getProgram() override { return mProgramReadBack.load(std::memory_order_acquire); }
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t size, bool isPreset) override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void suspend() override;
    void resume() override;
    bool canParameterBeAutomated(int32_t index) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getPlugCategory() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t canDo(const char* text) override;

    // PluginPlatform.
    const char* GetHostName() override { return mHostProduct.c_str(); }
    int32_t GetLatency() override { return mLatency.load(std::memory_order_relaxed); }
    double GetSampleRate() override { return mSampleRate; }
    int32_t GetBlockSize() override { return mBlockSize; }
    void SetLatency(int32_t frames) override;
    void SetLatencyAndNotify(int32_t frames) override;
    void Reserved6(intptr_t) override {}
    void Reserved7(intptr_t) override {}
    bool IsInputConnected(int32_t pin) override;
    bool IsOutputConnected(int32_t pin) override;
    int32_t GetNumOutputs() override { return mEffect.numOutputs; }
    int32_t GetNumInputs() override { return mEffect.numInputs; }
    bool IsProcessing() override { return mProcessing.load(std::memory_order_acquire); }
    bool IsEditorOpen() override;
    bool GetHostFlag() override { return false; }
    void Reserved16(intptr_t, intptr_t) override {}
    bool ReadDefaultSettings(const char* editionName, std::string& text) override;
    bool WriteDefaultSettings(const char* editionName, const std::string& text) override;
    void AutomateParameter(int32_t parameterIndex, float value) override;

    bool IsHostDigitalPerformer() const { return mHostIsDigitalPerformer; }

private:
    class HostCallLock;
    void ProcessBlock(float** inputs, float** outputs, int32_t frames, bool accumulate);
    // action(core) with the core, or noCore before SetCore.
    template <typename Action>
    void WithCore(Action&& action) const {
        if (mCore != nullptr) {
            action(*mCore);
        }
    }
    template <typename Result, typename Action>
    Result WithCore(Result noCore, Action&& action) const {
        return mCore != nullptr ? static_cast<Result>(action(*mCore)) : noCore;
    }
    // Applies the pending loads now unless the editor is working with the state.
    void ApplyPendingLoadsFromHost();
    bool EditorHoldsState() const;
    void ReportError(const char* caption, const char* message);
    // ReportError as a callable, for RunReportingFailure.
    auto ErrorReporter() {
        return [this](const char* caption, const char* message) { ReportError(caption, message); };
    }
    const ParameterDescriptor* Descriptor(int32_t index);

    MetaClassHolder mMetaClass;  // first: released last
    std::string mHostProduct;
    bool mSampleRateTold;
    bool mBlockSizeTold;
    std::vector<std::atomic<bool>> mInputConnected;
    std::vector<std::atomic<bool>> mOutputConnected;
    bool mHostIsDigitalPerformer;
    std::vector<IOConfig> mIOConfigs;
    std::atomic<bool> mProcessing;
    std::unique_ptr<HostCoreInterface> mCore;
    HostStateLoads mPendingLoads;
    EntryFailureLog mFailures;  // failures the host entries keep from the host
    std::atomic<int32_t> mProgramReadBack;
    std::unique_ptr<PlatformMutex> mMutex;
    std::unique_ptr<VSTEditor> mEditor;  // after the mutex and the core: goes first
    std::atomic<int32_t> mLatency;
    HostAudioPath mAudioPath;  // the core's audio, sample rate and block size
};

// The VST build's answer to the framework's capability query: true for 2, false for 3,
// the default (false) for every other id.
bool VstPlatformCapability(int32_t id);
using PlatformCapabilityFunction = bool (*)(int32_t);
PlatformCapabilityFunction GetPlatformCapabilityQuery();

}  // namespace VstAdapter
