#pragma once
// Analysis windows of the FFT spectrum. Each window is symmetric (x = i / (N - 1))
// and scaled so that its N samples sum to N (coherent gain 1): with the
// unnormalised real FFT a full-scale sine centred on a bin reaches N/2.
//
// Contract: FillSpectrumWindow computes with cos and is meant for
// reconfiguration, not for the audio thread. It writes exactly n floats.
#include <cstdint>

namespace Kvl::Spectrum {

enum WindowType : int32_t {
    kWindowRectangular = 0,
    kWindowHann = 1,
    kWindowBlackmanHarris = 2,
    kWindowFlatTop = 3,
};

inline constexpr int32_t kWindowTypeCount = 4;

// A window type outside 0..3 counts as Hann, the configuration's default.
constexpr int32_t SanitizeWindowType(int32_t type) {
    return (type >= 0 && type < kWindowTypeCount) ? type : kWindowHann;
}

// Fills w[0 .. n-1] with the window of the given type (sanitized), normalised
// to sum n. n = 1 gives the single value 1; n <= 0 writes nothing; a window
// whose samples sum to zero (Hann over two samples) becomes rectangular.
void FillSpectrumWindow(int32_t type, float* w, int32_t n);

}  // namespace Kvl::Spectrum
