#pragma once
// Test signals for running audio through a plug-in: ordinary ones (sine, noise, silence)
// and hostile ones (NaN, infinities, denormals, and a mix of all of them with signed zeros
// and extreme finite values). Deterministic: the same arguments give the same samples.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VstHost {

enum class SignalKind {
    Sine,
    Noise,
    Silence,
    NaN,
    Infinity,
    Denormal,
    Hostile,
    Clipping,
    InPhase,
    AntiPhase,
    LeftOnly
};

// Channels of equal length, one vector per channel.
using Audio = std::vector<std::vector<float>>;

// The kind named by text ("sine", "noise", "silence", "nan", "inf", "denormal", "hostile",
// "clip", "inphase", "antiphase", "left").
std::optional<SignalKind> ParseSignalKind(std::string_view text);
std::string SignalName(SignalKind kind);
// Every kind, in the order above.
std::vector<SignalKind> AllSignalKinds();

// frames samples per channel at the given rate. The sine is 997 Hz at -6 dBFS, shifted in
// phase per channel so that the channels differ. The clipping signal is that sine driven
// far over full scale: hard-clipped flat at full scale in even channels (clips, no overs);
// in odd channels 1.25 times full scale (overs) for 50 ms, then flat-topped at 0.9 for
// 50 ms (hidden clips), in turn. The three stereo signals use the sine without the shift:
// the same in every channel (in phase), inverted in odd channels (anti-phase), or in
// channel 0 alone with the others silent (left).
Audio MakeSignal(SignalKind kind, int channels, int64_t frames, double sampleRate);

}  // namespace VstHost
