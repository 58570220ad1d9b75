#pragma once
// One size of the editors' sans-serif face (the embedded Liberation Sans, metric-compatible
// with Arial), rendered with FreeType into a raster canvas.
//
// Text is 8-bit (Windows-1252), or UTF-8 (file names) through MeasureUtf8 and DrawUtf8.
// Each character advances by a whole number of pixels and no kerning applies, so
// MeasureWidth of a string is exactly how far DrawText moves, and drawing "ab" equals
// drawing "a" and then "b" at the measured width (the same for the UTF-8 pair).
//
// One font belongs to one thread at a time (it caches glyphs); make one per draw context.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/raster/Canvas.h"
#include "platform/raster/RasterTypes.h"
#include "platform/text/Windows1252.h"

namespace Text {

// Pixel heights of "Arial" 7 and 8 points on a 96 dots-per-inch screen.
constexpr std::int32_t kSmallFontPixels = 9;
constexpr std::int32_t kNormalFontPixels = 11;

class RasterFont {
public:
    // Throws std::runtime_error when the face cannot be loaded or sized
    // (pixelSize must be 1 to 255).
    explicit RasterFont(std::int32_t pixelSize);
    ~RasterFont();
    RasterFont(const RasterFont&) = delete;
    RasterFont& operator=(const RasterFont&) = delete;

    std::int32_t GetPixelSize() const;
    // Pixels above and below the baseline; their sum is the line height.
    std::int32_t GetAscent() const;
    std::int32_t GetDescent() const;
    std::int32_t GetLineHeight() const { return GetAscent() + GetDescent(); }

    std::int32_t GetAdvance(unsigned char c) const;
    std::int32_t MeasureWidth(std::string_view text) const;

    // Draws text with its baseline at y and its origin at x (glyphs may reach a pixel or so
    // left of x, as the face designs them); blends the glyph coverage in colour, so the
    // background stays. Returns the width drawn (MeasureWidth).
    std::int32_t DrawText(Raster::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                          Raster::Pixel colour) const;

    // UTF-8 text: each character with the face's glyph; a character the face lacks and a
    // byte that is not UTF-8 (Utf8.h) show the face's missing-glyph mark, a hollow box.
    std::int32_t MeasureUtf8(std::string_view text) const;
    std::int32_t DrawUtf8(Raster::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                          Raster::Pixel colour) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Text
