#pragma once
// Numbers typed by the user into a field, read one way everywhere: ',' counts
// as the decimal point, blanks before the number are skipped, text that does
// not start with a number reads as 0, and with the kilo suffix a following
// word that starts with 'k' or 'K' multiplies by 1000. Text that names an
// infinity or a NaN, or a number beyond the float range, is refused (no
// value), so a field never receives a non-finite number. Independent of the
// C locale. Any thread.

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<double> ParseTypedNumber(std::string_view text, bool kiloSuffix);

// value clamped into [minimum, maximum] before it is truncated toward zero to
// an integer (a plain conversion of a value outside int32 is undefined); NaN
// gives minimum.
int32_t ClampToInt(double value, int32_t minimum, int32_t maximum);
