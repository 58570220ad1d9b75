/*
 * Checks WrapLines and DrawWrappedText against a RasterFont: breaking at spaces to fit a pixel
 * width, splitting at every line-break style, keeping empty lines, cutting a word too wide for the
 * width with an ellipsis, and placing baselines one line height apart starting at the box's top
 * edge. Each width comes from the font's own MeasureWidth, so the cases hold whatever the glyph
 * metrics are.
 */
#include "platform/text/WrappedText.h"

#include <gtest/gtest.h>

namespace {

using Text::RasterFont;
using Text::WrapLines;
using Lines = std::vector<std::string>;

TEST(WrappedTextTest, BreaksAtSpacesToFitTheWidth) {
    const RasterFont font(Text::kSmallFontPixels);
    // The exact width of "one two": at this width those two words share a line, and one pixel less
    // puts each word on its own line.
    const int oneTwo = font.MeasureWidth("one two");
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"one two three", oneTwo, {"one two", "three"}},
        {"one two three", oneTwo - 1, {"one", "two", "three"}},
        {"one two three", 1000, {"one two three"}},
        {"one\ntwo", 1000, {"one", "two"}},
        {"one\r\ntwo\rthree", 1000, {"one", "two", "three"}},
        {"", 100, {""}},
        {"a\n\nb", 100, {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapLines(font, c.text, c.width), c.lines) << c.text;
}

TEST(WrappedTextTest, AWordTooWideIsCutWithAnEllipsis) {
    const RasterFont font(Text::kSmallFontPixels);
    // The width fits "Overl..." exactly, so the long word is expected to be cut to that and the
    // short word after it to wrap whole onto the next line.
    const int width = font.MeasureWidth("Overl...");
    const Lines lines = WrapLines(font, "Overloaded at", width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Overl...");
    EXPECT_EQ(lines[1], "at");
    EXPECT_LE(font.MeasureWidth(lines[0]), width);
    // No room at all: only the ellipsis remains.
    EXPECT_EQ(WrapLines(font, "word", 0), Lines{"..."});
}

TEST(WrappedTextTest, LinesAreDrawnOneLineHeightApartFromTheTopEdge) {
    const RasterFont font(Text::kNormalFontPixels);
    Raster::Surface s(80, 60, Raster::kWhite);
    Raster::Canvas canvas(&s);
    // The box is only as wide as "HH", so "HH HH" wraps into two lines; the box top of 20 is where
    // the first baseline goes.
    const Raster::Box box{4, 20, 4 + font.MeasureWidth("HH"), 30};
    Text::DrawWrappedText(canvas, font, box, "HH HH", 0);
    // Baselines at the top edge and one line height lower; the second line lies below
    // the box's bottom and is drawn anyway.
    auto rowHasInk = [&s](int y) {
        for (int x = 0; x < s.GetWidth(); ++x)
            if (s.GetPixel(x, y) != Raster::kWhite) return true;
        return false;
    };
    // The ink of "H" ends on row 19, just above the baseline at 20, so row 20 stays blank; the
    // second line repeats this one line height lower.
    EXPECT_TRUE(rowHasInk(19));
    EXPECT_FALSE(rowHasInk(20));
    EXPECT_TRUE(rowHasInk(19 + font.GetLineHeight()));
    EXPECT_FALSE(rowHasInk(20 + font.GetLineHeight()));
}

}  // namespace
