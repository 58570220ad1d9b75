// The routines of the table that a host in another module uses: each checks
// its handles, turns the library's objects into plain records and never lets
// an exception out.

#include "platform/rtas/HostRoutines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectGroup.h"
#include "platform/rtas/EffectProcess.h"
#include "platform/rtas/EntryScope.h"
#include "platform/rtas/PlugInView.h"

namespace {

// Copies at most N - 1 bytes and always writes the NUL. For example, a 300-byte name in a 256-byte
// field keeps its first 255 bytes.
template <size_t N>
void CopyText(char (&out)[N], const std::string& text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// Runs the call inside the plug-in's floating-point environment and turns exceptions into codes. A
// CDAEError gives its own code and anything else gives kUnexpected, so no exception reaches the
// host.
template <typename Call>
int16_t Guarded(Call&& call) {
    RtasEntryScope scope;
    try {
        return call();
    } catch (const CDAEError& error) {
        return error.GetCode();
    } catch (...) {
        return RtasErr::kUnexpected;
    }
}

}  // namespace

namespace RtasHostRoutines {

int16_t DescribeGroup(GroupDescription* out) {
    return Guarded([&]() -> int16_t {
        // The group is read before out is checked, so a null out gives kBadIndex even while no
        // group exists.
        CEffectGroup* group = CEffectGroup::GetCurrent();
        if (out == nullptr) return RtasErr::kBadIndex;
        // Past this point the record is zeroed first, so the unused bytes after each text's NUL
        // are zero.
        if (group == nullptr) return RtasErr::kNotOpen;
        *out = GroupDescription{};
        CopyText(out->manufacturerNames, group->GetManufacturerNames());
        out->manufacturerId = group->GetManufacturerID();
        CopyText(out->plugInNames, group->GetPlugInNames());
        out->numEffectTypes = group->GetNumEffectTypes();
        return RtasErr::kNoErr;
    });
}

// The channel counts come from the type's formats: stereo gives 2, and any other format gives 1.
int16_t DescribeEffectType(const CEffectType* type, EffectTypeDescription* out) {
    return Guarded([&]() -> int16_t {
        if (type == nullptr || out == nullptr) return RtasErr::kBadIndex;
        *out = EffectTypeDescription{};
        out->typeCode = type->GetTypeCode();
        out->plugInId = type->GetPlugInID();
        out->processKind = type->GetProcessKind();
        out->numInputs = type->GetNumInputs();
        out->numOutputs = type->GetNumOutputs();
        CopyText(out->names, type->GetNames());
        return RtasErr::kNoErr;
    });
}

// A null callbacks installs an empty listener, which forgets the host's callbacks. Otherwise each
// lambda captures its own copy of the record, so the host's struct need not outlive this call. A
// null member leaves that slot of the listener empty.
int16_t SetHostCallbacks(CEffectProcess* process, const HostCallbacks* callbacks) {
    return Guarded([&]() -> int16_t {
        if (process == nullptr) return RtasErr::kBadIndex;
        if (callbacks == nullptr) {
            process->SetHostListener({});
            return RtasErr::kNoErr;
        }
        const HostCallbacks copy = *callbacks;
        CEffectProcess::HostListener listener;
        if (copy.automate != nullptr) {
            listener.automate = [copy](int32_t number, int32_t value) { copy.automate(copy.user, number, value); };
        }
        if (copy.touch != nullptr) {
            // The C callback takes an integer, so begin is passed as 1 or 0.
            listener.touch = [copy](int32_t number, bool begin) { copy.touch(copy.user, number, begin ? 1 : 0); };
        }
        process->SetHostListener(std::move(listener));
        return RtasErr::kNoErr;
    });
}

// This routine has no Guarded wrapper and no entry scope here. Only the process handle is checked,
// and any nonzero copyInputFirst becomes true.
int16_t Render(CEffectProcess* process, const float* const* inputs, int32_t numInputs, float* const* outputs,
               int32_t numOutputs, int32_t frames, int32_t copyInputFirst, int32_t* framesWritten) {
    if (process == nullptr) return RtasErr::kBadIndex;
    return process->HostRender(inputs, numInputs, outputs, numOutputs, frames, copyInputFirst != 0, framesWritten);
}

// A null process counts as having no controls instead of giving an error code.
int32_t CountControls(CEffectProcess* process) { return process != nullptr ? process->GetNumControls() : 0; }

// The number goes straight to GetControl, and an unknown number gives kBadIndex. The same number
// is compared with the master bypass control's number.
int16_t DescribeControl(CEffectProcess* process, int32_t number, ControlDescription* out) {
    return Guarded([&]() -> int16_t {
        if (process == nullptr || out == nullptr) return RtasErr::kBadIndex;
        CPluginControl* control = process->GetControl(number);
        if (control == nullptr) return RtasErr::kBadIndex;
        *out = ControlDescription{};
        out->id = control->GetID();
        out->value = control->GetValue();
        out->automatable = control->IsAutomatable() ? 1 : 0;
        out->isMasterBypass = process->GetMasterBypassControl() == number ? 1 : 0;
        CopyText(out->names, control->GetNames());
        // Discrete controls report their own range. Every other control is described as
        // continuous, from 0 to kControlScale.
        if (auto* discrete = dynamic_cast<CPluginControl_Discrete*>(control)) {
            out->kind = kHostControlDiscrete;
            out->minimum = discrete->GetMinimum();
            out->maximum = discrete->GetMaximum();
        } else {
            out->kind = kHostControlContinuous;
            out->minimum = 0;
            out->maximum = CPluginControl_Continuous::kControlScale;
        }
        // The control writes at most the characters asked for plus a NUL.
        const int32_t maxChars = static_cast<int32_t>(sizeof out->valueText) - 1;
        control->GetValueString(out->valueText, maxChars, control->GetValue());
        // The last byte is written regardless of what the control produced, so the host always
        // gets a terminated text of at most 31 characters.
        out->valueText[maxChars] = '\0';
        return RtasErr::kNoErr;
    });
}

// Not wrapped in Guarded; the number and value are passed to HostSetControlValue as given.
int16_t SetControlValue(CEffectProcess* process, int32_t number, int32_t controlValue) {
    if (process == nullptr) return RtasErr::kBadIndex;
    return process->HostSetControlValue(number, controlValue);
}

// The index must lie in [0, GetNumChunks()). With two chunks, for example, indexes 0 and 1 succeed
// and 2 gives kBadIndex.
int16_t GetChunkId(CEffectProcess* process, int32_t index, int32_t* chunkId) {
    if (process == nullptr || chunkId == nullptr || index < 0 || index >= process->GetNumChunks()) {
        return RtasErr::kBadIndex;
    }
    *chunkId = process->GetChunkIdAt(index);
    return RtasErr::kNoErr;
}

// A capacity of 0 with a null buffer is accepted, so a caller can ask for the size first. It gets
// *size and kBadChunk unless the record is empty.
int16_t GetChunk(CEffectProcess* process, int32_t chunkId, void* buffer, int32_t capacity, int32_t* size) {
    if (process == nullptr || size == nullptr || capacity < 0 || (capacity > 0 && buffer == nullptr)) {
        return RtasErr::kBadIndex;
    }
    *size = 0;
    // Because *size was zeroed just before, a failing HostGetChunk leaves the caller reading size
    // 0.
    std::vector<uint8_t> record;
    const int16_t result = process->HostGetChunk(chunkId, record);
    if (result != RtasErr::kNoErr) return result;
    *size = static_cast<int32_t>(record.size());
    // The size is reported before the fit check. A 100-byte record with capacity 64, for example,
    // gives *size 100 and kBadChunk, and nothing is copied.
    if (record.size() > static_cast<size_t>(capacity)) return RtasErr::kBadChunk;
    std::memcpy(buffer, record.data(), record.size());
    return RtasErr::kNoErr;
}

// Only the process handle is checked here; the record pointer and size go to HostSetChunk as
// given.
int16_t SetChunk(CEffectProcess* process, int32_t chunkId, const void* record, int32_t size) {
    if (process == nullptr) return RtasErr::kBadIndex;
    return process->HostSetChunk(chunkId, record, size);
}

int16_t GetLatency(CEffectProcess* process, int32_t* samples) {
    if (process == nullptr) return RtasErr::kBadIndex;
    return process->HostGetLatency(samples);
}

int16_t Idle(CEffectProcess* process) {
    if (process == nullptr) return RtasErr::kBadIndex;
    return process->HostIdle();
}

// A null process gives a null view, the same answer as a plug-in without an editor.
CPlugInView* CreateView(CEffectProcess* process) { return process != nullptr ? process->HostCreateView() : nullptr; }

int16_t GetViewRect(CPlugInView* view, ViewRect* out) {
    if (view == nullptr || out == nullptr) return RtasErr::kBadIndex;
    *out = view->GetRect();
    return RtasErr::kNoErr;
}

// A null view skips the origin step, but the process still receives the port. If the origin step
// throws, its code is returned and HostSetViewPort is not called.
int16_t SetViewPort(CEffectProcess* process, CPlugInView* view, const HostPort* port) {
    if (process == nullptr) return RtasErr::kBadIndex;
    const int16_t result = Guarded([&]() -> int16_t {
        // The view learns the port's origin before the process opens it there.
        if (view != nullptr) view->SetPortOrigin(port);
        return RtasErr::kNoErr;
    });
    if (result != RtasErr::kNoErr) return result;
    return process->HostSetViewPort(port);
}

int16_t UpdateView(CPlugInView* view, const ViewRect* area) {
    return Guarded([&]() -> int16_t {
        if (view == nullptr || area == nullptr) return RtasErr::kBadIndex;
        view->UpdateRect(*area);
        return RtasErr::kNoErr;
    });
}

// With a process, the view is deleted through HostDeleteView. Without one, it is deleted here
// inside the plug-in's floating-point environment, and any exception is dropped because the
// routine returns nothing.
void DeleteView(CEffectProcess* process, CPlugInView* view) {
    if (process != nullptr) {
        process->HostDeleteView(view);
    } else {
        RtasEntryScope scope;
        try {
            delete view;
        } catch (...) {
        }
    }
}

}  // namespace RtasHostRoutines
