#pragma once
// Put at the top of every entry from the host into the effect. While it lives, the
// calling thread's floating-point environment is the one the plug-in's arithmetic expects
// (every exception masked, rounding to nearest; ResetFloatingPointEnvironment), whatever
// the host left there. On leaving, the host's own environment (its control and status
// word, including flush-to-zero or unmasked exceptions it chose) is put back, so the
// plug-in never changes the host thread's floating-point behaviour.
// Any thread; no allocation, no lock.

#include "platform/FloatEnv.h"

namespace VstAdapter {

class HostEntryScope {
 public:
  HostEntryScope() noexcept;
  ~HostEntryScope();
  HostEntryScope(const HostEntryScope&) = delete;
  HostEntryScope& operator=(const HostEntryScope&) = delete;

 private:
  FloatEnvState mHostState;  // the host's, put back on leaving
};

}  // namespace VstAdapter
