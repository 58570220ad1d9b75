#pragma once
// Checks and conversions of the values a VST host hands the effect: channel capability
// texts and parameter values (block sizes and sample rates are checked by the audio path,
// HostAudioPath.h, for every host). Pure functions, any thread, no allocation.

#include <cstdint>

namespace VstAdapter {

// Reads a channel capability text of the form "<number>in<number>out" (the "out" may be
// missing, as with a scanf-style reading of the pattern). False for any other text and for
// numbers outside the 32-bit range.
bool ParseChannelCapability(const char* text, int32_t* inputs, int32_t* outputs);

// Host parameter values run from 0 to 1; the core holds values from minimum to maximum.
// Kind 6 (a frequency) maps logarithmically, every other kind linearly. Host values outside
// 0..1 and non-numbers are clamped (a non-number counts as 0); a parameter whose range is
// empty maps to its minimum and back to 0.
inline constexpr int32_t kFrequencyParameterKind = 6;
float NormalizedToNative(int32_t kind, float minimum, float maximum, float value);
float NativeToNormalized(int32_t kind, float minimum, float maximum, float value);

}  // namespace VstAdapter
