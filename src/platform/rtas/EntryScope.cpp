/*
 * On x86 the constructor saves the host's MXCSR before resetting the floating-point environment,
 * and the destructor restores it. On other targets only the reset happens.
 */
#include "platform/rtas/EntryScope.h"

#include "platform/FloatEnv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

RtasEntryScope::RtasEntryScope() noexcept : mHostState(0) {
#if defined(__x86_64__) || defined(__i386__)
    mHostState = _mm_getcsr();
#endif
    ResetFloatingPointEnvironment();
}

RtasEntryScope::~RtasEntryScope() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(mHostState);
#endif
}
