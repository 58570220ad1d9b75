/*
 * Sets the calling thread's control register (the MXCSR on x86) to every exception masked and
 * rounding to nearest, and returns the value it held so Restore reloads it only when it changed;
 * other targets only set the rounding mode.
 */
#include "platform/FloatEnv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <cfenv>
#endif

FloatEnvState ResetFloatingPointEnvironment() {
    FloatEnvState state;
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned kExceptionMasks = 0x1F80;  // invalid, denormal, divide, overflow, underflow, precision
    constexpr unsigned kRoundingBits = 0x6000;    // 00 = round to nearest
    const unsigned csr = _mm_getcsr();
    // Clears both rounding bits and sets all masks; flush-to-zero, denormals-are-zero and the
    // exception flags keep their values.
    const unsigned wanted = (csr & ~kRoundingBits) | kExceptionMasks;
    state.before = csr;
    if (wanted != csr) _mm_setcsr(wanted);
#else
    std::fesetround(FE_TONEAREST);
#endif
    return state;
}

void RestoreFloatingPointEnvironment(const FloatEnvState& state) {
#if defined(__x86_64__) || defined(__i386__)
    if (_mm_getcsr() != state.before) _mm_setcsr(state.before);
#else
    (void)state;
#endif
}
