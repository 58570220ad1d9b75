#pragma once
// Numbers to text and back, independent of the C locale (always '.' as the
// decimal point, no grouping). Any thread; allocation only for the result.

#include <string>
#include <string_view>

// value in fixed notation with the given number of decimals (0 to 30),
// rounded like printf's "%.*f"; "inf", "-inf" and "nan" for those values.
std::string FormatFixed(double value, int decimals);

// Reads a floating-point number at text[pos...] after optional blanks: an
// optional sign, digits with an optional '.' fraction, an optional exponent.
// On success stores it, advances pos past it and answers true; otherwise
// leaves both unchanged. Values beyond the float range become +-infinity.
bool ReadFloat(std::string_view text, size_t& pos, float& value);
