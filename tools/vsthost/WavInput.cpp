/*
 * Opens the file with libsndfile, rejects implausible headers, reads every frame as interleaved
 * floats, then splits them into one vector per channel and records the file's sample rate.
 */
#include "tools/vsthost/WavInput.h"

#include <sndfile.h>

#include <vector>

namespace VstHost {

bool ReadWav(const std::string& path, WavData* data, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        *error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Caps the size at 64 channels and one hour at the file's own rate, e.g. 172,800,000 frames at
    // 48000 Hz.
    const bool plausible = info.channels > 0 && info.channels <= 64 && info.frames > 0 && info.samplerate > 0 &&
                           info.frames <= static_cast<sf_count_t>(info.samplerate) * 3600;
    if (!plausible) {
        sf_close(file);
        *error = path + ": no audio, or too many channels or frames";
        return false;
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (read <= 0) {
        *error = path + ": no frames could be read";
        return false;
    }
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    // Channels are sized by the frames actually read, so a short read yields shorter channels
    // rather than trailing zeros.
    data->channels.assign(channels, std::vector<float>(static_cast<std::size_t>(read)));
    for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            // Interleaved index i*channels+c: for stereo, frame 3's right sample is at 7.
            data->channels[c][i] = interleaved[i * channels + c];
        }
    }
    data->sampleRate = info.samplerate;
    return true;
}

}  // namespace VstHost
