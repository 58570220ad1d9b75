#pragma once
// The SSE2 body of the ring copy, the same frames as the plain body of
// SpecRingCopy.h (the reference); include SpecRingCopy.h, not this file.
#include <cstdint>

#include <emmintrin.h>

namespace Kvl::Spectrum::sse2 {

// Four frames from index i of both channels (zeros without a right channel).
inline void CopyFourFramesToRing(const float* left, const float* right, float* ringLeft, float* ringRight, int32_t i) {
    _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
    _mm_storeu_ps(ringRight + i, right ? _mm_loadu_ps(right + i) : _mm_setzero_ps());
}

// Copies n frames of both channels into their ring runs (the right run is
// zeroed without a right channel), 8 frames a step, then 4. Written out rather
// than left to memcpy or to the vectoriser: at small host blocks a piece is tens
// of frames, where a library call per channel, or the overlap checks of a
// vectorised loop, cost as much as the copy itself. A count that is not a
// multiple of 4 ends with the last 4 frames copied again over the ones before
// them (the same values), so there is no frame-by-frame tail; only a piece
// shorter than 4 frames goes one by one.
inline void CopyFramesToRing(const float* left, const float* right, float* ringLeft, float* ringRight, int32_t n) {
    if (n < 4) {
        switch (n) {  // a switch, not a loop the vectoriser would dress with overlap checks
            case 3:
                ringLeft[2] = left[2];
                ringRight[2] = right ? right[2] : 0.0f;
                [[fallthrough]];
            case 2:
                ringLeft[1] = left[1];
                ringRight[1] = right ? right[1] : 0.0f;
                [[fallthrough]];
            case 1:
                ringLeft[0] = left[0];
                ringRight[0] = right ? right[0] : 0.0f;
                break;
            default: break;
        }
        return;
    }
    const int32_t whole = n & ~7;
    if (right) {
        for (int32_t i = 0; i < whole; i += 8) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringLeft + i + 4, _mm_loadu_ps(left + i + 4));
            _mm_storeu_ps(ringRight + i, _mm_loadu_ps(right + i));
            _mm_storeu_ps(ringRight + i + 4, _mm_loadu_ps(right + i + 4));
        }
    } else {
        for (int32_t i = 0; i < whole; i += 8) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringLeft + i + 4, _mm_loadu_ps(left + i + 4));
            _mm_storeu_ps(ringRight + i, _mm_setzero_ps());
            _mm_storeu_ps(ringRight + i + 4, _mm_setzero_ps());
        }
    }
    if (n & 4) CopyFourFramesToRing(left, right, ringLeft, ringRight, whole);
    if (n & 3) CopyFourFramesToRing(left, right, ringLeft, ringRight, n - 4);
}

}  // namespace Kvl::Spectrum::sse2
