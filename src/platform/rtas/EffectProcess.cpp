/*
 * Implements the per-instance process object. Each Host... entry point checks its arguments and
 * runs the plug-in's virtual hook through Guard, which holds an RtasEntryScope for the call and
 * turns a CDAEError into its code and any other exception into kUnexpected. HostInitialize and
 * HostRender share mRenderGate: while initialisation holds it closed, a render copies inputs to
 * outputs instead of calling ProcessAudio. The controls chunk is a control count followed by (ID,
 * value) pairs, written by GetChunkSize and GetChunk and read by SetChunk; HostGetChunk and
 * HostSetChunk stage records in int32 words so that the header is aligned.
 */
#include "platform/rtas/EffectProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectType.h"
#include "platform/rtas/EntryScope.h"
#include "platform/rtas/PlugInView.h"

template <typename Call>
int16_t CEffectProcess::Guard(Call&& call) {
    RtasEntryScope scope;
    try {
        // The hook's 32-bit result is narrowed to the host's 16-bit code.
        return static_cast<int16_t>(call());
    } catch (const CDAEError& error) {
        return error.GetCode();
    } catch (...) {
        return RtasErr::kUnexpected;
    }
}

CEffectProcess::CEffectProcess()
    : mProcessKind(0),
      mTypePlugInId(0),
      mSampleRate(44100.0),
      mNumInputs(0),
      mNumOutputs(0),
      mInputs(),
      mOutputs(),
      mSideChainInUse(false),
      mSideChainInputNumber(0),
      mSideChainByte(false),
      mControls(),
      mMasterBypassControl(0),
      mChunks(),
      mMeters(),
      mClipFlag(false),
      mListener() {
    // Registering here gives every process the controls chunk before any plug-in registration;
    // RegisterChunk ignores a later duplicate ID.
    RegisterChunk(kControlsChunkId, kControlsChunkName, kChunkRegistrationValue);
}

CEffectProcess::~CEffectProcess() = default;

int32_t CEffectProcess::HandleRequest(int32_t) { return RtasErr::kRequestNotHandled; }

int32_t CEffectProcess::ClearClipIndicators() {
    mClipFlag = false;
    return 0;
}

// The controls chunk's data: the control count, then (ID, value) per control.
int32_t CEffectProcess::GetChunkSize(int32_t chunkId, int32_t* size) {
    // Any other chunk ID throws kBadIndex, so a plug-in that registers its own chunk answers for
    // it in an override. With 3 controls the size is 56 + 4 + 24 = 84 bytes.
    if (chunkId != kControlsChunkId) {
        throw CDAEError(RtasErr::kBadIndex);
    }
    *size = kChunkHeaderSize + 4 + 8 * GetNumControls();
    return 0;
}

int32_t CEffectProcess::GetChunk(int32_t chunkId, ChunkRecordHeader* record) {
    int32_t size = 0;
    GetChunkSize(chunkId, &size);
    // HostGetChunk sets record->size to GetChunkSize's answer, so a smaller value means the block
    // has no room for the data.
    if (record->size < size) {
        throw CDAEError(RtasErr::kBadChunk);
    }
    std::vector<int32_t> words;
    words.push_back(GetNumControls());
    for (const auto& control : mControls) {
        words.push_back(control->GetID());
        words.push_back(control->GetValue());
    }
    // This copies 4 + 8 × count bytes, which is exactly the data part that GetChunkSize counts.
    std::memcpy(ChunkData(record), words.data(), words.size() * sizeof(int32_t));
    record->size = size;
    return 0;
}

int32_t CEffectProcess::SetChunk(int32_t chunkId, const ChunkRecordHeader* record) {
    if (chunkId != kControlsChunkId) {
        throw CDAEError(RtasErr::kBadIndex);
    }
    // HostSetChunk has already checked that the size field equals the number of bytes passed.
    const int32_t dataSize = record->size - kChunkHeaderSize;
    if (dataSize < 4) {
        throw CDAEError(RtasErr::kBadChunk);
    }
    int32_t count = 0;
    std::memcpy(&count, ChunkData(record), 4);
    // The pairs must fit in the data after the count: a dataSize of 28 allows (28 - 4) / 8 = 3
    // pairs. Dividing rather than multiplying count by 8 keeps a huge count from overflowing.
    if (count < 0 || count > (dataSize - 4) / 8) {
        throw CDAEError(RtasErr::kBadChunk);
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t pair[2] = {0, 0};
        std::memcpy(pair, ChunkData(record) + 4 + 8 * i, 8);
        // Each pair is matched by ID against every control: an ID that no control has is skipped,
        // a repeated ID in the chunk is applied again so its last value stays, and every control
        // sharing the ID gets the value.
        for (int32_t number = 1; number <= GetNumControls(); ++number) {
            if (GetControl(number)->GetID() == pair[0]) {
                GetControl(number)->SetValue(pair[1]);
                UpdateControlValueInAlgorithm(number);
            }
        }
    }
    return 0;
}

int32_t CEffectProcess::GetLatencySamples(int32_t* samples) {
    *samples = 0;
    return 0;
}

int32_t CEffectProcess::EnableSideChain() {
    mSideChainByte = true;
    return 0;
}

int32_t CEffectProcess::DisableSideChain() {
    mSideChainByte = false;
    return 0;
}

AudioConnection* CEffectProcess::GetInputConnection(int32_t number) {
    // The number is bounds-checked before indexing; outside a render every buffer is null because
    // HostRender clears them afterwards.
    if (number < 0 || number >= kMaxConnections || mInputs[static_cast<size_t>(number)].buffer == nullptr) {
        return nullptr;
    }
    return &mInputs[static_cast<size_t>(number)];
}

AudioConnection* CEffectProcess::GetOutputConnection(int32_t number) {
    if (number < 0 || number >= kMaxConnections || mOutputs[static_cast<size_t>(number)].buffer == nullptr) {
        return nullptr;
    }
    return &mOutputs[static_cast<size_t>(number)];
}

int32_t CEffectProcess::AddControl(CPluginControl* control) {
    if (control == nullptr) {
        throw CDAEError(RtasErr::kUnexpected);
    }
    mControls.emplace_back(control);
    // The count after adding is the new control's number, so the first control is 1.
    return GetNumControls();
}

CPluginControl* CEffectProcess::GetControl(int32_t number) const {
    if (number < 1 || number > GetNumControls()) {
        return nullptr;
    }
    // Converts the 1-based control number to a vector index.
    return mControls[static_cast<size_t>(number - 1)].get();
}

void CEffectProcess::SetControlValue(int32_t number, int32_t controlValue) {
    CPluginControl* control = GetControl(number);
    if (control == nullptr) {
        return;
    }
    control->SetValue(controlValue);
    if (mListener.automate) {
        // The host gets the value read back from the control, so whatever SetValue stored is what
        // gets automated.
        mListener.automate(number, control->GetValue());
    }
}

void CEffectProcess::TouchControl(int32_t number) {
    if (GetControl(number) != nullptr && mListener.touch) {
        mListener.touch(number, true);
    }
}

void CEffectProcess::ReleaseControl(int32_t number) {
    if (GetControl(number) != nullptr && mListener.touch) {
        mListener.touch(number, false);
    }
}

void CEffectProcess::RegisterChunk(int32_t chunkId, const char* name, int32_t value) {
    if (FindChunk(chunkId) == nullptr) {
        // A null name is stored as an empty string; an ID already registered keeps its first
        // registration.
        mChunks.push_back({chunkId, name != nullptr ? name : "", value});
    }
}

bool CEffectProcess::IsChunkRegistered(int32_t chunkId) const { return FindChunk(chunkId) != nullptr; }

int32_t CEffectProcess::GetChunkIdAt(int32_t index) const {
    return index >= 0 && index < GetNumChunks() ? mChunks[static_cast<size_t>(index)].id : 0;
}

const CEffectProcess::ChunkRegistration* CEffectProcess::FindChunk(int32_t chunkId) const {
    for (const auto& chunk : mChunks) {
        if (chunk.id == chunkId) {
            return &chunk;
        }
    }
    return nullptr;
}

void CEffectProcess::AttachToType(const CEffectType& type) {
    // Copies the type's kind, plug-in ID and channel counts.
    mProcessKind = type.GetProcessKind();
    mTypePlugInId = type.GetPlugInID();
    mNumInputs = type.GetNumInputs();
    mNumOutputs = type.GetNumOutputs();
}

int16_t CEffectProcess::HostInitialize(double sampleRate) {
    return Guard([&] {
        // NaN, infinities, zero and negatives are refused before anything changes.
        if (!std::isfinite(sampleRate) || sampleRate <= 0.0) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        // The closure holds the gate for the rest of the lambda, so clearing controls and meters
        // and running InitializeEffect happen while no render can reach the plug-in.
        const Platform::ProcessGate::Closure closure(mRenderGate);
        mSampleRate = sampleRate;
        mControls.clear();
        mMeters.clear();
        mMasterBypassControl = 0;
        InitializeEffect();
        return 0;
    });
}

int16_t CEffectProcess::HostSetSampleRate(double sampleRate) {
    return Guard([&] {
        if (!std::isfinite(sampleRate) || sampleRate <= 0.0) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        // The rate is stored before the hook runs, so the hook can read it back through
        // GetLibrarySampleRate.
        mSampleRate = sampleRate;
        return StoreSampleRate(sampleRate);
    });
}

int16_t CEffectProcess::HostSetControlValue(int32_t number, int32_t controlValue) {
    return Guard([&] {
        CPluginControl* control = GetControl(number);
        if (control == nullptr) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        // No listener call here, unlike SetControlValue, because the change came from the host.
        control->SetValue(controlValue);
        return UpdateControlValueInAlgorithm(number);
    });
}

int16_t CEffectProcess::HostRender(const float* const* inputs, int32_t numInputs, float* const* outputs,
                                   int32_t numOutputs, int32_t frames, bool copyInputFirst, int32_t* framesWritten) {
    // Zeroing this first makes every refusal below report 0 frames.
    if (framesWritten != nullptr) {
        *framesWritten = 0;
    }
    if (frames < 0 || numInputs < 0 || numOutputs < 0 || (numInputs > 0 && inputs == nullptr) ||
        (numOutputs > 0 && outputs == nullptr)) {
        // This check runs outside Guard, so the code is returned directly.
        return RtasErr::kBadIndex;
    }
    const Platform::ProcessGate::Pass pass(mRenderGate);
    if (!pass.IsOpen()) {
        // The plug-in is being initialised: the audio passes through it unchanged.
        const int32_t channels = std::min(numInputs, numOutputs);
        // Copies min(numInputs, numOutputs) channels: with 2 inputs and 1 output only channel 0 is
        // copied. memmove allows overlap, and a channel rendered in place is left alone.
        for (int32_t c = 0; c < channels; ++c) {
            if (outputs[c] != nullptr && inputs[c] != nullptr && outputs[c] != inputs[c]) {
                std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
            }
        }
        if (framesWritten != nullptr) {
            *framesWritten = frames;
        }
        return 0;
    }
    // All nine connections are reset: those beyond the host's counts become null, and output
    // frames start at 0 so that ProcessAudio must set them.
    for (int32_t c = 0; c < kMaxConnections; ++c) {
        const size_t i = static_cast<size_t>(c);
        // The host's input buffers are read only; the connection type is shared.
        mInputs[i].buffer = c < numInputs ? const_cast<float*>(inputs[c]) : nullptr;
        mInputs[i].frames = mInputs[i].buffer != nullptr ? frames : 0;
        mOutputs[i].buffer = c < numOutputs ? outputs[c] : nullptr;
        mOutputs[i].frames = 0;
    }
    // The first input connection carries the frame count even when unconnected.
    mInputs[0].frames = frames;
    // Only ProcessAudio runs inside Guard; the pass is held for the whole render.
    const int16_t result = Guard([&] {
        ProcessAudio(copyInputFirst);
        return 0;
    });
    if (framesWritten != nullptr) {
        *framesWritten = mOutputs[0].frames;
    }
    // Inputs are fully reset, so GetRenderFrameCount reads 0 between renders; outputs keep their
    // frame counts and lose only their buffers.
    for (auto& connection : mInputs) {
        connection = AudioConnection{};
    }
    for (auto& connection : mOutputs) {
        connection.buffer = nullptr;
    }
    return result;
}

int16_t CEffectProcess::HostGetChunk(int32_t chunkId, std::vector<uint8_t>& record) {
    return Guard([&] {
        // Only registered chunks can be read, whatever GetChunkSize would accept.
        const ChunkRegistration* chunk = FindChunk(chunkId);
        if (chunk == nullptr) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        // Starting at the header size gives an override that leaves size untouched a header-only
        // record.
        int32_t size = kChunkHeaderSize;
        const int32_t result = GetChunkSize(chunkId, &size);
        if (result != 0) {
            return result;
        }
        if (size < kChunkHeaderSize) {
            throw CDAEError(RtasErr::kBadChunk);
        }
        // Whole header-sized words so that the header is aligned.
        std::vector<int32_t> words((static_cast<size_t>(size) + 3) / 4, 0);
        auto* header = reinterpret_cast<ChunkRecordHeader*>(words.data());
        header->size = size;
        header->version = 1;
        header->typeId = mTypePlugInId;
        header->chunkId = chunkId;
        // Copying at most 31 bytes into the zero-filled name leaves its last byte NUL.
        std::strncpy(header->name, chunk->name.c_str(), sizeof header->name - 1);
        const int32_t readResult = GetChunk(chunkId, header);
        if (readResult != 0) {
            return readResult;
        }
        // GetChunk may shrink the size field but not push it past the buffer, and only
        // header->size bytes are returned.
        if (header->size < kChunkHeaderSize || header->size > size) {
            throw CDAEError(RtasErr::kBadChunk);
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
        record.assign(bytes, bytes + header->size);
        return 0;
    });
}

int16_t CEffectProcess::HostSetChunk(int32_t chunkId, const void* bytes, int32_t byteCount) {
    return Guard([&] {
        if (FindChunk(chunkId) == nullptr) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        // The minimum size is checked before copying, so the header read below lies inside the
        // buffer.
        if (bytes == nullptr || byteCount < kChunkHeaderSize) {
            throw CDAEError(RtasErr::kBadChunk);
        }
        std::vector<int32_t> words((static_cast<size_t>(byteCount) + 3) / 4, 0);
        std::memcpy(words.data(), bytes, static_cast<size_t>(byteCount));
        auto* header = reinterpret_cast<ChunkRecordHeader*>(words.data());
        // Matching the size field to byteCount is what lets SetChunk trust record->size.
        if (header->size != byteCount) {
            throw CDAEError(RtasErr::kBadChunk);
        }
        return SetChunk(chunkId, header);
    });
}

int16_t CEffectProcess::HostGetLatency(int32_t* samples) {
    return Guard([&] {
        if (samples == nullptr) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        *samples = 0;
        return GetLatencySamples(samples);
    });
}

int16_t CEffectProcess::HostGetMeterValues(int32_t* values, uint8_t* clips, int32_t count) {
    return Guard([&] {
        // count must cover every meter; null arrays are accepted only when there are no meters.
        if (count < GetNumMeters() || (GetNumMeters() > 0 && (values == nullptr || clips == nullptr))) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        return GetMeterValues(values, clips);
    });
}

int16_t CEffectProcess::HostClearClipIndicators() {
    return Guard([&] { return ClearClipIndicators(); });
}

int16_t CEffectProcess::HostSetSideChain(bool inUse, int32_t inputNumber) {
    return Guard([&] {
        // Turning the side chain on needs an input number from 1 to 9; turning it off stores 0.
        if (inUse && (inputNumber < 1 || inputNumber > kMaxConnections)) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        mSideChainInUse = inUse;
        mSideChainInputNumber = inUse ? inputNumber : 0;
        // The default hooks set the side-chain byte to match inUse.
        return inUse ? EnableSideChain() : DisableSideChain();
    });
}

int16_t CEffectProcess::HostRequest(int32_t request) {
    return Guard([&] { return HandleRequest(request); });
}

int16_t CEffectProcessAS::HostSetRendering(uint8_t on) {
    return Guard([&] { return SetRendering(on); });
}

int16_t CEffectProcessAS::HostMapRenderPosition(int16_t input, int64_t position, int64_t* out) {
    return Guard([&] {
        if (out == nullptr) {
            throw CDAEError(RtasErr::kBadIndex);
        }
        return MapRenderPosition(input, position, out);
    });
}

int32_t CEffectProcess::GetControlHighlightEntry(int32_t, int16_t* on, int16_t* colour) {
    *on = 0;
    *colour = 0;
    return 0;
}

CPlugInView* CEffectProcess::HostCreateView() {
    RtasEntryScope scope;
    try {
        // Not run through Guard because the result is a pointer: any exception gives the host no
        // view.
        return CreateView();
    } catch (...) {
        return nullptr;
    }
}

int16_t CEffectProcess::HostSetViewPort(const HostPort* port) {
    return Guard([&] { return SetViewPort(port); });
}

int16_t CEffectProcess::HostIdle() {
    return Guard([&] { return Idle(); });
}

int16_t CEffectProcess::HostSetControlHighlight(int32_t controlNumber, int16_t on, int16_t colour) {
    return Guard([&] { return SetControlHighlightInfo(controlNumber, on, colour); });
}

void CEffectProcess::HostDeleteView(CPlugInView* view) {
    RtasEntryScope scope;
    try {
        // The RtasEntryScope is held while the view's destructor runs.
        delete view;
    } catch (...) {
        // A view that fails to go away is gone for the host all the same.
    }
}
