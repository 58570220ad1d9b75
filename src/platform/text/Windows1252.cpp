/*
 * Converts between Windows-1252 bytes and Unicode code points. Bytes outside 0x80 to 0x9F stand
 * for the code point of equal value, and that span goes through a 32-entry table, which ByteOf
 * searches in reverse. Windows1252FromUtf8 decodes UTF-8 units and keeps only those that have a
 * byte.
 */
#include "platform/text/Windows1252.h"

#include <array>

#include "platform/text/Utf8.h"

namespace Text {

namespace {

// Windows-1252 characters 0x80 to 0x9F. Unused slots map to themselves (control characters).
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t CodePointOf(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) return kHighControls[c - 0x80];
    return c;
}

std::optional<unsigned char> ByteOf(char32_t codePoint) {
    // Values below 0x80 and from 0xA0 to 0xFF are their own byte; anything above 0x9F outside that
    // span is looked for in the table.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
    if (codePoint < 0xA0) return std::nullopt;  // C1 controls
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Windows1252FromUtf8(std::string_view utf8) {
    std::string text;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Unit unit = DecodeUtf8(utf8, pos);
        pos += unit.length;
        // Invalid bytes are skipped rather than copied, and characters that ByteOf cannot map are
        // dropped.
        if (!unit.valid) continue;
        if (const auto byte = ByteOf(unit.codePoint)) text.push_back(static_cast<char>(*byte));
    }
    return text;
}

}  // namespace Text
