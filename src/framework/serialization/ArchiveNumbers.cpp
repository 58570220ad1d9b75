/*
 * Converts between numbers and archive text without the C locale or any stream locale affecting a
 * digit, sign or decimal point. Both parsers share the same prefix handling (white space, then one
 * optional sign); ParseInteger then scans digits itself and saturates, while ParseDouble passes
 * the unsigned rest to from_chars and uses OutOfRange when that reports an out-of-range value. The
 * formatters write into fixed stack buffers with to_chars, except FormatLikeStream, which copies a
 * caller's stream flags and precision onto a private classic-locale stream. TruncateToInt64 and
 * NarrowToFloat clamp doubles before converting them.
 */
#include "framework/serialization/ArchiveNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace Serialization::ArchiveNumbers {
namespace {

// The same six characters the C isspace accepts in the classic locale, tested directly so no
// locale is consulted.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    return pos;
}

// Letters give 10 to 35, so 'f' gives 15 and 'g' gives 16, which stops a hexadecimal scan; 99 is
// not below any base used here, so any other character ends the digits.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

int64_t ParseInteger(std::string_view text, bool anyBase) {
    size_t pos = SkipSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    // "0x" switches to base 16 only when a hexadecimal digit follows, so "0x1F" gives 31, while
    // "0x" or "0xg" stays octal, reads the lone "0" and stops at 'x', giving 0; "017" gives 15 and
    // "09" gives 0.
    if (anyBase && pos < text.size() && text[pos] == '0') {
        if (pos + 2 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X') && DigitValue(text[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        } else {
            base = 8;
        }
    }
    // Magnitude limit: 2^63 - 1, or 2^63 for a negative value.
    const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos]);
        if (digit >= base) break;
        // Digits after an overflow are still consumed so the scan ends where the number ends, but
        // they no longer change the saturated magnitude.
        if (overflow) continue;
        // Tests magnitude * base + digit > limit without computing it: for a positive decimal with
        // magnitude 922337203685477580, digit 7 still fits and gives the int64 maximum, while
        // digit 8 sets the overflow.
        if (magnitude > (limit - uint64_t(digit)) / uint64_t(base)) {
            overflow = true;
            magnitude = limit;
        } else {
            magnitude = magnitude * uint64_t(base) + uint64_t(digit);
        }
    }
    // 2^63 cannot be negated inside int64_t, so that magnitude returns the minimum directly; every
    // smaller magnitude negates within range.
    if (negative) return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

// For a number too large or too small for a double: infinity when the
// magnitude is huge, 0 when it is tiny.
double OutOfRange(std::string_view number) {
    const bool negative = !number.empty() && number[0] == '-';
    const size_t exponent = number.find_first_of("eE");
    bool huge;
    if (exponent != std::string_view::npos) {
        // With an exponent its sign decides: "1e999" becomes infinity and "1e-999" becomes 0.
        huge = !(exponent + 1 < number.size() && number[exponent + 1] == '-');
    } else {
        // Without an exponent only a long digit string reaches here; any nonzero digit before the
        // point means huge, while something like "0.000…1" is tiny.
        const std::string_view integral = number.substr(0, number.find('.'));
        huge = integral.find_first_of("123456789") != std::string_view::npos;
    }
    const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string FormatInt(int64_t value) {
    // 24 characters hold the 20 of the longest int64 or uint64 text, so to_chars cannot run out of
    // room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatUnsigned(uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatPadded(uint64_t value, int width) {
    std::string digits = FormatUnsigned(value);
    // A width not above the digit count, zero or negative, leaves the text unchanged;
    // FormatPadded(42, 5) gives "00042".
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
    return digits;
}

std::string FormatFixed16(double value) {
    char buffer[400];  // 309 integral digits, sign, point and 16 decimals at most
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 16);
    return std::string(buffer, result.ptr);
}

std::string FormatLikeStream(double value, const std::ostream& stream) {
    std::ostringstream out;
    // Only flags and precision are copied, so a stream whose locale uses a decimal comma still
    // yields "1.5" here; width and fill are not carried over.
    out.imbue(std::locale::classic());
    out.flags(stream.flags());
    out.precision(stream.precision());
    out << value;
    return out.str();
}

int64_t ParseIntegerLiteral(std::string_view text) { return ParseInteger(text, true); }

int64_t ParseDecimalInteger(std::string_view text) { return ParseInteger(text, false); }

double ParseDouble(std::string_view text, size_t& consumed) {
    consumed = 0;
    // consumed counts from the start of text, including skipped space and the sign: "  -1.5x"
    // gives -1.5 with consumed 6.
    size_t pos = SkipSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // from_chars takes no sign of its own here; a second sign is no number.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return 0.0;
    double value = 0.0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Nothing parsed ("-", "abc") keeps consumed at 0, even though white space or a sign was
    // skipped.
    if (result.ptr == first) return 0.0;
    consumed = size_t(result.ptr - text.data());
    // from_chars leaves value unchanged when the result is out of range, so the magnitude is
    // chosen from the consumed text instead.
    if (result.ec == std::errc::result_out_of_range) {
        value = OutOfRange(std::string_view(first, size_t(result.ptr - first)));
    }
    return negative ? -value : value;
}

double ParseDouble(std::string_view text) {
    size_t consumed = 0;
    return ParseDouble(text, consumed);
}

int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; every double below it truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    // -2^63 itself is in range and converts exactly; only values below it saturate, so -9.3e18
    // gives the int64 minimum.
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    // Truncation is toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int64_t(value);
}

float NarrowToFloat(double value) {
    constexpr double kMax = double(std::numeric_limits<float>::max());
    // Infinities pass through these comparisons unchanged; NaN fails both and converts to a float
    // NaN.
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return float(value);
}

}  // namespace Serialization::ArchiveNumbers
