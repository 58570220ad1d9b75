#pragma once
// UTF-8, the text of Linux file names, read and written one character at a time.
//
// A unit is a well-formed character or, where none starts, a single byte: a stray
// continuation byte, a cut or overlong sequence, a surrogate or a value beyond U+10FFFF is
// one unit of one byte, kept as it is (a file name may hold any bytes). Stepping by units
// forwards and backwards meets the same boundaries.
//
// Threads: any; no state.
#include <cstddef>
#include <string>
#include <string_view>

namespace Text {

struct Utf8Unit {
    char32_t codePoint = 0;  // the character; the byte when not valid
    std::size_t length = 1;  // bytes
    bool valid = false;
};

// The unit starting at pos (pos < text.size()).
Utf8Unit DecodeUtf8(std::string_view text, std::size_t pos);

// Where the unit ending at pos starts (0 < pos <= text.size(), pos a unit boundary).
std::size_t PreviousUtf8Unit(std::string_view text, std::size_t pos);

// Appends the character's bytes (codePoint at most U+10FFFF and no surrogate).
void AppendUtf8(char32_t codePoint, std::string& text);

}  // namespace Text
