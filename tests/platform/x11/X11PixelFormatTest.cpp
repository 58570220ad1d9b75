// RGB pixels in the pixel values of the visuals an X server offers: the classic 24-bit one,
// a compositor's 32-bit ARGB one (alpha opaque), 10 bits a channel in either channel order,
// and a server of the other byte order; and back, as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/x11/X11PixelFormat.h"

namespace {

using Platform::X11PixelFormat;

struct FormatCase {
    const char* name;
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint8_t depth;
    bool swap;
    bool plain;
    // The value of 0xFF8001 (a full, a middle and a low channel) as sent.
    std::uint32_t sample;
};

const FormatCase kFormats[] = {
    {"classic 24 bits", 0xFF0000, 0xFF00, 0xFF, 24, false, true, 0x00FF8001},
    {"ARGB 32 bits", 0xFF0000, 0xFF00, 0xFF, 32, false, false, 0xFFFF8001},
    // 10 bits: (v << 2) | (v >> 6): 0xFF -> 0x3FF, 0x80 -> 0x202, 0x01 -> 0x004.
    {"30 bits RGB", 0x3FF00000, 0xFFC00, 0x3FF, 30, false, false, (0x3FFu << 20) | (0x202u << 10) | 0x004u},
    {"30 bits BGR", 0x3FF, 0xFFC00, 0x3FF00000, 30, false, false, (0x004u << 20) | (0x202u << 10) | 0x3FFu},
    {"other byte order", 0xFF0000, 0xFF00, 0xFF, 24, true, false, 0x0180FF00},
};

TEST(X11PixelFormat, PixelsTakeTheVisualsLayoutAndComeBackAsTheyWere) {
    std::vector<Raster::Pixel> pixels;
    for (std::uint32_t v = 0; v < 256; ++v) pixels.push_back(v << 16 | (255 - v) << 8 | (v * 7 & 0xFF));
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(X11PixelFormat::IsUsable(c.red, c.green, c.blue));
        const X11PixelFormat format(c.red, c.green, c.blue, c.depth, c.swap);
        EXPECT_EQ(format.IsPlain(), c.plain);
        const Raster::Pixel sample = 0xFF8001;
        std::uint32_t sent = 0;
        format.Encode(&sample, &sent, 1);
        EXPECT_EQ(sent, c.sample);

        std::vector<std::uint32_t> values(pixels.size());
        format.Encode(pixels.data(), values.data(), pixels.size());
        std::vector<Raster::Pixel> back(pixels.size());
        format.Decode(values.data(), back.data(), back.size());
        EXPECT_EQ(back, pixels);
    }
}

TEST(X11PixelFormat, AWindowsBackgroundIsAValueOfItsVisualInTheServersNumbers) {
    const X11PixelFormat argb(0xFF0000, 0xFF00, 0xFF, 32, true);
    EXPECT_EQ(argb.Value(Raster::kBlack), 0xFF000000u);  // opaque, whatever the byte order of images
    const X11PixelFormat tenBits(0x3FF00000, 0xFFC00, 0x3FF, 30, false);
    EXPECT_EQ(tenBits.Value(Raster::kWhite), 0x3FFFFFFFu);
}

TEST(X11PixelFormat, ChannelsOfFewerThanEightBitsOrBrokenMasksAreNotUsable) {
    struct Masks {
        std::uint32_t red, green, blue;
    };
    const Masks unusable[] = {
        {0xF800, 0x7E0, 0x1F},     // 16 bits a pixel
        {0x7C00, 0x3E0, 0x1F},     // 15 bits
        {0xFF0000, 0xFF00, 0},     // no blue
        {0xFF0F00, 0xF000, 0xFF},  // red in two runs
    };
    for (const Masks& m : unusable) EXPECT_FALSE(X11PixelFormat::IsUsable(m.red, m.green, m.blue)) << std::hex << m.red;
}

}  // namespace
