#pragma once
// Copies stereo frames into the FFT analyser's planar ring (one run of floats
// per channel). Header-only so the analyser's short path, inlined into the
// service that feeds it, makes no call for its copy. The plain body is the
// reference; SpecRingCopySse2.h holds the SSE2 body, which serves under the
// public name where the build has it (dsp/KernelIsa.h).
#include <cstdint>

#include "dsp/KernelIsa.h"

namespace Kvl::Spectrum::plain {

// Copies n frames of both channels into their ring runs (the right run is
// zeroed without a right channel).
inline void CopyFramesToRing(const float* left, const float* right, float* ringLeft, float* ringRight, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        ringLeft[i] = left[i];
        ringRight[i] = right ? right[i] : 0.0f;
    }
}

}  // namespace Kvl::Spectrum::plain

#if KVL_KERNEL_SSE2
#include "spectrum/kernels/SpecRingCopySse2.h"
#endif

namespace Kvl::Spectrum {

#if KVL_KERNEL_SSE2
using sse2::CopyFramesToRing;
#else
using plain::CopyFramesToRing;
#endif

}  // namespace Kvl::Spectrum
