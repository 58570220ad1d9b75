/*
 * Swaps in the plug-in's floating-point environment for a host entry and restores the host's
 * afterwards.
 */
#include "hosts/vst/HostEntryScope.h"

namespace VstAdapter {

HostEntryScope::HostEntryScope() noexcept : mHostState(ResetFloatingPointEnvironment()) {}

HostEntryScope::~HostEntryScope() { RestoreFloatingPointEnvironment(mHostState); }

}  // namespace VstAdapter
