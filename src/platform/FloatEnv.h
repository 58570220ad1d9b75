#pragma once
// Puts the calling thread's floating-point environment into the state the
// plug-in's arithmetic expects: every floating-point exception masked and
// rounding to nearest. Flush-to-zero and denormals-are-zero are left as the
// host set them. Host entry points call it before they run plug-in code,
// because a host may leave exceptions unmasked. Cheap, no allocation; any
// thread.

#include <cstdint>

// What ResetFloatingPointEnvironment found: the control and status register on
// entry (the MXCSR on x86).
struct FloatEnvState {
    uint32_t before = 0;
};

// The control register is loaded only when it differs from what is wanted:
// loading it stalls the pipeline, and hosts mostly call with it as wanted.
FloatEnvState ResetFloatingPointEnvironment();

// Puts back the control and status register that state found (loaded only when
// it differs now).
void RestoreFloatingPointEnvironment(const FloatEnvState& state);

// Put at the top of every call from a host into the plug-in. While it lives, the calling
// thread's floating-point environment is the one the plug-in's arithmetic expects
// (ResetFloatingPointEnvironment), whatever the host left there. On leaving, the host's
// own environment (its control and status word, including flush-to-zero or unmasked
// exceptions it chose) is put back, so the plug-in never changes the host thread's
// floating-point behaviour. Any thread; no allocation, no lock.
class FloatEnvScope {
public:
    FloatEnvScope() noexcept : mHostState(ResetFloatingPointEnvironment()) {}
    ~FloatEnvScope() { RestoreFloatingPointEnvironment(mHostState); }
    FloatEnvScope(const FloatEnvScope&) = delete;
    FloatEnvScope& operator=(const FloatEnvScope&) = delete;

private:
    FloatEnvState mHostState;  // the host's, put back on leaving
};
