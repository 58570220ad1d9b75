/*
 * Generates the host's test signals as one float vector per channel, and maps each SignalKind to
 * and from its command-line name through the table kKinds, whose order is also the order
 * AllSignalKinds returns. MakeSignal fills the channels one after another from a single Lcg seeded
 * the same on every call, so the noise, denormal and hostile signals repeat exactly between runs
 * while their channels still differ.
 */
#include "tools/vsthost/TestSignal.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace VstHost {
namespace {

const struct {
    SignalKind kind;
    const char* name;
} kKinds[] = {
    {SignalKind::Sine, "sine"},       {SignalKind::Noise, "noise"},
    {SignalKind::Silence, "silence"}, {SignalKind::NaN, "nan"},
    {SignalKind::Infinity, "inf"},    {SignalKind::Denormal, "denormal"},
    {SignalKind::Hostile, "hostile"}, {SignalKind::Clipping, "clip"},
    {SignalKind::InPhase, "inphase"}, {SignalKind::AntiPhase, "antiphase"},
    {SignalKind::LeftOnly, "left"},
};

// A small deterministic generator (64-bit linear congruential, top bits used).
class Lcg {
public:
    explicit Lcg(uint64_t seed) : mState(seed) {}
    uint32_t Next() {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(mState >> 32);
    }
    // Uniform in [-1, 1).
    float NextBipolar() { return static_cast<float>(Next()) / 2147483648.0f - 1.0f; }

private:
    uint64_t mState;
};

float Sine(int channel, int64_t i, double sampleRate) {
    // A 997 Hz sine of amplitude 0.5, each channel shifted a further 0.7 rad; at 48000 Hz one
    // period is about 48.1 samples.
    const double phase = 2.0 * std::numbers::pi * 997.0 * static_cast<double>(i) / sampleRate;
    return static_cast<float>(0.5 * std::sin(phase + 0.7 * channel));
}

// The sine of channel 0 (no shift between channels).
float StereoSample(SignalKind kind, int channel, int64_t i, double sampleRate) {
    const float sine = Sine(0, i, sampleRate);
    switch (kind) {
        // Odd channels carry the negated sine, so each pair sums to zero.
        case SignalKind::AntiPhase: return channel % 2 == 0 ? sine : -sine;
        case SignalKind::LeftOnly: return channel == 0 ? sine : 0.0f;
        default: return sine;
    }
}

float HostileSample(int channel, int64_t i, double sampleRate, Lcg& random) {
    constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Cases 0 to 9 each give one special value and 10 and 11 fall to the default, so about one
    // sample in six is an ordinary sine with a peak of 4.
    switch (random.Next() % 12) {
        case 0: return kQuietNaN;
        case 1: return -kQuietNaN;
        case 2: return kInf;
        case 3: return -kInf;
        case 4: return std::numeric_limits<float>::denorm_min();
        // Still subnormal: about 1.4e-42, below the smallest normal float of about 1.2e-38.
        case 5: return -std::numeric_limits<float>::denorm_min() * 1000.0f;
        case 6: return -0.0f;
        case 7: return std::numeric_limits<float>::max();
        case 8: return std::numeric_limits<float>::lowest();
        case 9: return 1.0f;
        default: return Sine(channel, i, sampleRate) * 8.0f;  // far over full scale
    }
}

float ClippingSample(int channel, int64_t i, double sampleRate) {
    const float sine = Sine(channel, i, sampleRate);  // amplitude 0.5
    if (channel % 2 == 0) {
        // Even channels: a sine with a peak of 2, cut flat at plus and minus 1.
        return std::fmax(-1.0f, std::fmin(1.0f, 4.0f * sine));
    }
    // Odd channels switch every 1/20 s: at 48000 Hz, samples 0 to 2399 are unclipped with a peak
    // of 1.25, samples 2400 to 4799 are cut at 0.9 from a peak of 1.5, and so on.
    const bool overs = static_cast<int64_t>(20.0 * static_cast<double>(i) / sampleRate) % 2 == 0;
    return overs ? 2.5f * sine : std::fmax(-0.9f, std::fmin(0.9f, 3.0f * sine));
}

}  // namespace

std::optional<SignalKind> ParseSignalKind(std::string_view text) {
    for (const auto& k : kKinds) {
        if (text == k.name) {
            return k.kind;
        }
    }
    return std::nullopt;
}

std::string SignalName(SignalKind kind) {
    for (const auto& k : kKinds) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    // A kind that is missing from kKinds is named "?".
    return "?";
}

std::vector<SignalKind> AllSignalKinds() {
    std::vector<SignalKind> kinds;
    for (const auto& k : kKinds) {
        kinds.push_back(k.kind);
    }
    return kinds;
}

Audio MakeSignal(SignalKind kind, int channels, int64_t frames, double sampleRate) {
    // Every sample starts at zero, which Silence keeps; zero channels give no vectors and zero
    // frames give empty ones.
    Audio audio(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    Lcg random(0x6b766c2d686f7374ULL);
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& channel = audio[static_cast<std::size_t>(c)];
        for (int64_t i = 0; i < frames; ++i) {
            float sample = 0.0f;
            switch (kind) {
                case SignalKind::Sine: sample = Sine(c, i, sampleRate); break;
                case SignalKind::Noise: sample = 0.5f * random.NextBipolar(); break;
                case SignalKind::Silence: break;
                case SignalKind::NaN:
                    // Quiet NaNs with varying payloads and both signs, between real samples.
                    sample = (i % 3 == 0) ? Sine(c, i, sampleRate) : std::nanf("") * ((i % 2 == 0) ? 1.0f : -1.0f);
                    break;
                case SignalKind::Infinity:
                    sample =
                        (i % 2 == 0) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
                    break;
                case SignalKind::Denormal:
                    // denorm_min times a factor from 1 to 1000 stays subnormal, with the sign
                    // alternating from sample to sample.
                    sample = std::numeric_limits<float>::denorm_min() * static_cast<float>(1 + (random.Next() % 1000)) *
                             ((i % 2 == 0) ? 1.0f : -1.0f);
                    break;
                case SignalKind::Hostile: sample = HostileSample(c, i, sampleRate, random); break;
                case SignalKind::Clipping: sample = ClippingSample(c, i, sampleRate); break;
                case SignalKind::InPhase:
                case SignalKind::AntiPhase:
                case SignalKind::LeftOnly: sample = StereoSample(kind, c, i, sampleRate); break;
            }
            channel[static_cast<std::size_t>(i)] = sample;
        }
    }
    return audio;
}

}  // namespace VstHost
