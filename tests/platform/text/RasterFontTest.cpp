#include "platform/text/RasterFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/raster/Surface.h"

namespace {

using Raster::Canvas;
using Raster::Pixel;
using Raster::Surface;
using Text::RasterFont;

constexpr Pixel kWhitePaper = Raster::kWhite;

// Columns and rows that carry ink.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom inclusive
    bool Any() const { return right >= 0; }
};

Ink FindInk(const Surface& s) {
    Ink ink;
    for (int y = 0; y < s.GetHeight(); ++y) {
        for (int x = 0; x < s.GetWidth(); ++x) {
            if (s.GetPixel(x, y) == kWhitePaper) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

bool SamePixels(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

class RasterFontTest : public ::testing::TestWithParam<int> {};

TEST_P(RasterFontTest, WidthIsExactlyWhatDrawingAdvances) {
    const RasterFont font(GetParam());
    const std::string texts[] = {"-12.5 dB", "Wg", "Peak Hold", "iiii", "W"};
    for (const std::string& text : texts) {
        Surface whole(120, 30, kWhitePaper), pieces(120, 30, kWhitePaper);
        Canvas wholeCanvas(&whole), piecesCanvas(&pieces);
        EXPECT_EQ(font.DrawText(wholeCanvas, 10, 20, text, 0), font.MeasureWidth(text)) << text;
        // Drawn piece by piece at the measured widths, the text comes out the same.
        int x = 10;
        for (char c : text) x += font.DrawText(piecesCanvas, x, 20, std::string(1, c), 0);
        EXPECT_EQ(x - 10, font.MeasureWidth(text));
        EXPECT_TRUE(SamePixels(whole, pieces)) << text;
        // The ink stays within the measured width (a pixel of side bearing aside).
        const Ink ink = FindInk(whole);
        ASSERT_TRUE(ink.Any()) << text;
        EXPECT_GE(ink.left, 10 - 1) << text;
        EXPECT_LE(ink.right, 10 + font.MeasureWidth(text)) << text;
    }
}

TEST_P(RasterFontTest, TextSitsOnItsBaseline) {
    const RasterFont font(GetParam());
    Surface s(40, 30, kWhitePaper);
    Canvas canvas(&s);
    font.DrawText(canvas, 5, 20, "H", 0);
    const Ink ink = FindInk(s);
    EXPECT_EQ(ink.bottom, 19);  // the row just above the baseline
    EXPECT_GE(ink.top, 20 - font.GetAscent());
    EXPECT_EQ(font.GetLineHeight(), font.GetAscent() + font.GetDescent());
    EXPECT_GE(font.GetLineHeight(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(BothEditorSizes, RasterFontTest,
                         ::testing::Values(Text::kSmallFontPixels, Text::kNormalFontPixels));

TEST(RasterFontSizes, TheNormalFontIsLargerThanTheSmallOne) {
    const RasterFont small(Text::kSmallFontPixels), normal(Text::kNormalFontPixels);
    EXPECT_EQ(small.GetPixelSize(), 9);
    EXPECT_EQ(normal.GetPixelSize(), 11);
    EXPECT_LT(small.MeasureWidth("Multimeter 0123456789"), normal.MeasureWidth("Multimeter 0123456789"));
    EXPECT_LT(small.GetLineHeight(), normal.GetLineHeight());
    EXPECT_EQ(small.MeasureWidth(""), 0);
    EXPECT_GT(small.GetAdvance(' '), 0);
    EXPECT_THROW(RasterFont(0), std::runtime_error);
}

TEST(RasterFontSizes, DigitsShareOneWidthAsInArial) {
    const RasterFont font(Text::kNormalFontPixels);
    for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(font.GetAdvance(d), font.GetAdvance('0')) << d;
}

TEST(RasterFontText, EightBitTextIsWindows1252) {
    EXPECT_EQ(Text::CodePointOf('A'), U'A');
    EXPECT_EQ(Text::CodePointOf(0x80), U'\u20AC');
    EXPECT_EQ(Text::CodePointOf(0x96), U'\u2013');
    EXPECT_EQ(Text::CodePointOf(0xB0), U'\u00B0');
    EXPECT_EQ(Text::CodePointOf(0xE9), U'\u00E9');
    // From UTF-8: what the encoding lacks (Cyrillic, a byte that is not UTF-8) is left out.
    EXPECT_EQ(Text::Windows1252FromUtf8("d\xC3\xA9\xE2\x82\xAC\xD0\xB6\xFF!"), "d\xE9\x80!");
    const RasterFont font(Text::kNormalFontPixels);
    Surface s(20, 20, kWhitePaper);
    Canvas canvas(&s);
    font.DrawText(canvas, 2, 15, "\xB5", 0);  // micro sign
    EXPECT_TRUE(FindInk(s).Any());
}

// UTF-8 text (a typed path): each character with its own glyph, so the Windows-1252 ones look
// and measure as in 8-bit text, and Cyrillic and Greek draw the face's letters; a character
// the face lacks and a byte that is not UTF-8 show one mark, a hollow box, each.
TEST(RasterFontText, Utf8TextDrawsEachCharactersGlyphAndAMarkForWhatHasNone) {
    const RasterFont font(Text::kNormalFontPixels);
    const auto draw = [&](std::string_view text, bool utf8) {
        auto s = std::make_unique<Surface>(60, 20, kWhitePaper);
        Canvas canvas(s.get());
        const int width = utf8 ? font.DrawUtf8(canvas, 4, 15, text, 0) : font.DrawText(canvas, 4, 15, text, 0);
        EXPECT_EQ(width, utf8 ? font.MeasureUtf8(text) : font.MeasureWidth(text)) << text;
        return s;
    };
    EXPECT_EQ(font.MeasureUtf8(""), 0);
    EXPECT_EQ(font.MeasureUtf8("d\xC3\xA9\xE2\x82\xAC"), font.MeasureWidth("d\xE9\x80"));
    EXPECT_TRUE(SamePixels(*draw("d\xC3\xA9\xE2\x82\xAC", true), *draw("d\xE9\x80", false)));

    const auto mark = draw("\xFF", true);  // not UTF-8
    const Ink box = FindInk(*mark);
    ASSERT_TRUE(box.Any());
    EXPECT_GE(box.right - box.left, 2);  // a box, not a dot
    const int markWidth = font.MeasureUtf8("\xFF");
    EXPECT_GT(markWidth, 0);
    const struct {
        const char* text;
        bool isMark;
        int width;  // 0: any
    } cases[] = {
        {"\xD0\xB6", false, 0},              // Cyrillic zhe
        {"\xCE\xBB", false, 0},              // Greek lambda
        {"\xE4\xB8\x80", true, markWidth},   // a CJK character: not in the face
        {"\xC3", true, markWidth},           // a cut sequence
        {"\xE2\x82", false, 2 * markWidth},  // two lone bytes: two marks
    };
    for (const auto& c : cases) {
        const auto drawn = draw(c.text, true);
        EXPECT_TRUE(FindInk(*drawn).Any()) << c.text;
        EXPECT_EQ(SamePixels(*drawn, *mark), c.isMark) << c.text;
        if (c.width != 0) {
            EXPECT_EQ(font.MeasureUtf8(c.text), c.width) << c.text;
        }
    }
}

}  // namespace
