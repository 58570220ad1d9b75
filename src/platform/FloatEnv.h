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
