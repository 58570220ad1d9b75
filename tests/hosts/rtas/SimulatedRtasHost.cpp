/*
 * Drives the plug-in as a host would. Open calls the exported open routine and fetches the routine
 * table that every later call goes through, and Close drops that table before closing. Instances
 * are found by type code and wrapped in a unique_ptr whose deleter returns them through the same
 * table, so they must be released before Close. RenderBuffers keeps the channel storage and the
 * pointer arrays together, so Render can hand raw pointers to the host entry.
 */
#include "hosts/rtas/SimulatedRtasHost.h"

#include "hosts/rtas/HVWPTProcessAS.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectType.h"

// Closes only when Open succeeded, so a failed Open leaves nothing to close.
SimulatedRtasHost::~SimulatedRtasHost() {
    if (IsOpen()) {
        Close();
    }
}

int16_t SimulatedRtasHost::Open() {
    const int16_t result = WinPlugInOpen();
    if (result == RtasErr::kNoErr) {
        mRoutines = static_cast<const PlugInRoutineTable*>(_PI_GetRoutineDescriptor(kRoutineTable));
    }
    return result;
}

int16_t SimulatedRtasHost::Close() {
    // The table is cleared before the close call, so IsOpen is false even if closing fails.
    mRoutines = nullptr;
    return WinPlugInClose();
}

std::vector<int32_t> SimulatedRtasHost::TypeCodes() const {
    std::vector<int32_t> codes;
    if (mRoutines == nullptr) {
        return codes;
    }
    for (int32_t i = 0; i < mRoutines->countEffectTypes(); ++i) {
        codes.push_back(mRoutines->getEffectType(i)->GetTypeCode());
    }
    return codes;
}

const CEffectType* SimulatedRtasHost::Type(int32_t typeCode) const {
    for (int32_t i = 0; mRoutines != nullptr && i < mRoutines->countEffectTypes(); ++i) {
        if (mRoutines->getEffectType(i)->GetTypeCode() == typeCode) {
            return mRoutines->getEffectType(i);
        }
    }
    return nullptr;
}

SimulatedRtasHost::Instance SimulatedRtasHost::NewInstance(int32_t typeCode, double sampleRate, int16_t* error) {
    int32_t index = -1;
    // If type codes repeat, the last match wins; a code that matches nothing leaves index at -1,
    // and that value is passed on to newInstance as it is.
    for (int32_t i = 0; mRoutines != nullptr && i < mRoutines->countEffectTypes(); ++i) {
        if (mRoutines->getEffectType(i)->GetTypeCode() == typeCode) {
            index = i;
        }
    }
    // kBadIndex is what the caller sees when no table is open, because newInstance is never
    // called.
    int16_t code = RtasErr::kBadIndex;
    CEffectProcess* process = nullptr;
    if (mRoutines != nullptr) {
        process = mRoutines->newInstance(index, sampleRate, &code);
    }
    if (error != nullptr) {
        *error = code;
    }
    if (process != nullptr) {
        // Touches are left null here; a test that wants them installs its own listener, as
        // RtasView does.
        process->SetHostListener(
            {[this](int32_t number, int32_t value) { mAutomation.emplace_back(number, value); }, nullptr});
    }
    // Returned even when process is null, since unique_ptr never calls its deleter on null.
    return Instance(process, InstanceDeleter{mRoutines});
}

HVWPTProcessAS& Adapter(CEffectProcess& process) { return dynamic_cast<HVWPTProcessAS&>(process); }

// Pointers are taken after every channel vector has been sized, so they stay valid as long as the
// channels are not resized.
RenderBuffers::RenderBuffers(int32_t inputs, int32_t outputs, int32_t frames)
    : in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames), 0.0f)),
      out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames), 0.0f)) {
    for (auto& channel : in) {
        inPointers.push_back(channel.data());
    }
    for (auto& channel : out) {
        outPointers.push_back(channel.data());
    }
}

int16_t Render(CEffectProcess& process, RenderBuffers& buffers, int32_t frames, bool copyInputFirst, int32_t* written) {
    return process.HostRender(buffers.inPointers.data(), static_cast<int32_t>(buffers.inPointers.size()),
                              buffers.outPointers.data(), static_cast<int32_t>(buffers.outPointers.size()), frames,
                              copyInputFirst, written);
}
