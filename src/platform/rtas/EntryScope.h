#pragma once
// Put at the top of every call from the host into the library or the plug-in: the
// plug-in's floating-point environment while it lives, the host's back after
// (FloatEnvScope).

#include "platform/FloatEnv.h"

using RtasEntryScope = FloatEnvScope;
