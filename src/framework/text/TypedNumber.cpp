/*
 * Reads a number the user typed. Spelled infinities and NaNs are refused first, and commas are
 * rewritten as points. ParseFloatAt then reads the leading number, and the field's kind scales it
 * by the word after it. A non-finite result is refused, and negative zero is folded to +0.
 */
#include "framework/text/TypedNumber.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "framework/text/NumberText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The blank-separated word that follows pos.
std::string_view NextWord(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return text.substr(pos, end - pos);
}

// Whether the text, after blanks and a sign, spells an infinity or a NaN.
bool NamesNonFinite(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::string word;
    // At most three characters are lowered and compared, so "Infinity" and "NaN(1)" match too.
    for (; pos < text.size() && word.size() < 3; ++pos) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
    }
    return word == "inf" || word == "nan";
}

float ApplyKilo(float value, std::string_view word) {
    return !word.empty() && (word[0] == 'k' || word[0] == 'K') ? value * 1000.0f : value;
}

float ApplySIPrefix(float value, std::string_view word) {
    if (word.empty()) return value;
    const auto first = static_cast<unsigned char>(word[0]);
    if (first == 'm') {
        value *= 0.001f;
        // "m" scales by 0.001 and "mc" applies it twice, so "5 mc" gives 5e-6.
        if (word.size() > 1 && word[1] == 'c') value *= 0.001f;
    } else if (first == 'u' || first == 0xB5 ||
               (first == 0xC2 && word.size() > 1 && static_cast<unsigned char>(word[1]) == 0xB5)) {
        value *= 1e-6f;
    }
    return value;
}

}  // namespace

std::optional<float> ParseTypedNumber(std::string_view text, TypedKind kind) {
    if (NamesNonFinite(text)) return std::nullopt;
    std::string copy(text);
    // "1,5 k" becomes "1.5 k", which a kKilo field reads as 1500.
    std::replace(copy.begin(), copy.end(), ',', '.');
    size_t pos = 0;
    float value = 0.0f;
    // Unlike a spelled non-finite value, unreadable text still yields a value here.
    if (!ParseFloatAt(copy, pos, value)) return kind == TypedKind::kSIPrefix ? 0.01f : 0.0f;
    switch (kind) {
        case TypedKind::kKilo: value = ApplyKilo(value, NextWord(copy, pos)); break;
        case TypedKind::kSIPrefix: value = ApplySIPrefix(value, NextWord(copy, pos)); break;
        case TypedKind::kPlain: break;
    }
    // Checked after scaling, so a finite number can still be refused: 1e38 with "k" overflows the
    // float to infinity.
    if (!std::isfinite(value)) return std::nullopt;
    // A typed "-0" (or a negative number too small for a float) is zero: kept with its
    // sign, every field would store it so and show it as "-0".
    if (value == 0.0f) return 0.0f;
    return value;
}

int32_t ClampToInt(double value, int32_t minimum, int32_t maximum) {
    if (std::isnan(value)) return minimum;
    // 3.9 in [0, 10] gives 3; 1e20 is first clamped to maximum, so the cast stays in range.
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum)));
}
