#pragma once
// Numbers typed by the user into a field, read by one reader everywhere: ','
// counts as the decimal point, blanks before the number are skipped, text after
// the number is ignored unless the field reads a suffix word. Independent of the
// C locale. Any thread.
//
// Fields differ only in what they do with text that gives no finite number:
// ParseTypedNumber refuses it (the field keeps its value), ReadTypedNumber hands
// back what it read and leaves the decision to the field.

#include <cstdint>
#include <optional>
#include <string_view>

// The word after the number that a field reads (the first blank-separated word).
enum class TypedSuffix {
    kNone,
    // A word starting with 'k' or 'K' multiplies by 1000.
    kKilo,
    // "m" milli, "mc" micro, "u" or the micro sign (Latin-1 byte 0xB5, or its
    // UTF-8 form) micro.
    kSIPrefix,
};

// Text that does not start with a plain decimal number ("inf" and "nan" included)
// reads as withoutNumber; a number (or number times its suffix) beyond the float
// range reads as the infinity of its sign. The suffix is applied in single
// precision.
float ReadTypedNumber(std::string_view text, TypedSuffix suffix, float withoutNumber = 0.0f);

// The typed number, refused (no value) when the text names an infinity or a NaN
// or the number is beyond the float range, so a field never receives a
// non-finite number. Text that does not start with a number reads as 0; with the
// kilo suffix a following word that starts with 'k' or 'K' multiplies by 1000.
std::optional<double> ParseTypedNumber(std::string_view text, bool kiloSuffix);

// value clamped into [minimum, maximum] before it is truncated toward zero to
// an integer (a plain conversion of a value outside int32 is undefined); NaN
// gives minimum.
int32_t ClampToInt(double value, int32_t minimum, int32_t maximum);
