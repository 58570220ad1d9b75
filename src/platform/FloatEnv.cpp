#include "platform/FloatEnv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <cfenv>
#endif

void ResetFloatingPointEnvironment() {
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned kExceptionMasks = 0x1F80;  // invalid, denormal, divide, overflow, underflow, precision
    constexpr unsigned kRoundingBits = 0x6000;    // 00 = round to nearest
    const unsigned csr = _mm_getcsr();
    _mm_setcsr((csr & ~kRoundingBits) | kExceptionMasks);
#else
    std::fesetround(FE_TONEAREST);
#endif
}

FloatEnvScope::FloatEnvScope() noexcept : mHostState(0) {
#if defined(__x86_64__) || defined(__i386__)
    mHostState = _mm_getcsr();
#endif
    ResetFloatingPointEnvironment();
}

FloatEnvScope::~FloatEnvScope() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(mHostState);
#endif
}
