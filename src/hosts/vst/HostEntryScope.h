#pragma once
// Put at the top of every entry from the host into the effect: the plug-in's
// floating-point environment while it lives, the host's back after (FloatEnvScope).

#include "platform/FloatEnv.h"

namespace VstAdapter {

using HostEntryScope = FloatEnvScope;

}  // namespace VstAdapter
