/*
 * Splits text into paragraphs at line feeds and each paragraph into lines at spaces so that each
 * line fits a pixel width, measured with the font's advances. DrawWrappedText then draws those
 * lines one line height apart. An empty paragraph still gives one empty line, and a word too wide
 * to fit alone is cut to a leading part plus "...".
 */
#include "platform/text/WrappedText.h"

namespace Text {

namespace {

constexpr std::string_view kEllipsis = "...";

// The longest start of word that fits with the ellipsis after it.
std::string CutWithEllipsis(const RasterFont& font, std::string_view word, std::int32_t width) {
    // This is the room left for characters once the ellipsis is placed. For example, with width
    // 30, "..." measuring 18 and advances of 6, two characters are kept. If the ellipsis alone is
    // wider than the width, the room is negative and only "..." is returned.
    const std::int32_t room = width - font.MeasureWidth(kEllipsis);
    std::int32_t used = 0;
    std::size_t keep = 0;
    while (keep < word.size()) {
        const std::int32_t next = used + font.GetAdvance(static_cast<unsigned char>(word[keep]));
        if (next > room) break;
        used = next;
        ++keep;
    }
    return std::string(word.substr(0, keep)) + std::string(kEllipsis);
}

void WrapParagraph(const RasterFont& font, std::string_view paragraph, std::int32_t width,
                   std::vector<std::string>& lines) {
    std::string line;
    bool lineHasWord = false;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t space = paragraph.find(' ', pos);
        const std::string_view word =
            paragraph.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
        if (!lineHasWord) {
            line = std::string(word);
            lineHasWord = true;
        } else if (font.MeasureWidth(line) + font.GetAdvance(' ') + font.MeasureWidth(word) <= width) {
            line += ' ';
            line += word;
        } else {
            lines.push_back(line);
            line = std::string(word);
        }
        // A word that alone does not fit is cut where it stands.
        if (font.MeasureWidth(line) > width && line == word) line = CutWithEllipsis(font, word, width);
        if (space == std::string_view::npos) break;
        pos = space + 1;
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapLines(const RasterFont& font, std::string_view text, std::int32_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            WrapParagraph(font, text.substr(start), width, lines);
            break;
        }
        WrapParagraph(font, text.substr(start, end - start), width, lines);
        start = end + 1;
        // CR LF counts as one break, while a lone CR or LF each ends a paragraph. So "a\r\n\nb"
        // gives a, an empty line and b, and text ending in a break gives a trailing empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

void DrawWrappedText(Raster::Canvas& canvas, const RasterFont& font, const Raster::Box& box, std::string_view text,
                     Raster::Pixel colour) {
    const std::vector<std::string> lines = WrapLines(font, text, box.Width());
    std::int64_t baseline = box.top;
    for (const std::string& line : lines) {
        // The baseline is kept in 64 bits so that adding line heights cannot overflow; drawing
        // stops once a baseline no longer fits in int32.
        if (baseline > INT32_MAX) break;
        font.DrawText(canvas, box.left, static_cast<std::int32_t>(baseline), line, colour);
        baseline += font.GetLineHeight();
    }
}

}  // namespace Text
