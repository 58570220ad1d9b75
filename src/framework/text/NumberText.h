#pragma once
// Numbers to text and back, independent of the C locale (always '.' as the
// decimal point, no grouping). Any thread; allocation only for the result.

#include <string>
#include <string_view>

// value in fixed notation with the given number of decimals (0 to 30),
// rounded like printf's "%.*f"; "inf", "-inf" and "nan" for those values.
std::string FormatFixed(double value, int decimals);

// The value one step (a whole number of grid units; negative steps down) from
// value on the grid of the given number of decimals (0 to 9): value is first
// taken as the grid value that FormatFixed shows for it, so repeated steps
// never drift and every result is shown exactly. A non-finite value is
// stepped as it is.
float StepOnDecimalGrid(float value, float step, int decimals);

// Reads a floating-point number at text[pos...] after optional blanks: an
// optional sign, digits with an optional '.' fraction, an optional exponent.
// On success stores it, advances pos past it and answers true; otherwise
// leaves both unchanged. Values beyond the float range become +-infinity.
bool ParseFloatAt(std::string_view text, size_t& pos, float& value);
