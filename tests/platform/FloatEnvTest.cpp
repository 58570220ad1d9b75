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

constexpr unsigned kMasks = 0x1F80;
constexpr unsigned kRounding = 0x6000;
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;

// Whatever the host left (unmasked exceptions, round toward zero, flush-to-zero), code
// inside the scope runs masked and rounding to nearest, and the host gets its state back.
TEST(FloatEnvScope, SetsThePlugInsEnvironmentAndRestoresTheHosts) {
    const unsigned original = _mm_getcsr();
    const unsigned hostile[] = {
        original & ~kMasks,                                        // every exception unmasked
        (original | kRounding),                                    // round toward zero
        (original | kFlushToZero | kDenormalsAreZero) & ~0x0200u,  // FTZ/DAZ, divide unmasked
    };
    for (unsigned host : hostile) {
        _mm_setcsr(host);
        {
            FloatEnvScope scope;
            const unsigned inside = _mm_getcsr();
            EXPECT_EQ(inside & kMasks, kMasks);
            EXPECT_EQ(inside & kRounding, 0u);
            // Arithmetic that would trap with unmasked exceptions runs quietly.
            volatile float zero = 0.0f;
            volatile float result = 1.0f / zero;
            EXPECT_TRUE(result > 1e38f);
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr(original);
        EXPECT_EQ(after, host);
    }
}

#endif
