#pragma once
// One block of audio on its way into a measurement: at most two read-only
// channels and the number of frames each holds. A plain value (two pointers and
// a count): building one costs nothing and it owns nothing.
//
// Invariant (asserted in Debug builds):
// - 1 <= frames (checked when the block is made);
// - at most kMaxChannels channels; a channel is absent (null) only where the
//   receiving measurement's contract allows it (the right channel of a mono
//   measurement, for instance);
// - frames <= the maximum block the receiving measurement was prepared for
//   (checked by the measurement with AssertFits).
//
// Why no measurement cuts a block: the plug-in core hands ProcessAudio blocks
// of at most its block size, and the product core prepares every service with
// that block size while the core's process gate is closed (no block is in
// flight while a measurement resizes). A longer block below the core is a
// fault in the caller, not something to measure in pieces.

#include <cassert>
#include <cstdint>

struct AudioBlock {
    static constexpr int32_t kMaxChannels = 2;

    AudioBlock(const float* left, const float* right, int32_t frameCount) : channels{left, right}, frames(frameCount) {
        assert(frames >= 1 && "an audio block holds at least one frame");
    }

    const float* Left() const { return channels[0]; }
    const float* Right() const { return channels[1]; }

    // Asserts the block is no longer than preparedFrames, the most the receiver
    // was prepared for; free in Release builds.
    void AssertFits([[maybe_unused]] int32_t preparedFrames) const {
        assert(frames <= preparedFrames && "block longer than the measurement was prepared for");
    }

    const float* channels[kMaxChannels];
    int32_t frames;
};
