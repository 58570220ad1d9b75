#pragma once
// The editors' 8-bit text encoding (Windows-1252): 0x80 to 0x9F hold typographic characters,
// the rest match Latin-1.
#include <optional>
#include <string>
#include <string_view>

namespace Text {

// The Unicode character of a byte.
char32_t CodePointOf(unsigned char c);

// The byte of a Unicode character; none for a character the encoding lacks and for the
// C1 control characters.
std::optional<unsigned char> ByteOf(char32_t codePoint);

// UTF-8 text in the encoding: each character as its byte; a character the encoding lacks
// and a byte that is not UTF-8 are left out.
std::string Windows1252FromUtf8(std::string_view utf8);

}  // namespace Text
