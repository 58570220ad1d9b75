/*
 * Draws and measures text with FreeType. The constructor loads the embedded face at one pixel size
 * and reads its rounded ascent and descent. Impl renders each glyph on first use into a cached
 * gray coverage bitmap with a rounded advance: 8-bit text is looked up by byte in a 256-slot
 * array, and UTF-8 units are looked up by the face's glyph index. Draw blends a glyph at the pen
 * and returns the pen moved by its advance, so drawing and measuring add the same advances.
 */
#include "platform/text/RasterFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/EmbeddedFont.h"
#include "platform/text/Utf8.h"
#include "platform/text/Windows1252.h"

namespace Text {

namespace {

// Converts 26.6 fixed point to whole pixels, rounding halves up: 416 (6.5 px) gives 7, and 415
// gives 6.
std::int32_t RoundedPixels(FT_Pos value26_6) { return static_cast<std::int32_t>((value26_6 + 32) >> 6); }

}  // namespace

struct RasterFont::Impl {
    struct Glyph {
        // Set before rendering, so a glyph that fails to load or render stays cached as it is,
        // with zero advance or no bitmap, and is never retried.
        bool loaded = false;
        std::int32_t advance = 0;
        std::int32_t left = 0;  // from the pen to the bitmap's left column
        std::int32_t top = 0;   // from the baseline up to the bitmap's top row
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> coverage;  // width x height, rows packed
    };

    Impl() : library(nullptr), face(nullptr), pixelSize(0), ascent(0), descent(0), glyphs(), glyphsByIndex() {}
    ~Impl() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    const Glyph& GetGlyph(unsigned char c) {
        Glyph& g = glyphs[c];
        // Maps the Windows-1252 byte to its code point before asking the face for an index.
        if (!g.loaded) Render(FT_Get_Char_Index(face, CodePointOf(c)), g);
        return g;
    }

    // A UTF-8 unit's glyph: index 0, the face's missing-glyph mark, for a character it
    // lacks and for a byte that is not UTF-8.
    const Glyph& GetGlyph(const Utf8Unit& unit) {
        const FT_UInt index = unit.valid ? FT_Get_Char_Index(face, unit.codePoint) : 0;
        // Keyed by glyph index, so every unit the face lacks and every invalid byte share the one
        // entry for index 0.
        Glyph& g = glyphsByIndex[index];
        if (!g.loaded) Render(index, g);
        return g;
    }

    void Render(FT_UInt index, Glyph& g) {
        g.loaded = true;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = RoundedPixels(slot->advance.x);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Only 8-bit gray bitmaps are copied; any other mode leaves the glyph with its advance but
        // no coverage.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<std::int32_t>(bitmap.width);
        g.height = static_cast<std::int32_t>(bitmap.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
        for (std::int32_t row = 0; row < g.height; ++row) {
            // Rows are copied one at a time because pitch, the source row stride, may differ from
            // the width; coverage packs each row at width bytes.
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(src, src + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width);
        }
    }

    // Blends the glyph with its origin at pen on the baseline y; returns the next pen.
    static std::int64_t Draw(Raster::Canvas& canvas, std::int64_t pen, std::int32_t y, const Glyph& g,
                             Raster::Pixel colour) {
        const std::int64_t gx = pen + g.left, gy = std::int64_t{y} - g.top;
        // The 64-bit pen keeps long strings from overflowing; a glyph with no coverage, or whose
        // position lies outside 32-bit range, is not blended but still advances the pen.
        if (!g.coverage.empty() && gx >= INT32_MIN && gx <= INT32_MAX && gy >= INT32_MIN && gy <= INT32_MAX) {
            canvas.BlendCoverage(static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy), g.coverage.data(),
                                 g.width, g.height, g.width, colour);
        }
        return pen + g.advance;
    }

    FT_Library library;
    FT_Face face;
    std::int32_t pixelSize;
    std::int32_t ascent;
    std::int32_t descent;
    std::array<Glyph, 256> glyphs;
    std::unordered_map<FT_UInt, Glyph> glyphsByIndex;  // UTF-8 text's glyphs
};

RasterFont::RasterFont(std::int32_t pixelSize) : mImpl(std::make_unique<Impl>()) {
    if (pixelSize < 1 || pixelSize > 255) {
        throw std::runtime_error("font pixel size out of range: " + std::to_string(pixelSize));
    }
    if (FT_Init_FreeType(&mImpl->library) != 0) {
        // Reset to null so that ~Impl, which runs as the throw destroys mImpl, does not free a
        // library that never started.
        mImpl->library = nullptr;
        throw std::runtime_error("FreeType cannot start");
    }
    if (FT_New_Memory_Face(mImpl->library, kEmbeddedSansFont, static_cast<FT_Long>(kEmbeddedSansFontSize), 0,
                           &mImpl->face) != 0) {
        mImpl->face = nullptr;
        throw std::runtime_error("the embedded font cannot be loaded");
    }
    // A face that cannot be sized is released, together with the library, when the throw destroys
    // mImpl.
    if (FT_Set_Pixel_Sizes(mImpl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        throw std::runtime_error("the embedded font cannot be sized to " + std::to_string(pixelSize) + " pixels");
    }
    mImpl->pixelSize = pixelSize;
    const FT_Size_Metrics& m = mImpl->face->size->metrics;
    mImpl->ascent = RoundedPixels(m.ascender);
    // FreeType gives the descender as negative below the baseline, so it is negated to give a
    // positive descent.
    mImpl->descent = RoundedPixels(-m.descender);
}

RasterFont::~RasterFont() = default;

std::int32_t RasterFont::GetPixelSize() const { return mImpl->pixelSize; }
std::int32_t RasterFont::GetAscent() const { return mImpl->ascent; }
std::int32_t RasterFont::GetDescent() const { return mImpl->descent; }

std::int32_t RasterFont::GetAdvance(unsigned char c) const { return mImpl->GetGlyph(c).advance; }

std::int32_t RasterFont::MeasureWidth(std::string_view text) const {
    std::int32_t width = 0;
    for (char c : text) width += GetAdvance(static_cast<unsigned char>(c));
    return width;
}

std::int32_t RasterFont::DrawText(Raster::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                                  Raster::Pixel colour) const {
    std::int64_t pen = x;
    for (char c : text) pen = Impl::Draw(canvas, pen, y, mImpl->GetGlyph(static_cast<unsigned char>(c)), colour);
    // Returns how far the pen moved, which equals MeasureWidth of the same text because both add
    // the same cached advances.
    return static_cast<std::int32_t>(pen - x);
}

std::int32_t RasterFont::MeasureUtf8(std::string_view text) const {
    std::int32_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Unit unit = DecodeUtf8(text, pos);
        width += mImpl->GetGlyph(unit).advance;
        // An invalid byte decodes as a unit one byte long, so the loop always moves forward.
        pos += unit.length;
    }
    return width;
}

std::int32_t RasterFont::DrawUtf8(Raster::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                                  Raster::Pixel colour) const {
    std::int64_t pen = x;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Unit unit = DecodeUtf8(text, pos);
        pen = Impl::Draw(canvas, pen, y, mImpl->GetGlyph(unit), colour);
        pos += unit.length;
    }
    return static_cast<std::int32_t>(pen - x);
}

}  // namespace Text
