#pragma once
// Line-level helpers for the programs text that the core reads and writes.

#include <cstdint>
#include <string>
#include <string_view>

// Reads a text line by line (lines end with a line feed; the last one may not).
// Lines are taken whole, whatever their length, and may contain NUL characters:
// a bank holds one settings text per program, each ending with a NUL line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : mText(text) {}
    // The next line without its line feed; false at the end of the text.
    bool Next(std::string_view& line);

private:
    std::string_view mText;
    size_t mPos = 0;
};

// The magnitude of the decimal integer at the start of text (after optional
// blanks and a sign); 0 when there is none. Computed in 64 bits and saturated,
// so "-2147483648" gives 2147483648 rather than a negative index.
int64_t ParseProgramNumber(std::string_view text);

// The program's line: <program number="i" name="name">. A double quote in the
// name becomes an apostrophe, and carriage returns, line feeds and NULs become
// spaces, so that no name can end the line, cut the attribute or make the whole
// bank unreadable.
std::string MakeProgramLine(int32_t number, std::string_view name);
