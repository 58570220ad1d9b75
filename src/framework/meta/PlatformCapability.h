#pragma once
// A per-build switch through which host-neutral code asks the host adapter
// about host behaviour. Each host adapter installs its answer function
// (GetPlatformCapabilityQuery) through SetPlatformCapabilityQuery at start-up;
// until then every id answers false. Any thread.

#include <cstdint>

using PlatformCapabilityQuery = bool (*)(int32_t id);

bool PlatformCapability(int32_t id);
bool DefaultPlatformCapability(int32_t id);                      // false for every id
void SetPlatformCapabilityQuery(PlatformCapabilityQuery query);  // nullptr: the default
