#pragma once
// The plug-in library's process object: one per plug-in instance. The plug-in
// derives from it and overrides its hooks; the host drives it through the
// Host... operations, which check what the host passes, run the hook inside an
// RtasEntryScope and never let an exception reach the host (a CDAEError
// becomes its code, anything else RtasErr::kUnexpected).
//
// Threads: HostRender runs on the host's audio thread and calls only
// ProcessAudio; every other Host... operation runs on the host's main thread.
// The process owns its controls, meters and chunk registrations.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProcessGate.h"
#include "platform/rtas/ChunkHeader.h"
#include "platform/rtas/HostMeter.h"
#include "platform/rtas/PluginControl.h"

class CEffectType;
class CPlugInView;
struct HostPort;

// One audio connection: a host buffer of 32-bit floats and a frame count.
struct AudioConnection {
    float* buffer = nullptr;
    int32_t frames = 0;
};

// The library's own chunk: the values of every control.
constexpr int32_t kControlsChunkId = ('e' << 24) | ('l' << 16) | ('c' << 8) | 'k';
constexpr const char* kControlsChunkName = "Complete Controls State";
constexpr int32_t kChunkRegistrationValue = -152;

class CEffectProcess {
public:
    static constexpr int32_t kMaxConnections = 9;

    CEffectProcess();
    virtual ~CEffectProcess();
    CEffectProcess(const CEffectProcess&) = delete;
    CEffectProcess& operator=(const CEffectProcess&) = delete;

    // --- hooks the plug-in overrides (library defaults) ----------------------
    virtual void InitializeEffect() {}
    // Audio thread. copyInputFirst: outputs start as a copy of their inputs.
    virtual void ProcessAudio(bool copyInputFirst) {}
    virtual int32_t StoreSampleRate(double rate) { return 0; }
    virtual int32_t HandleRequest(int32_t request);
    virtual int32_t ClearClipIndicators();
    // values and clips hold GetNumMeters() entries.
    virtual int32_t GetMeterValues(int32_t* values, uint8_t* clips) { return 0; }
    virtual int32_t GetChunkSize(int32_t chunkId, int32_t* size);
    virtual int32_t GetChunk(int32_t chunkId, ChunkRecordHeader* record);
    virtual int32_t SetChunk(int32_t chunkId, const ChunkRecordHeader* record);
    virtual int32_t GetLatencySamples(int32_t* samples);
    virtual int32_t UpdateControlValueInAlgorithm(int32_t controlNumber) { return 0; }
    virtual int32_t EnableSideChain();
    virtual int32_t DisableSideChain();
    // Editor hooks (main thread). CreateView: a new view that the process keeps
    // track of and the host deletes (HostDeleteView); none by default.
    virtual CPlugInView* CreateView() { return nullptr; }
    virtual int32_t SetViewPort(const HostPort* port) { return 0; }
    virtual int32_t Idle() { return 0; }
    virtual int32_t SetControlHighlightInfo(int32_t controlNumber, int16_t on, int16_t colour) { return 0; }
    virtual int32_t SetControlHighlightEntry(int32_t controlNumber, int16_t on, int16_t colour, int16_t, int16_t) {
        return 0;
    }
    virtual int32_t GetControlHighlightEntry(int32_t controlNumber, int16_t* on, int16_t* colour);

    // --- services for the plug-in --------------------------------------------
    // 0 until the process is attached to its type.
    int32_t GetProcessKind() const { return mProcessKind; }
    double GetLibrarySampleRate() const { return mSampleRate; }
    int32_t GetLibraryNumInputs() const { return mNumInputs; }
    int32_t GetLibraryNumOutputs() const { return mNumOutputs; }
    // Null for a connection number outside 0..8 or one the host did not connect.
    AudioConnection* GetInputConnection(int32_t number);
    AudioConnection* GetOutputConnection(int32_t number);
    // The frame count of the render: input connection 0's, connected or not.
    int32_t GetRenderFrameCount() const { return mInputs[0].frames; }
    bool IsSideChainInputInUse() const { return mSideChainInUse; }
    int32_t GetSideChainInputNumber() const { return mSideChainInputNumber; }  // from 1
    bool GetSideChainByte() const { return mSideChainByte; }
    void SetSideChainByte(bool on) { mSideChainByte = on; }

    // Controls are numbered from 1 in the order they are added. Takes ownership.
    int32_t AddControl(CPluginControl* control);
    // Null for a number outside 1..GetNumControls().
    CPluginControl* GetControl(int32_t number) const;
    int32_t GetNumControls() const { return static_cast<int32_t>(mControls.size()); }
    void SetMasterBypassControl(int32_t number) { mMasterBypassControl = number; }
    int32_t GetMasterBypassControl() const { return mMasterBypassControl; }
    // The plug-in changed a control: stores the value and tells the host.
    void SetControlValue(int32_t number, int32_t controlValue);
    void TouchControl(int32_t number);
    void ReleaseControl(int32_t number);

    void RegisterChunk(int32_t chunkId, const char* name, int32_t value);
    bool IsChunkRegistered(int32_t chunkId) const;
    int32_t GetNumChunks() const { return static_cast<int32_t>(mChunks.size()); }
    // The ID of the registered chunk at index (0 for an index outside them).
    int32_t GetChunkIdAt(int32_t index) const;
    void AddMeter(const HostMeterDescription& meter) { mMeters.push_back(meter); }
    int32_t GetNumMeters() const { return static_cast<int32_t>(mMeters.size()); }
    const std::vector<HostMeterDescription>& GetMeters() const { return mMeters; }
    void SetClipFlag(bool on) { mClipFlag = on; }
    bool GetClipFlag() const { return mClipFlag; }

    // --- the host's side -------------------------------------------------------
    // What the host hears from the plug-in: automation of a control (number,
    // control value), and the start (true) and end (false) of a user gesture.
    struct HostListener {
        std::function<void(int32_t, int32_t)> automate;
        std::function<void(int32_t, bool)> touch;
    };
    void SetHostListener(HostListener listener) { mListener = std::move(listener); }

    // Called by the group when it creates the process for a type.
    void AttachToType(const CEffectType& type);
    // Removes the controls and meters, sets the rate and runs InitializeEffect.
    // A render that comes meanwhile on the audio thread passes its inputs
    // through without reaching the plug-in; the initialisation waits for a
    // render already inside the plug-in to end.
    int16_t HostInitialize(double sampleRate);
    // A rate that is not a positive finite number is refused (kBadIndex).
    int16_t HostSetSampleRate(double sampleRate);
    // The host or its automation changed control number; the value is clamped.
    int16_t HostSetControlValue(int32_t number, int32_t controlValue);
    // Renders frames (negative refused) from up to kMaxConnections inputs to as
    // many outputs; missing buffers count as unconnected. framesWritten gets the
    // frame count of output connection 0 after the call.
    int16_t HostRender(const float* const* inputs, int32_t numInputs, float* const* outputs, int32_t numOutputs,
                       int32_t frames, bool copyInputFirst, int32_t* framesWritten);
    // A whole chunk record (header and data) for a registered chunk.
    int16_t HostGetChunk(int32_t chunkId, std::vector<uint8_t>& record);
    // bytes must hold a whole record whose size field equals byteCount.
    int16_t HostSetChunk(int32_t chunkId, const void* bytes, int32_t byteCount);
    int16_t HostGetLatency(int32_t* samples);
    // values and clips must hold count >= GetNumMeters() entries.
    int16_t HostGetMeterValues(int32_t* values, uint8_t* clips, int32_t count);
    int16_t HostClearClipIndicators();
    // inputNumber counts from 1 and must name an input connection when inUse.
    int16_t HostSetSideChain(bool inUse, int32_t inputNumber);
    int16_t HostRequest(int32_t request);
    // The editor: a view (null when the plug-in has none), its port, idle time,
    // the host's control highlights, and the view's end.
    CPlugInView* HostCreateView();
    int16_t HostSetViewPort(const HostPort* port);
    int16_t HostIdle();
    int16_t HostSetControlHighlight(int32_t controlNumber, int16_t on, int16_t colour);
    void HostDeleteView(CPlugInView* view);

protected:
    // Runs call and turns what escapes into a code.
    template <typename Call>
    static int16_t Guard(Call&& call);

private:
    struct ChunkRegistration {
        int32_t id;
        std::string name;
        int32_t value;
    };
    const ChunkRegistration* FindChunk(int32_t chunkId) const;

    int32_t mProcessKind;
    int32_t mTypePlugInId;
    double mSampleRate;
    int32_t mNumInputs;
    int32_t mNumOutputs;
    std::array<AudioConnection, kMaxConnections> mInputs;
    std::array<AudioConnection, kMaxConnections> mOutputs;
    bool mSideChainInUse;
    int32_t mSideChainInputNumber;
    bool mSideChainByte;
    std::vector<std::unique_ptr<CPluginControl>> mControls;
    int32_t mMasterBypassControl;
    std::vector<ChunkRegistration> mChunks;
    std::vector<HostMeterDescription> mMeters;
    bool mClipFlag;
    HostListener mListener;
    Platform::ProcessGate mRenderGate;  // closed while the plug-in is (re)initialised
};

// The offline-capable process: adds the render start/stop and position hooks.
class CEffectProcessAS : public virtual CEffectProcess {
public:
    virtual int32_t SetRendering(uint8_t on) { return 0; }
    // input counts from 1; out receives the position the plug-in's output maps to.
    virtual int32_t MapRenderPosition(int16_t input, int64_t position, int64_t* out) { return 0; }

    int16_t HostSetRendering(uint8_t on);
    int16_t HostMapRenderPosition(int16_t input, int64_t position, int64_t* out);
};
