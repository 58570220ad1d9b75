#include "hosts/vst/HostEntryScope.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

constexpr unsigned kExceptionMasks = 0x1F80;
constexpr unsigned kRounding = 0x6000;
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;

// Whatever the host left (unmasked exceptions, round toward zero, flush-to-zero), code
// inside the scope runs masked and rounding to nearest, and the host gets its state back.
TEST(HostEntryScope, SetsThePlugInsEnvironmentAndRestoresTheHosts) {
  const unsigned original = _mm_getcsr();
  const unsigned hostile[] = {
      original & ~kExceptionMasks,                          // every exception unmasked
      (original | kRounding),                               // round toward zero
      (original | kFlushToZero | kDenormalsAreZero) & ~0x0200u,  // FTZ/DAZ, divide unmasked
  };
  for (unsigned host : hostile) {
    _mm_setcsr(host);
    {
      VstAdapter::HostEntryScope scope;
      const unsigned inside = _mm_getcsr();
      EXPECT_EQ(inside & kExceptionMasks, kExceptionMasks);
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

}  // namespace
#endif
