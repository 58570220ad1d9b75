#pragma once
// Reading an audio file (WAV or anything libsndfile reads) into float channels.

#include <string>

#include "tools/vsthost/TestSignal.h"

namespace VstHost {

struct WavData {
    Audio channels;
    double sampleRate = 0.0;
};

// False with *error set when the file cannot be read, has no frames or no channels, or is
// longer than an hour.
bool ReadWav(const std::string& path, WavData* data, std::string* error);

}  // namespace VstHost
