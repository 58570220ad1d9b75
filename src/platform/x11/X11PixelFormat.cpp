/*
 * Converts between 0xRRGGBB pixels and a true-colour visual's pixel values. The constructor works
 * out each channel's shift, widening and narrowing once. Encode places the channels, ORs in the
 * fill bits, then swaps bytes for the server. Decode swaps back first.
 */
#include "platform/x11/X11PixelFormat.h"

#include <bit>

namespace Platform {

namespace {

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
std::uint32_t Swapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// An 8-bit value widened to the channel's width (8 to 16 bits) by repeating its bits, in place.
std::uint32_t Placed(std::uint32_t value, std::uint32_t down, std::uint32_t shift) {
    // 0xAB * 0x101 is 0xABAB; for a 10-bit channel down is 6 and 0xABAB >> 6 is 0x2AE, so 0xFF
    // gives 0x3FF and 0 stays 0.
    return ((value * 0x101u) >> down) << shift;
}

bool IsUsableMask(std::uint32_t mask) {
    if (mask == 0) return false;
    // Shifted down to bit 0, a contiguous mask is a run of ones that shares no bit with run + 1:
    // 0xFF00 gives 0xFF, and 0xFF & 0x100 is 0, while 0xF0F0 gives 0xF0F, which fails.
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0 && std::popcount(mask) >= 8;
}

}  // namespace

bool X11PixelFormat::IsUsable(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
    return IsUsableMask(redMask) && IsUsableMask(greenMask) && IsUsableMask(blueMask);
}

X11PixelFormat::X11PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                               std::uint8_t depth, bool swapBytes)
    : mChannels(), mFill(0), mDepth(depth), mSwapBytes(swapBytes), mPlain(false) {
    const std::uint32_t masks[] = {redMask, greenMask, blueMask};
    for (std::size_t c = 0; c < 3; ++c) {
        Channel& channel = mChannels[c];
        channel.mask = masks[c];
        channel.shift = masks[c] != 0 ? static_cast<std::uint32_t>(std::countr_zero(masks[c])) : 0;
        channel.width = static_cast<std::uint32_t>(std::popcount(masks[c]));
        channel.down = channel.width <= 16 ? 16 - channel.width : 0;
        channel.drop = channel.width >= 8 ? channel.width - 8 : 0;
    }
    // A shift by 32 is undefined, so depth 32 takes all bits. With 8-bit masks the fill is then
    // 0xFF000000; at depth 24 it is 0.
    const std::uint32_t depthBits = depth >= 32 ? ~0u : (1u << depth) - 1u;
    mFill = depthBits & ~(redMask | greenMask | blueMask);
    mPlain = redMask == 0xFF0000u && greenMask == 0xFF00u && blueMask == 0xFFu && mFill == 0 && !swapBytes;
}

std::uint32_t X11PixelFormat::Value(Raster::Pixel pixel) const {
    return mFill | Placed((pixel >> 16) & 0xFFu, mChannels[0].down, mChannels[0].shift) |
           Placed((pixel >> 8) & 0xFFu, mChannels[1].down, mChannels[1].shift) |
           Placed(pixel & 0xFFu, mChannels[2].down, mChannels[2].shift);
}

void X11PixelFormat::Encode(const Raster::Pixel* source, std::uint32_t* target, std::size_t count) const {
    // The channels' numbers in locals, so the loop holds no loads but the pixels'.
    const std::uint32_t fill = mFill;
    const Channel r = mChannels[0];
    const Channel g = mChannels[1];
    const Channel b = mChannels[2];
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        target[i] = fill | Placed((p >> 16) & 0xFFu, r.down, r.shift) | Placed((p >> 8) & 0xFFu, g.down, g.shift) |
                    Placed(p & 0xFFu, b.down, b.shift);
    }
    if (mSwapBytes) {
        for (std::size_t i = 0; i < count; ++i) target[i] = Swapped(target[i]);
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
