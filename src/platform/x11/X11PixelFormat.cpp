#include "platform/x11/X11PixelFormat.h"

#include <bit>

namespace Platform {

namespace {

std::uint32_t Swapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// An 8-bit value widened to `width` bits (at least 8) by repeating its bits.
std::uint32_t Widened(std::uint32_t value, std::uint32_t width) {
    std::uint64_t repeated = 0;
    std::uint32_t bits = 0;
    while (bits < width) {
        repeated = (repeated << 8) | value;
        bits += 8;
    }
    return static_cast<std::uint32_t>(repeated >> (bits - width));
}

bool IsUsableMask(std::uint32_t mask) {
    if (mask == 0) return false;
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0 && std::popcount(mask) >= 8;
}

}  // namespace

bool X11PixelFormat::IsUsable(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
    return IsUsableMask(redMask) && IsUsableMask(greenMask) && IsUsableMask(blueMask);
}

X11PixelFormat::X11PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                               std::uint8_t depth, bool swapBytes)
    : mChannels(), mEncoded(), mFill(0), mDepth(depth), mSwapBytes(swapBytes), mPlain(false) {
    const std::uint32_t masks[] = {redMask, greenMask, blueMask};
    for (std::size_t c = 0; c < 3; ++c) {
        Channel& channel = mChannels[c];
        channel.mask = masks[c];
        channel.shift = masks[c] != 0 ? static_cast<std::uint32_t>(std::countr_zero(masks[c])) : 0;
        channel.width = static_cast<std::uint32_t>(std::popcount(masks[c]));
        channel.drop = channel.width >= 8 ? channel.width - 8 : 0;
        for (std::uint32_t v = 0; v < 256; ++v) {
            mEncoded[c][v] = channel.width >= 8 ? (Widened(v, channel.width) << channel.shift) & channel.mask : 0;
        }
    }
    const std::uint32_t depthBits = depth >= 32 ? ~0u : (1u << depth) - 1u;
    mFill = depthBits & ~(redMask | greenMask | blueMask);
    mPlain = redMask == 0xFF0000u && greenMask == 0xFF00u && blueMask == 0xFFu && mFill == 0 && !swapBytes;
}

void X11PixelFormat::Encode(const Raster::Pixel* source, std::uint32_t* target, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = Value(source[i]);
        target[i] = mSwapBytes ? Swapped(value) : value;
    }
}

void X11PixelFormat::Decode(const std::uint32_t* source, Raster::Pixel* target, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = mSwapBytes ? Swapped(source[i]) : source[i];
        Raster::Pixel p = 0;
        for (const Channel& channel : mChannels) {
            p = (p << 8) | ((((value & channel.mask) >> channel.shift) >> channel.drop) & 0xFFu);
        }
        target[i] = p;
    }
}

}  // namespace Platform
