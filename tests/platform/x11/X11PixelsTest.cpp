// Pictures to a window and back on a real X server (Xvfb; skipped without one): a picture
// of several hundred kilobytes goes in bands of whole rows, each within the server's
// request length, and every band lands where it belongs; so does a part of a picture
// (its rows copied out of the surface).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/raster/Surface.h"
#include "platform/x11/X11Window.h"

namespace {

constexpr std::int32_t kWidth = 600;
constexpr std::int32_t kHeight = 450;

Raster::Pixel Pattern(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return (static_cast<std::uint32_t>(x) * 0x010307u + static_cast<std::uint32_t>(y) * 0x0B0503u + seed) & 0xFFFFFFu;
}

Raster::Surface PatternSurface(std::uint32_t seed) {
    Raster::Surface surface(kWidth, kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) surface.SetPixel(x, y, Pattern(x, y, seed));
    }
    return surface;
}

// The first pixel where the window differs from what it should show; -1 when none.
std::int64_t FirstDifference(const Raster::Surface& shown, const Raster::Surface& expected) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            if (shown.GetPixel(x, y) != expected.GetPixel(x, y)) return static_cast<std::int64_t>(y) * kWidth + x;
        }
    }
    return -1;
}

TEST(X11PixelsTest, AWholePictureAndAPartOfAnotherLandWhereTheyBelong) {
    if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
    Platform::X11Window window(0, kWidth, kHeight, "pixels");
    const Raster::Surface first = PatternSurface(0);
    window.Present(first, first.GetBounds());
    window.Sync();
    Raster::Surface shown;
    ASSERT_TRUE(window.Capture(shown));
    ASSERT_EQ(shown.GetWidth(), kWidth);
    ASSERT_EQ(shown.GetHeight(), kHeight);
    EXPECT_EQ(FirstDifference(shown, first), -1);

    // A box of another picture, not starting at the left edge, over the first.
    const Raster::Surface second = PatternSurface(0x405060);
    const Raster::Box box{17, 33, 517, 401};
    window.Present(second, box);
    window.Sync();
    Raster::Surface expected = first;
    for (std::int32_t y = box.top; y < box.bottom; ++y) {
        for (std::int32_t x = box.left; x < box.right; ++x) expected.SetPixel(x, y, second.GetPixel(x, y));
    }
    ASSERT_TRUE(window.Capture(shown));
    EXPECT_EQ(FirstDifference(shown, expected), -1);
    EXPECT_FALSE(window.IsGone());
}

}  // namespace
