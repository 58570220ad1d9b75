#pragma once
// Number text of the archives, read and written independent of the C locale
// and of any stream's locale.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace Serialization::ArchiveNumbers {

std::string FormatInt(int64_t value);
std::string FormatUnsigned(uint64_t value);
// At least `width` digits, padded on the left with "0".
std::string FormatPadded(uint64_t value, int width);
// Fixed notation with 16 digits after the decimal point.
std::string FormatFixed16(double value);
// As `stream << value` would format it with the stream's flags and precision,
// but always with the classic locale.
std::string FormatLikeStream(double value, const std::ostream& stream);

// An integer literal after optional white space and sign: "0x"/"0X" hexadecimal,
// a leading "0" octal, otherwise decimal. Out-of-range values saturate; text
// that is no number gives 0.
int64_t ParseIntegerLiteral(std::string_view text);
// The same, decimal only.
int64_t ParseDecimalInteger(std::string_view text);
// A decimal floating-point number (exponent allowed) after optional white
// space. `consumed` is the number of characters used, 0 (and the result 0)
// when no number starts there. Too large magnitudes give infinity, too small 0.
double ParseDouble(std::string_view text, size_t& consumed);
double ParseDouble(std::string_view text);
// Truncates toward zero to 64 bits; NaN gives 0, out-of-range values saturate.
int64_t TruncateToInt64(double value);
// Narrows to single precision; finite values beyond its range give infinity.
float NarrowToFloat(double value);

}  // namespace Serialization::ArchiveNumbers
