/*
 * Adapts the framework's plug-in core to the VST 2 effect interface: each host call lands in an
 * AudioEffectX override that reaches the core through WithCore, converts parameter values between
 * the host's 0..1 range and native values, and copies texts into bounded host buffers. State the
 * editor also touches is guarded by one platform mutex; program and chunk loads that cannot take
 * it at once wait in mPendingLoads and are applied by whichever of the host thread, the editor's
 * idle or its close next holds the lock. SetCore attaches the core after construction, builds the
 * editor when the core gives it a size and ends suspended.
 */
#include "hosts/vst/effect/VSTPlugin.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/core/AppFrameException.h"
#include "framework/meta/ParameterDescriptor.h"
#include "framework/meta/PlatformCapability.h"
#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/plugin/FailureReporting.h"
#include "framework/plugin/HostCoreInterface.h"
#include "framework/system/DefaultSettings.h"
#include "framework/system/PlatformMutex.h"
#include "hosts/vst/HostEntryScope.h"
#include "hosts/vst/HostValues.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "platform/vst2/HostText.h"
#include "platform/vst2/Opcodes.h"

namespace VstAdapter {
namespace {

constexpr const char* kNoMemory = kNoMemoryMessage;
constexpr const char* kNoMemoryToSave = "There is insufficient memory available to save settings.";
constexpr const char* kUnknownErrorHas = "An unknown error has occurred.";
constexpr const char* kUnknownError = "An unknown error occurred.";
constexpr const char* kUnableToSave = "Unable to save settings.";
constexpr const char* kUnknownErrorNoStop = "An unknown error occurred";

// A negative count reaches the VST setters as 0, for example -1 inputs gives 0 inputs.
int32_t CountOrZero(int32_t count) { return count < 0 ? 0 : count; }

}  // namespace

// The effect mutex for one host call. The editor never keeps it between two host calls, so
// the wait is at most one editor operation.
class VSTPlugin::HostCallLock {
public:
    // The lock is asked for with tryOnly false, so the constructor waits; mTaken is false when
    // there is no mutex or Lock fails, and then the destructor unlocks nothing.
    explicit HostCallLock(VSTPlugin& plugin) : mPlugin(plugin), mTaken(plugin.LockPlugin(false)) {}
    ~HostCallLock() {
        if (mTaken) mPlugin.UnlockPlugin();
    }
    HostCallLock(const HostCallLock&) = delete;
    HostCallLock& operator=(const HostCallLock&) = delete;
    bool IsHeld() const { return mTaken; }

private:
    VSTPlugin& mPlugin;
    bool mTaken;
};

VSTPlugin::VSTPlugin(Vst2::HostCallback host)
    : AudioEffectX(host, 0, 0),
      mMetaClass(),
      mHostProduct(),
      mSampleRateTold(false),
      mBlockSizeTold(false),
      mInputConnected(),
      mOutputConnected(),
      mHostIsDigitalPerformer(false),
      mIOConfigs(),
      mProcessing(false),
      mCore(),
      mPendingLoads(),
      mProgramReadBack(0),
      mMutex(),
      mEditor(),
      mLatency(0),
      mAudioPath() {
    // The parameter count comes from the meta class, before any core is attached.
    setNumParams(mMetaClass->GetNumParameters());
    mMutex.reset(CreatePlatformMutex());
    // Zero-filled, so a host that answers without writing leaves an empty product name.
    char product[Vst2::kProductStringBytes] = {};
    if (getHostProductString(product)) {
        mHostProduct = product;
    }
    canProcessReplacing(true);
    programsAreChunks(true);
    // A host matched by its product name here is never asked about its pins in
    // UpdatePinConnections.
    mHostIsDigitalPerformer = mHostProduct.find("Digital Performer") != std::string::npos;

    mMetaClass->GetIOConfigurations(mIOConfigs);
    // The first configuration sets the initial pin counts, so an empty list ends construction with
    // an exception.
    if (mIOConfigs.empty()) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    setNumInputs(CountOrZero(mIOConfigs.front().inputs));
    setNumOutputs(CountOrZero(mIOConfigs.front().outputs));
    // The mono flag is set when any configuration is 2 in and 2 out; for example {1,1} and {2,2}
    // set it, {1,2} alone does not.
    const bool stereo = std::any_of(mIOConfigs.begin(), mIOConfigs.end(),
                                    [](const IOConfig& c) { return c.inputs == 2 && c.outputs == 2; });
    setFlag(Vst2::effFlagsCanMono, stereo);
    // One flag per pin, sized from the counts just set; each flag is atomic, so IsInputConnected
    // and UpdatePinConnections need no lock between them.
    mInputConnected = std::vector<std::atomic<bool>>(static_cast<std::size_t>(mEffect.numInputs));
    mOutputConnected = std::vector<std::atomic<bool>>(static_cast<std::size_t>(mEffect.numOutputs));
}

VSTPlugin::~VSTPlugin() {
    // The editor first: closing it still reaches the core.
    setEditor(nullptr);
    // Deleting the editor runs its destructor while the core, the audio path and the mutex still
    // exist.
    mEditor.reset();
    // The audio path lets go of the core before the core is deleted.
    mAudioPath.Attach(nullptr);
    mCore.reset();
    // The mutex goes last, after everything that could lock it.
    mMutex.reset();
}

EditorCoreInterface* VSTPlugin::GetEditorCore() const {
    return WithCore<EditorCoreInterface*>(nullptr, [](HostCoreInterface& core) { return core.GetEditorCore(); });
}

void VSTPlugin::SetCore(HostCoreInterface* core) {
    // The effect takes the core over through mCore, and the audio path is attached to the same
    // core.
    mCore.reset(core);
    mAudioPath.Attach(core);
    // The unique ID is set only when the meta class is a VST meta class.
    setNumPrograms(CountOrZero(mMetaClass->GetNumPrograms()));
    if (auto* vst = dynamic_cast<VSTPluginMetaClassInterface*>(mMetaClass.Get())) {
        setUniqueID(vst->GetUniqueID());
    }
    // A core without an editor size builds no editor frames: the host is told there is no
    // editor rather than being shown an empty window.
    EditorSize size;
    mCore->GetEditorSize(size);
    // Narrowed to int16_t because the editor and the host rectangle hold 16-bit sizes.
    const int16_t width = static_cast<int16_t>(size.width);
    const int16_t height = static_cast<int16_t>(size.height);
    if (width > 0 && height > 0) {
        mEditor = std::make_unique<VSTEditor>(this, width, height);
    }
    // Also called when no editor was built, so the base then holds null and the flag tells the
    // host there is none.
    setEditor(mEditor.get());
    setFlag(Vst2::effFlagsHasEditor, mEditor != nullptr);
    // Every pin starts as connected; the host is asked only at resume.
    UpdatePinConnections(false);
    // The effect starts suspended, with mProcessing false and the core told to suspend.
    suspend();
}

// tryOnly is passed through to the platform mutex; a missing mutex counts as not taken, so callers
// skip their locked work.
bool VSTPlugin::LockPlugin(bool tryOnly) { return mMutex != nullptr && mMutex->Lock(tryOnly); }

void VSTPlugin::UnlockPlugin() {
    if (mMutex != nullptr) {
        mMutex->Unlock();
    }
}

void VSTPlugin::ApplyPendingLoads() {
    WithCore([&](HostCoreInterface& core) {
        // TakeAll empties the queue under its own mutex, so loads a host thread adds during this
        // loop stay queued for a later call.
        for (const HostStateLoad& load : mPendingLoads.TakeAll()) {
            try {
                if (load.kind == HostStateLoad::Kind::kProgram) {
                    core.SetCurrentProgram(load.program);
                } else {
                    core.SetChunk(load.bytes.data(), static_cast<int32_t>(load.bytes.size()), load.isPreset);
                }
            } catch (...) {
                // The next load still runs.
                mFailures.Note(load.kind == HostStateLoad::Kind::kProgram ? "setProgram" : "setChunk");
            }
        }
        // The read-back program is refreshed only when nothing new arrived meanwhile; a later load
        // refreshes it when it is applied.
        if (mPendingLoads.IsEmpty()) {
            mProgramReadBack.store(core.GetCurrentProgram(), std::memory_order_release);
        }
    });
}

bool VSTPlugin::EditorHoldsState() const {
    // True only while the open editor is in a press a frame follows; loads then wait for the
    // release or the close.
    return mEditor != nullptr && mEditor->IsOpenForHost() && mEditor->HoldsMouseLock();
}

void VSTPlugin::ApplyPendingLoadsFromHost() {
    // During a drag the editor keeps the state until the release (or its close).
    if (EditorHoldsState()) {
        return;
    }
    // A try first, because a busy mutex with the editor open means the editor holds it for one
    // operation only.
    if (!LockPlugin(true)) {
        // The open editor is idling or painting: its next idle or its close applies them. The
        // close marks the editor closed before it applies what is pending, so nothing is left.
        if (mEditor != nullptr && mEditor->IsOpenForHost()) {
            return;
        }
        // Another host thread holds the mutex briefly.
        if (!LockPlugin(false)) {
            return;
        }
    }
    // The mutex is held here, either from the try or from the waiting lock, and is given back
    // right after.
    ApplyPendingLoads();
    UnlockPlugin();
}

bool VSTPlugin::IsEditorOpen() { return mEditor != nullptr && mEditor->IsOpenForHost(); }

void VSTPlugin::UpdatePinConnections(bool askHost) {
    // With askHost false, or for the host matched in the constructor, every pin counts as
    // connected; otherwise each flag takes the host's answer, so an unconnected input 1 stores
    // false in mInputConnected[1].
    const bool ask = askHost && !mHostIsDigitalPerformer;
    for (std::size_t i = 0; i < mInputConnected.size(); ++i) {
        mInputConnected[i].store(ask ? isInputConnected(static_cast<int32_t>(i)) : true, std::memory_order_relaxed);
    }
    for (std::size_t i = 0; i < mOutputConnected.size(); ++i) {
        mOutputConnected[i].store(ask ? isOutputConnected(static_cast<int32_t>(i)) : true, std::memory_order_relaxed);
    }
}

float VSTPlugin::NormalizedToNative(const ParameterDescriptor& descriptor, float value) {
    // Unpacks the descriptor's kind and range for the pure conversion functions.
    return VstAdapter::NormalizedToNative(descriptor.mKind, descriptor.mMinimum, descriptor.mMaximum, value);
}

float VSTPlugin::NativeToNormalized(const ParameterDescriptor& descriptor, float value) {
    return VstAdapter::NativeToNormalized(descriptor.mKind, descriptor.mMinimum, descriptor.mMaximum, value);
}

// Null for an index the meta class does not know; the parameter entries that use it return early
// then.
const ParameterDescriptor* VSTPlugin::Descriptor(int32_t index) { return mMetaClass->GetParameter(index); }

void VSTPlugin::ReportError(const char* caption, const char* message) {
    ErrorDisplay(GetEditorCore(), caption, message, 0, 2);
}

// Host entries ---------------------------------------------------------------------------

intptr_t VSTPlugin::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // HostEntryScope covers the whole call, and audio-thread failures noted earlier are told here,
    // outside the audio thread.
    HostEntryScope scope;
    mFailures.TellAudioFailure();
    try {
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        // An exception from any opcode becomes an answer of 0 and a note instead of reaching the
        // host.
        mFailures.Note("dispatcher");
        return 0;
    }
}

void VSTPlugin::setParameter(int32_t index, float value) {
    HostEntryScope scope;
    const ParameterDescriptor* descriptor = Descriptor(index);
    if (descriptor == nullptr) {
        return;
    }
    try {
        WithCore(
            [&](HostCoreInterface& core) { core.SetParameter(*descriptor, NormalizedToNative(*descriptor, value)); });
    } catch (...) {
        mFailures.NoteFromAudio("setParameter");  // may come on the audio thread
    }
}

float VSTPlugin::getParameter(int32_t index) {
    HostEntryScope scope;
    const ParameterDescriptor* descriptor = Descriptor(index);
    if (descriptor == nullptr) {
        return 0.0f;
    }
    try {
        return WithCore(0.0f, [&](HostCoreInterface& core) {
            // The core's native value goes back to the host as 0..1.
            return NativeToNormalized(*descriptor, core.GetParameter(*descriptor));
        });
    } catch (...) {
        mFailures.NoteFromAudio("getParameter");  // may come on the audio thread
        return 0.0f;
    }
}

void VSTPlugin::process(float** inputs, float** outputs, int32_t frames) {
    HostEntryScope scope;
    // process adds to the outputs (accumulate true) and processReplacing overwrites them; both
    // share ProcessBlock.
    ProcessBlock(inputs, outputs, frames, true);
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, int32_t frames) {
    HostEntryScope scope;
    ProcessBlock(inputs, outputs, frames, false);
}

void VSTPlugin::ProcessBlock(float** inputs, float** outputs, int32_t frames, bool accumulate) {
    try {
        // The buffer counts are the effect's current pin counts.
        mAudioPath.Process({inputs, outputs, mEffect.numInputs, mEffect.numOutputs, frames}, accumulate,
                           ProcessMode::kMeasure);
    } catch (...) {
        // Nothing may reach the host's audio thread, which does no I/O: told later.
        mFailures.NoteFromAudio(accumulate ? "process" : "processReplacing");
    }
}

void VSTPlugin::open() {
    WithCore([&](HostCoreInterface& core) {
        // Loads the edition's default settings: exclusive with an editor at work.
        if (!LockPlugin(false)) {
            return;
        }
        try {
            // The unlock runs on both paths, and the exception still goes on to the dispatcher,
            // which notes it.
            core.Open();
        } catch (...) {
            UnlockPlugin();
            throw;
        }
        UnlockPlugin();
    });
}

void VSTPlugin::close() {
    // The editor closes before the core, so its frames are gone while the core still lives.
    if (mEditor != nullptr) {
        mEditor->close();
    }
    WithCore([](HostCoreInterface& core) { core.Close(); });
}

void VSTPlugin::setProgram(int32_t program) {
    // A program the plug-in does not have is not taken, not even as the read-back index.
    if (program < 0 || program >= mNumPrograms) {
        return;
    }
    // The read-back index changes at once, before the core has the program, so it shows the new
    // program even while the load waits in the queue.
    mCurProgram = program;
    mProgramReadBack.store(program, std::memory_order_release);
    WithCore([&](HostCoreInterface&) {
        // Queued first and applied at once when possible, so a program change never overtakes a
        // chunk still waiting.
        mPendingLoads.AddProgram(program);
        ApplyPendingLoadsFromHost();
    });
}

void VSTPlugin::setProgramName(const char* name) {
    WithCore([&](HostCoreInterface& core) {
        // The names belong to the state that chunk loads replace.
        HostCallLock lock(*this);
        // Without the lock the name stays as it was.
        if (lock.IsHeld()) {
            core.SetCurrentProgramName(name);
        }
    });
}

void VSTPlugin::getProgramName(char* name) {
    std::string copy;
    WithCore([&](HostCoreInterface& core) {
        HostCallLock lock(*this);
        // The name is copied while locked and written to the host buffer after the lock is given
        // back; no lock or no name gives an empty text.
        const std::string* text = lock.IsHeld() ? core.GetCurrentProgramName() : nullptr;
        if (text != nullptr) {
            copy = *text;
        }
    });
    Vst2::CopyHostText(name, copy, Vst2::kProgramNameBytes);
}

void VSTPlugin::getParameterLabel(int32_t index, char* label) {
    const bool known = Descriptor(index) != nullptr;
    Vst2::CopyHostText(label, known ? mMetaClass->GetParameterUnit(index) : std::string(), Vst2::kParamTextBytes);
}

void VSTPlugin::getParameterDisplay(int32_t index, char* text) {
    const ParameterDescriptor* descriptor = Descriptor(index);
    if (descriptor == nullptr) {
        return;
    }
    WithCore([&](HostCoreInterface& core) {
        const std::string value = mMetaClass->FormatParameterValue(index, core.GetParameter(*descriptor), -1);
        // A value name may carry NUL padding; the host sees the text up to the first NUL.
        Vst2::CopyHostText(text, value.c_str(), Vst2::kParamTextBytes);
    });
}

void VSTPlugin::getParameterName(int32_t index, char* text) {
    // Names depend on the core's current I/O configuration; without one an empty name is written.
    const IOConfig* config =
        WithCore<const IOConfig*>(nullptr, [](HostCoreInterface& core) { return core.GetIOConfiguration(); });
    Vst2::CopyHostText(text, config != nullptr ? mMetaClass->GetParameterDisplayName(*config, index) : std::string(),
                       Vst2::kParamTextBytes);
}

int32_t VSTPlugin::getChunk(void** data, bool isPreset) {
    *data = nullptr;
    int32_t size = 0;
    WithCore([&](HostCoreInterface& core) {
        // The state is read while nothing changes it; what the host set before is in it.
        if (!LockPlugin(false)) {
            return;
        }
        RunReportingFailure(
            {kNoMemoryToSave, "", kUnableToSave, kUnknownErrorNoStop}, ErrorReporter(),
            [&] {
                ApplyPendingLoads();
                size = core.GetChunk(data, isPreset);
            },
            [&] { *data = nullptr; });
        // The mutex is given back after RunReportingFailure returns, whether the save succeeded or
        // not.
        UnlockPlugin();
    });
    // A failed save clears *data, so the host gets size 0; a chunk of 512 bytes that was written
    // answers 512.
    return *data != nullptr ? size : 0;
}

int32_t VSTPlugin::setChunk(void* data, int32_t size, bool isPreset) {
    return WithCore(0, [&](HostCoreInterface& core) {
        // Applying at once needs all three: an empty queue (a chunk must not overtake queued
        // loads), no drag in the editor, and the mutex without waiting.
        if (mPendingLoads.IsEmpty() && !EditorHoldsState() && LockPlugin(true)) {
            // Nothing in the way: the host learns whether the chunk was taken.
            bool taken = false;
            try {
                taken = core.SetChunk(data, size, isPreset);
            } catch (...) {
                mFailures.Note("setChunk");
            }
            // If another host thread queued a load meanwhile, its apply refreshes the read-back
            // instead.
            if (mPendingLoads.IsEmpty()) {
                mProgramReadBack.store(core.GetCurrentProgram(), std::memory_order_release);
            }
            UnlockPlugin();
            return taken ? 1 : 0;
        }
        // The editor is at work: the chunk waits for it (the core reports a bad one then).
        mPendingLoads.AddChunk(data, size, isPreset);
        ApplyPendingLoadsFromHost();
        // A queued chunk is answered 1 before the core has seen it, so the host cannot learn of a
        // rejection.
        return 1;
    });
}

void VSTPlugin::setSampleRate(float rate) {
    if (!HostAudioPath::IsUsableSampleRate(rate)) {
        return;  // not a number, infinite, zero or negative: the core keeps its rate
    }
    // The core announces the rate: not while the editor works (its frames hear of it on
    // their own thread).
    HostCallLock lock(*this);
    // The first usable rate is always passed on, since mSampleRateTold starts false; later calls
    // with the same rate stop here.
    if (mSampleRateTold && rate == mSampleRate) {
        return;
    }
    mSampleRateTold = true;
    mSampleRate = rate;
    // mSampleRate is set before the audio path hears it, so the rate counts as told even when
    // SetSampleRate fails.
    RunReportingFailure({kNoMemory, nullptr, kUnknownErrorHas, nullptr}, ErrorReporter(),
                        [&] { mAudioPath.SetSampleRate(mSampleRate); });
}

void VSTPlugin::setBlockSize(int32_t frames) {
    // The host's size is normalized first, so two requests that normalize to the same size count
    // as a repeat.
    const int32_t size = HostAudioPath::NormalizeBlockSize(frames);
    HostCallLock lock(*this);
    if (mBlockSizeTold && size == mBlockSize) {
        return;
    }
    mBlockSizeTold = true;
    mBlockSize = size;
    RunReportingFailure({kNoMemory, nullptr, kUnknownErrorHas, nullptr}, ErrorReporter(),
                        [&] { mAudioPath.SetBlockSize(mBlockSize); });
}

void VSTPlugin::suspend() {
    WithCore([&](HostCoreInterface& core) {
        HostCallLock lock(*this);  // the services' reset reaches the editor's meters
        RunReportingFailure({kNoMemory, "", kUnknownError, ""}, ErrorReporter(), [&] {
            core.Suspend();
            // mProcessing turns false only when Suspend returns without an exception.
            mProcessing.store(false, std::memory_order_release);
        });
    });
}

void VSTPlugin::resume() {
    WithCore([&](HostCoreInterface& core) {
        HostCallLock lock(*this);
        RunReportingFailure({kNoMemory, "", kUnknownError, ""}, ErrorReporter(), [&] {
            // The pins are asked of the host at each resume, before the core resumes, so the core
            // starts with the current connections.
            UpdatePinConnections(true);
            core.Resume();
            mProcessing.store(true, std::memory_order_release);
        });
    });
}

bool VSTPlugin::canParameterBeAutomated(int32_t index) {
    const ParameterDescriptor* descriptor = Descriptor(index);
    // A parameter is automatable only when its descriptor has a non-zero host flag.
    return descriptor != nullptr && descriptor->mHostFlag != 0;
}

bool VSTPlugin::getProgramNameIndexed(int32_t category, int32_t index, char* text) {
    // An index outside the program count answers false without touching the core.
    if (index < 0 || index >= mNumPrograms) {
        return false;
    }
    try {
        std::string copy;
        const bool named = WithCore(false, [&](HostCoreInterface& core) {
            HostCallLock lock(*this);
            // Without the lock, or without a name, the host buffer is left as it was and the
            // answer is false.
            const std::string* name = lock.IsHeld() ? core.GetProgramName(index) : nullptr;
            if (name != nullptr) {
                copy = *name;
            }
            return name != nullptr;
        });
        if (named) {
            Vst2::CopyHostText(text, copy, Vst2::kProgramNameBytes);
        }
        return named;
    } catch (...) {
        mFailures.Note("getProgramNameIndexed");
        return false;
    }
}

int32_t VSTPlugin::getPlugCategory() {
    auto* vst = dynamic_cast<VSTPluginMetaClassInterface*>(mMetaClass.Get());
    return vst != nullptr ? vst->GetPlugCategory() : 0;
}

bool VSTPlugin::getEffectName(char* name) {
    // The product name serves as both effect name and product string, each cut to its own buffer
    // size.
    Vst2::CopyHostText(name, mMetaClass->GetProductName(), Vst2::kEffectNameBytes);
    return true;
}

bool VSTPlugin::getVendorString(char* text) {
    Vst2::CopyHostText(text, kVendorString, Vst2::kVendorStringBytes);
    return true;
}

bool VSTPlugin::getProductString(char* text) {
    Vst2::CopyHostText(text, mMetaClass->GetProductName(), Vst2::kProductStringBytes);
    return true;
}

int32_t VSTPlugin::canDo(const char* text) {
    int32_t inputs = 0;
    int32_t outputs = 0;
    // A text that is not a channel capability answers 0; a capability answers 1 on an exact
    // configuration match and -1 otherwise, so "2in2out" with {1,1} and {2,2} gives 1 and
    // "1in2out" gives -1.
    if (!ParseChannelCapability(text, &inputs, &outputs)) {
        return 0;
    }
    const IOConfig wanted{inputs, outputs};
    return std::find(mIOConfigs.begin(), mIOConfigs.end(), wanted) != mIOConfigs.end() ? 1 : -1;
}

// PluginPlatform ---------------------------------------------------------------------------

void VSTPlugin::SetLatency(int32_t frames) {
    // The latency is kept for readers on other threads and given to the base as the initial delay;
    // SetLatencyAndNotify adds ioChanged so the host reads it again.
    mLatency.store(frames, std::memory_order_relaxed);
    setInitialDelay(frames);
}

void VSTPlugin::SetLatencyAndNotify(int32_t frames) {
    SetLatency(frames);
    ioChanged();
}

bool VSTPlugin::IsInputConnected(int32_t pin) {
    // A pin outside the counted range reads as not connected.
    return pin >= 0 && static_cast<std::size_t>(pin) < mInputConnected.size() &&
           mInputConnected[static_cast<std::size_t>(pin)].load(std::memory_order_relaxed);
}

bool VSTPlugin::IsOutputConnected(int32_t pin) {
    return pin >= 0 && static_cast<std::size_t>(pin) < mOutputConnected.size() &&
           mOutputConnected[static_cast<std::size_t>(pin)].load(std::memory_order_relaxed);
}

bool VSTPlugin::ReadDefaultSettings(const char* editionName, std::string& text) {
    return ReadDefaultSettingsFile(editionName, text);
}

bool VSTPlugin::WriteDefaultSettings(const char* editionName, const std::string& text) {
    return WriteDefaultSettingsFile(editionName, text);
}

void VSTPlugin::AutomateParameter(int32_t parameterIndex, float value) {
    const ParameterDescriptor* descriptor = Descriptor(parameterIndex);
    // Nothing is sent for an unknown parameter or when there is no host.
    if (descriptor == nullptr || !hasHost()) {
        return;
    }
    // The host is told the value the core holds now, whatever value was passed.
    WithCore([&](HostCoreInterface& core) {
        callHost(Vst2::audioMasterAutomate, parameterIndex, 0, nullptr,
                 NativeToNormalized(*descriptor, core.GetParameter(*descriptor)));
    });
}

bool VstPlatformCapability(int32_t id) {
    // Ids 2 and 3 are answered here and every other id goes to the default query.
    if (id == 2) {
        return true;
    }
    if (id == 3) {
        return false;
    }
    return DefaultPlatformCapability(id);
}

// Hands the framework the VST answer as a function pointer.
PlatformCapabilityFunction GetPlatformCapabilityQuery() { return &VstPlatformCapability; }

}  // namespace VstAdapter
