#include "framework/text/TypedNumber.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "framework/text/NumberText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text, after blanks and a sign, spells an infinity or a NaN.
bool NamesNonFinite(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::string word;
    for (; pos < text.size() && word.size() < 3; ++pos) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
    }
    return word == "inf" || word == "nan";
}

}  // namespace

std::optional<double> ParseTypedNumber(std::string_view text, bool kiloSuffix) {
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    if (NamesNonFinite(copy)) return std::nullopt;
    size_t pos = 0;
    float value = 0.0f;
    if (!ParseFloatAt(copy, pos, value)) return 0.0;
    if (!std::isfinite(value)) return std::nullopt;
    double result = value;
    if (kiloSuffix) {
        while (pos < copy.size() && IsBlank(copy[pos])) ++pos;
        if (pos < copy.size() && (copy[pos] == 'k' || copy[pos] == 'K')) result *= 1000.0;
    }
    return result;
}

int32_t ClampToInt(double value, int32_t minimum, int32_t maximum) {
    if (std::isnan(value)) return minimum;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum)));
}
