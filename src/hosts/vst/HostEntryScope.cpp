#include "hosts/vst/HostEntryScope.h"

#include "platform/FloatEnv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace VstAdapter {

HostEntryScope::HostEntryScope() noexcept : mHostState(0) {
#if defined(__x86_64__) || defined(__i386__)
  mHostState = _mm_getcsr();
#endif
  ResetFloatingPointEnvironment();
}

HostEntryScope::~HostEntryScope() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_setcsr(mHostState);
#endif
}

}  // namespace VstAdapter
