#include <gtest/gtest.h>

#include "platform/FloatEnv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

TEST(FloatEnv, MasksEveryExceptionAndRoundsToNearestKeepingFlushToZero) {
    const unsigned saved = _mm_getcsr();
    // Unmasked exceptions, round toward zero, flush-to-zero on: as a host might leave it.
    _mm_setcsr(0x6000u | 0x8000u);
    ResetFloatingPointEnvironment();
    const unsigned csr = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(csr & 0x1F80u, 0x1F80u);
    EXPECT_EQ(csr & 0x6000u, 0u);
    EXPECT_EQ(csr & 0x8000u, 0x8000u);
}
#endif
