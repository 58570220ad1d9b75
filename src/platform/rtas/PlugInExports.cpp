/*
 * Keeps the library's open count and guards every group access with one recursive mutex. The first
 * WinPlugInOpen creates the group through NewPlugIn and has it declare its types, later opens only
 * add to the count, and the last WinPlugInClose deletes the group. _PI_GetRoutineDescriptor hands
 * out a constant table. Its group-related entries are local wrappers that lock and check the
 * count; the per-instance entries go straight to RtasHostRoutines.
 */
#include "platform/rtas/PlugInExports.h"

#include <mutex>

#include "platform/rtas/DAEError.h"
#include "platform/rtas/EffectGroup.h"
#include "platform/rtas/EffectProcess.h"
#include "platform/rtas/EntryScope.h"
#include "platform/rtas/HostRoutines.h"

namespace {

// A function-local static, so the mutex exists on first use whatever the static initialisation
// order. It is recursive because DescribeEffectType holds it while calling GetEffectType, which
// locks it again.
std::recursive_mutex& GlobalScopeGuard() {
    static std::recursive_mutex guard;
    return guard;
}

// Counts unmatched WinPlugInOpen calls. The wrappers treat the library as closed while it is zero.
int32_t gOpenCount = 0;

int32_t CountEffectTypes() {
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    CEffectGroup* group = CEffectGroup::GetCurrent();
    return gOpenCount > 0 && group != nullptr ? group->GetNumEffectTypes() : 0;
}

const CEffectType* GetEffectType(int32_t index) {
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    CEffectGroup* group = CEffectGroup::GetCurrent();
    return gOpenCount > 0 && group != nullptr ? group->GetEffectType(index) : nullptr;
}

// The lock lives inside the try block, so it is released before a failed process is deleted. A
// failing HostInitialize deletes the new process and returns null. *error receives the code only
// when error is non-null.
CEffectProcess* NewInstance(int32_t typeIndex, double sampleRate, int16_t* error) {
    RtasEntryScope scope;
    int16_t code = RtasErr::kNoErr;
    CEffectProcess* process = nullptr;
    try {
        std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
        CEffectGroup* group = CEffectGroup::GetCurrent();
        if (gOpenCount == 0 || group == nullptr) {
            throw CDAEError(RtasErr::kNotOpen);
        }
        process = group->CreateProcess(typeIndex);
        code = process->HostInitialize(sampleRate);
    } catch (const CDAEError& e) {
        code = e.GetCode();
    } catch (...) {
        code = RtasErr::kUnexpected;
    }
    if (code != RtasErr::kNoErr) {
        delete process;
        process = nullptr;
    }
    if (error != nullptr) {
        *error = code;
    }
    return process;
}

// Unlike the other group wrappers, this takes no lock and does not check the open count.
void DeleteInstance(CEffectProcess* process) {
    RtasEntryScope scope;
    try {
        delete process;
    } catch (...) {
        // A destructor that throws has already been reported by the plug-in.
    }
}

// A closed library answers kNotOpen here, before the routine looks at the group.
int16_t DescribeGroup(GroupDescription* out) {
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    return gOpenCount > 0 ? RtasHostRoutines::DescribeGroup(out) : RtasErr::kNotOpen;
}

int16_t DescribeEffectType(int32_t index, EffectTypeDescription* out) {
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    // This locks the same mutex a second time. An unknown index or a closed library gives
    // kBadIndex.
    const CEffectType* type = GetEffectType(index);
    return type != nullptr ? RtasHostRoutines::DescribeEffectType(type, out) : RtasErr::kBadIndex;
}

// The entries are assigned by position, so they must follow the member order of PlugInRoutineTable
// exactly.
const PlugInRoutineTable kRoutines = {&CountEffectTypes,
                                      &GetEffectType,
                                      &NewInstance,
                                      &DeleteInstance,
                                      &DescribeGroup,
                                      &DescribeEffectType,
                                      &RtasHostRoutines::SetHostCallbacks,
                                      &RtasHostRoutines::Render,
                                      &RtasHostRoutines::CountControls,
                                      &RtasHostRoutines::DescribeControl,
                                      &RtasHostRoutines::SetControlValue,
                                      &RtasHostRoutines::GetChunkId,
                                      &RtasHostRoutines::GetChunk,
                                      &RtasHostRoutines::SetChunk,
                                      &RtasHostRoutines::GetLatency,
                                      &RtasHostRoutines::Idle,
                                      &RtasHostRoutines::CreateView,
                                      &RtasHostRoutines::GetViewRect,
                                      &RtasHostRoutines::SetViewPort,
                                      &RtasHostRoutines::UpdateView,
                                      &RtasHostRoutines::DeleteView};

}  // namespace

extern "C" int16_t WinPlugInOpen() {
    RtasEntryScope scope;
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    // Later opens reuse the group made by the first one and only count up.
    if (gOpenCount > 0) {
        ++gOpenCount;
        return RtasErr::kNoErr;
    }
    int16_t result = RtasErr::kNoErr;
    try {
        result = NewPlugIn(0);
        if (result == RtasErr::kNoErr) {
            CEffectGroup* group = CEffectGroup::GetCurrent();
            if (group == nullptr) {
                result = RtasErr::kGroupNotCreated;
            } else {
                group->DeclareEffectTypes();
            }
        }
    } catch (const CDAEError& e) {
        result = e.GetCode();
    } catch (...) {
        result = RtasErr::kUnexpected;
    }
    // Any failure, including a missing group after NewPlugIn succeeded, removes whatever was
    // created and leaves the count at 0.
    if (result != RtasErr::kNoErr) {
        ClosePlugInGroup();
        return result;
    }
    gOpenCount = 1;
    return RtasErr::kNoErr;
}

extern "C" int16_t WinPlugInClose() {
    RtasEntryScope scope;
    std::lock_guard<std::recursive_mutex> lock(GlobalScopeGuard());
    if (gOpenCount == 0) {
        return RtasErr::kNotOpen;
    }
    // Only the close that matches the first open deletes the group. After two opens, for example,
    // the first close leaves the count at 1.
    if (--gOpenCount == 0) {
        ClosePlugInGroup();
    }
    return RtasErr::kNoErr;
}

// Takes no lock and does not check the count, so the table can be fetched while the library is
// closed. Its group routines then answer as closed.
extern "C" void* _PI_GetRoutineDescriptor(int32_t selector) {
    if (selector != kRoutineTable) {
        return nullptr;
    }
    // The cast exists only because the C signature returns void*. Writing through the pointer
    // would modify a const object.
    return const_cast<PlugInRoutineTable*>(&kRoutines);
}
