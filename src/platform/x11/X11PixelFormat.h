#pragma once
// How an RGB pixel (0xRRGGBB, 8 bits a channel) is laid out in a pixel of an X visual of
// true colour with 32 bits per pixel: each channel where its mask says, its 8 bits widened
// to the mask's width by repeating them (10 bits: (v << 2) | (v >> 6), so white stays
// white), the bits of the depth that no mask holds (a depth-32 visual's alpha) all ones so a
// compositor shows the pixel opaque; then in the server's byte order. Reading back takes the
// top 8 bits of each channel, so a picture comes back as it was sent.
//
// Threads: immutable after construction; any thread.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/raster/RasterTypes.h"

namespace Platform {

class X11PixelFormat {
public:
    // True when a visual with these masks can show our pictures: each mask one run of bits,
    // at least 8 bits wide.
    static bool IsUsable(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

    // The masks of a usable visual (see IsUsable), its depth (24 ... 32), and whether the
    // server's image byte order is not ours.
    X11PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask, std::uint8_t depth,
                   bool swapBytes);

    std::uint8_t Depth() const { return mDepth; }
    // Pixels go to the server as they lie in memory (0xFF0000, 0xFF00, 0xFF at depth 24, in
    // our byte order): rows are copied, not converted.
    bool IsPlain() const { return mPlain; }

    // The visual's pixel value of an RGB pixel (a window's background, before byte order).
    std::uint32_t Value(Raster::Pixel pixel) const;
    // Rows of pixels to and from the server's image data.
    void Encode(const Raster::Pixel* source, std::uint32_t* target, std::size_t count) const;
    void Decode(const std::uint32_t* source, Raster::Pixel* target, std::size_t count) const;

private:
    // A usable visual's channels are 8 to 16 bits wide (three of at least 8 in 32 bits), so
    // each is widened by arithmetic, in a loop the compiler vectorises: the 8-bit value
    // doubled to 16 bits (v * 0x101), its top `width` bits, put in place.
    struct Channel {
        std::uint32_t mask = 0;
        std::uint32_t shift = 0;
        std::uint32_t width = 0;
        std::uint32_t down = 0;  // 16 - width: the 16-bit value's bits below the channel's
        std::uint32_t drop = 0;  // bits below the top 8 that reading back leaves out
    };

    std::array<Channel, 3> mChannels;  // red, green, blue
    std::uint32_t mFill;               // bits of the depth outside the masks: all ones
    std::uint8_t mDepth;
    bool mSwapBytes;
    bool mPlain;
};

}  // namespace Platform
