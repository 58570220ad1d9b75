#pragma once
// The factory colour sets of the FFT and third-octave views: 22 colours each,
// built into the program as two small XML object archives of the settings
// layout, read by the configuration's constructor and by ResetViewColors.
//
// Threads: the archive texts are built once, on first use (thread-safe static
// initialisation), and constant afterwards.
#include "framework/gui/ColorSpec.h"

#include <cstdint>
#include <string>

namespace SpecColors {

inline constexpr int32_t kCount = 22;

// Object names of the colours in every archive, by colour index.
extern const char* const kNames[kCount];

// The factory colour of index 0..21 for the FFT set (third-octave set: false).
HVWCanvas::ColorSpec FactoryColor(bool fftSet, int32_t index);

}  // namespace SpecColors

const std::string& GetDefaultFftColorArchive();
const std::string& GetDefault3rdOctColorArchive();
