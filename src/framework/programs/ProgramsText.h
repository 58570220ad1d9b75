#pragma once
// The programs text: the named programs of an edition under one header
// comment line. Line by line, each line ending with "\n":
//     <!-- Halvane Audio Works <edition name> Program Settings -->
//     <program number="0" name="<name>">
//     ...the program's settings text...
//     </program>
// A factory programs text also has "<plugin_programs>" after the header and
// "</plugin_programs>" at the end; readers skip them. Readers take the text
// line by line, at most kMaxProgramsLineLength characters per line, and find
// program blocks by plain substring tests. Any thread; pure functions except
// IsProgramsHeader (line), which asks the meta-class singleton for the name.

#include <string>
#include <string_view>

constexpr size_t kMaxProgramsLineLength = 255;

extern const char* const kProgramsHeaderStart;  // "<!-- Halvane Audio Works "
extern const char* const kProgramsHeaderEnd;    // " Program Settings -->"
extern const char* const kProgramOpenTag;       // "<program"
extern const char* const kProgramCloseTag;      // "</program>"

// The header line without its line feed.
std::string MakeProgramsHeader(const std::string& editionName);

// Whether the line holds the complete header of exactly this edition (text
// before and after it is allowed). Another edition's header is refused, also
// when one edition's name is a prefix of the other's.
bool IsProgramsHeader(std::string_view line, std::string_view editionName);
// The same test for the running edition (the meta-class singleton; the caller
// holds a reference). False when there is no instance.
bool IsProgramsHeader(std::string_view line);

// The text between the first double quote after the first occurrence of key
// and the next double quote. Empty when the key or the opening quote is
// missing. A value without a closing quote ends at the end of the line.
std::string GetAttributeValue(std::string_view line, std::string_view key);

// Splits a programs text into lines. Lines end at "\n" (not included); a
// last line without a line feed counts too. A line longer than
// kMaxProgramsLineLength is cut to that length and the rest of it skipped.
class ProgramsLineReader {
public:
    explicit ProgramsLineReader(std::string_view text) : mText(text), mPos(0) {}
    // False at the end of the text.
    bool NextLine(std::string& line);

private:
    std::string_view mText;
    size_t mPos;
};
