/*
 * Checks the program-line helpers: LineReader's splitting, ParseProgramNumber's magnitude reading
 * and MakeProgramLine's escaping of names.
 */
#include "framework/plugin/ProgramLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects every line LineReader returns until Next reports that none is left.
std::vector<std::string> Lines(std::string_view text) {
    LineReader reader(text);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

// A final line feed gives no empty last line, but text without one still yields its last line.
// NULs are kept, and lines are not cut at any length.
TEST(LineReaderTest, SplitsAtLineFeedsKeepingNulsAndLongLines) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines(""), V{});
    EXPECT_EQ(Lines("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\nb"), (V{"a", "b"}));
    EXPECT_EQ(Lines("\n\n"), (V{"", ""}));
    EXPECT_EQ(Lines(std::string_view("x\n\0\nend\n", 8)), (V{"x", std::string(1, '\0'), "end"}));
    const std::string longLine(1000, 'q');
    EXPECT_EQ(Lines(longLine + "\nz"), (V{longLine, "z"}));
}

// The sign is dropped and leading spaces are skipped. Reading stops at the first non-digit. The
// magnitude of INT32_MIN fits in 64 bits, while larger values clamp to INT64_MAX.
TEST(ParseProgramNumberTest, MagnitudeOfLeadingDecimalIntegerWithoutOverflow) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"3", 3},
        {"-0", 0},
        {"-7", 7},
        {"+12", 12},
        {"abc", 0},
        {"", 0},
        {" 4", 4},
        {"12abc", 12},
        {"-2147483648", 2147483648LL},
        {"99999999999999999999999", INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProgramNumber(c.text), c.expected) << c.text;
    }
}

TEST(MakeProgramLineTest, WritesNumberAndNameAndNeutralisesCharactersThatBreakTheLine) {
    EXPECT_EQ(MakeProgramLine(0, "KVL Multimeter"), "<program number=\"0\" name=\"KVL Multimeter\">");
    EXPECT_EQ(MakeProgramLine(12, ""), "<program number=\"12\" name=\"\">");
    EXPECT_EQ(MakeProgramLine(1, "My \"best\" mix"), "<program number=\"1\" name=\"My 'best' mix\">");
    // Quotes become apostrophes, and line feed, carriage return and NUL each become a space.
    EXPECT_EQ(MakeProgramLine(2, std::string_view("a\nb\rc\0d", 7)), "<program number=\"2\" name=\"a b c d\">");
}

}  // namespace
