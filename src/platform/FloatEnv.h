#pragma once
// Puts the calling thread's floating-point environment into the state the
// plug-in's arithmetic expects: every floating-point exception masked and
// rounding to nearest. Flush-to-zero and denormals-are-zero are left as the
// host set them. Host entry points call it before they run plug-in code,
// because a host may leave exceptions unmasked. Cheap, no allocation; any
// thread.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

// What ResetFloatingPointEnvironment found: the control and status register on
// entry (the MXCSR on x86).
struct FloatEnvState {
    uint32_t before = 0;
};

// On entry the control register is loaded only when it differs from what is
// wanted: hosts mostly call with it as wanted.
// Inline: every host call (each audio block) passes here twice.
inline FloatEnvState ResetFloatingPointEnvironment() {
    FloatEnvState state;
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned kExceptionMasks = 0x1F80;  // invalid, denormal, divide, overflow, underflow, precision
    constexpr unsigned kRoundingBits = 0x6000;    // 00 = round to nearest
    const unsigned csr = _mm_getcsr();
    const unsigned wanted = (csr & ~kRoundingBits) | kExceptionMasks;
    state.before = csr;
    if (wanted != csr) _mm_setcsr(wanted);
#else
    std::fesetround(FE_TONEAREST);
#endif
    return state;
}

// Puts back the control and status register that state found, exception flags
// included. Loaded whatever it holds now: reading it again to compare (which must
// wait for the flags of every operation before it) took longer than the load.
inline void RestoreFloatingPointEnvironment(const FloatEnvState& state) {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(state.before);
#else
    (void)state;
#endif
}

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
