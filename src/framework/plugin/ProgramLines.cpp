/*
 * Helpers for the core's programs text: LineReader hands out whole lines as views into the
 * caller's text, ParseProgramNumber reads a program number as a saturated, never-negative
 * magnitude, and MakeProgramLine builds a program's opening tag with the name cleaned so it stays
 * on one line inside its quotes.
 */
#include "framework/plugin/ProgramLines.h"

#include <limits>

bool LineReader::Next(std::string_view& line) {
    if (mPos >= mText.size()) {
        return false;
    }
    // "a\nb\n" gives "a" and "b": a final line feed adds no empty line.
    const size_t end = mText.find('\n', mPos);
    if (end == std::string_view::npos) {
        line = mText.substr(mPos);
        mPos = mText.size();
    } else {
        line = mText.substr(mPos, end - mPos);
        mPos = end + 1;
    }
    return true;
}

int64_t ParseProgramNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    // Example: "  -12x" skips the blanks and sign and gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Stops before value * 10 + digit could pass the int64_t maximum and returns that maximum
        // instead.
        if (value > (kMax - digit) / 10) {
            return kMax;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::string MakeProgramLine(int32_t number, std::string_view name) {
    // Example: number 3 and name a"b give <program number="3" name="a'b">.
    std::string line = "<program number=\"" + std::to_string(number) + "\" name=\"";
    for (char c : name) {
        if (c == '"') {
            line.push_back('\'');
        } else if (c == '\n' || c == '\r' || c == '\0') {
            line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    line += "\">";
    return line;
}
