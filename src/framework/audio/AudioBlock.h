#pragma once
// One block of audio on its way into a measurement: at most two read-only
// channels and the number of frames each holds. A view (the caller's array of
// channel pointers and a count): building one costs nothing and it owns nothing,
// so the caller's array must outlive it. The usual host block reaches the
// kernels through the very array the core filled, with no copy of its pointers.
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

#include <array>
#include <cassert>
#include <cstdint>

struct AudioBlock {
    static constexpr int32_t kMaxChannels = 2;

    // channelArray holds kMaxChannels pointers.
    AudioBlock(const float* const* channelArray, int32_t frameCount) : channels(channelArray), frames(frameCount) {
        assert(channels != nullptr && "an audio block has its channel array");
        assert(frames >= 1 && "an audio block holds at least one frame");
    }

    const float* Left() const { return channels[0]; }
    const float* Right() const { return channels[1]; }

    // Asserts the block is no longer than preparedFrames, the most the receiver
    // was prepared for; free in Release builds.
    void AssertFits([[maybe_unused]] int32_t preparedFrames) const {
        assert(frames <= preparedFrames && "block longer than the measurement was prepared for");
    }

    const float* const* channels;
    int32_t frames;
};

// The channel pointers of a block whose channels a caller holds apart:
// AudioBlock(ChannelPointers{left, right}.data(), frames) within one expression.
using ChannelPointers = std::array<const float*, AudioBlock::kMaxChannels>;
