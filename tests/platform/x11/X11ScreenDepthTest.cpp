// Our window on a screen of 10 bits a channel (Xvfb -screen 0 WxHx30; skipped on other
// screens): each colour fills the channels' 10 bits as the server holds them, so white is
// white and every shade keeps its place, where 8-bit values copied as they are land in the
// wrong bits.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/raster/Surface.h"
#include "platform/x11/X11Window.h"

// Xlib last: its macros clash with names in the headers above.
#include "support/X11WindowPixels.h"

namespace {

TEST(X11ScreenDepth30, ColoursFillTheTenBitChannelsAsTheServerHoldsThem) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const int depth = DefaultDepth(display, DefaultScreen(display));
    if (depth != 30) {
        XCloseDisplay(display);
        GTEST_SKIP() << "a screen of depth " << depth << ", not 30";
    }
    struct Colour {
        Raster::Pixel rgb;
        unsigned long value;  // 0x3FF00000 red, 0xFFC00 green, 0x3FF blue
    };
    const Colour colours[] = {
        {0xFFFFFF, 0x3FFFFFFF},
        {0x000000, 0x00000000},
        {0xFF8001, (0x3FFul << 20) | (0x202ul << 10) | 0x004ul},
        {0x40C0A0, (0x101ul << 20) | (0x303ul << 10) | 0x282ul},
    };
    constexpr std::int32_t kCell = 10;
    constexpr std::int32_t kCount = static_cast<std::int32_t>(std::size(colours));
    Platform::X11Window window(0, kCell * kCount, kCell, "ten bits");
    Raster::Surface surface(kCell * kCount, kCell);
    for (std::int32_t i = 0; i < kCount; ++i) {
        for (std::int32_t y = 0; y < kCell; ++y) {
            for (std::int32_t x = 0; x < kCell; ++x) surface.SetPixel(i * kCell + x, y, colours[i].rgb);
        }
    }
    window.Present(surface, surface.GetBounds());
    window.Sync();

    X11WindowPixels shown;
    ASSERT_TRUE(shown.Read(display, window.GetWindowId()));
    EXPECT_EQ(shown.depth, 30);
    ASSERT_EQ(shown.masks[0], 0x3FF00000ul);  // the root visual's order, which the window chose
    for (std::int32_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(shown.At(i * kCell + 5, 5), colours[i].value) << std::hex << "colour " << colours[i].rgb;
    }
    XCloseDisplay(display);
}

}  // namespace
