#include "hosts/rtas/RTASEntry.h"

#include <new>

#include "framework/meta/PlatformCapability.h"
#include "hosts/rtas/HVWGroup.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/EntryScope.h"
#include "platform/rtas/PlugInExports.h"

namespace {
HVWGroup* gGroup = nullptr;
constexpr int32_t kRtasCapability = 3;
}  // namespace

namespace RtasAdapter {

bool PlatformCapabilityQuery(int32_t code) { return code == kRtasCapability || DefaultPlatformCapability(code); }

CapabilityQuery GetPlatformCapabilityQuery() { return &PlatformCapabilityQuery; }

}  // namespace RtasAdapter

HVWGroup* CreatePlugInGroup() { return new (std::nothrow) HVWGroup(); }

HVWGroup* GetPlugInGroup() { return gGroup; }

int16_t NewPlugIn(uint32_t) {
    RtasEntryScope scope;
    try {
        SetPlatformCapabilityQuery(RtasAdapter::GetPlatformCapabilityQuery());
        // A group left by an earlier open that was never closed is replaced.
        ClosePlugInGroup();
        gGroup = CreatePlugInGroup();
        if (gGroup == nullptr) {
            return RtasErr::kGroupNotCreated;
        }
        // The group's own initialisation cannot fail in a way the host should see.
        (void)gGroup->InitGroup();
        return RtasErr::kNoErr;
    } catch (const CDAEError& error) {
        return error.GetCode();
    } catch (...) {
        return RtasErr::kUnexpected;
    }
}

void ClosePlugInGroup() {
    HVWGroup* group = gGroup;
    gGroup = nullptr;
    delete group;
}
