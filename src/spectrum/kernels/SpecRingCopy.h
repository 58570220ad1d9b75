#pragma once
// Copies stereo frames into the FFT analyser's planar ring (one run of floats
// per channel). Header-only so the analyser's short path, inlined into the
// service that feeds it, makes no call for its copy.
#include <cstdint>

#include <emmintrin.h>

namespace Kvl::Spectrum {

// Copies n frames of both channels into their ring runs (the right run is
// zeroed without a right channel), 4 frames at a time. Written out rather than
// left to memcpy or to the vectoriser: at small host blocks a piece is tens of
// frames, where a library call per channel, or the overlap checks of a
// vectorised loop, cost as much as the copy itself. A count that is not a
// multiple of 4 ends with the last 4 frames copied again over the ones before
// them (the same values), so there is no frame-by-frame tail; only a piece
// shorter than 4 frames goes one by one.
inline void CopyFramesToRing(const float* left, const float* right, float* ringLeft, float* ringRight, int32_t n) {
    const int32_t whole = n & ~3;
    if (right) {
        for (int32_t i = 0; i < whole; i += 4) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringRight + i, _mm_loadu_ps(right + i));
        }
    } else {
        for (int32_t i = 0; i < whole; i += 4) {
            _mm_storeu_ps(ringLeft + i, _mm_loadu_ps(left + i));
            _mm_storeu_ps(ringRight + i, _mm_setzero_ps());
        }
    }
    if (whole == n) return;  // n = 0 too
    if (whole > 0) {
        const int32_t last = n - 4;
        _mm_storeu_ps(ringLeft + last, _mm_loadu_ps(left + last));
        _mm_storeu_ps(ringRight + last, right ? _mm_loadu_ps(right + last) : _mm_setzero_ps());
        return;
    }
    switch (n) {  // 1..3 frames (a switch, not a loop the vectoriser would dress with overlap checks)
        case 3: ringLeft[2] = left[2]; ringRight[2] = right ? right[2] : 0.0f; [[fallthrough]];
        case 2: ringLeft[1] = left[1]; ringRight[1] = right ? right[1] : 0.0f; [[fallthrough]];
        default: ringLeft[0] = left[0]; ringRight[0] = right ? right[0] : 0.0f; break;
    }
}

}  // namespace Kvl::Spectrum
