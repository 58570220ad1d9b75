#pragma once
// Numbers typed by the user into a field, read by one reader with one rule
// everywhere: ',' counts as the decimal point, blanks before the number are
// skipped, text after the number is ignored unless the field reads a suffix
// word, and the C locale does not matter. Text that names an infinity or a NaN,
// or a number beyond the float range, is refused: a field never receives a
// non-finite number (it keeps its value). A field that converts to an integer
// clamps first (ClampToInt). Any thread.

#include <cstdint>
#include <optional>
#include <string_view>

// What a field reads: a plain number, or a number and the word after it (the
// first blank-separated word).
enum class TypedKind {
    kPlain,
    // A word starting with 'k' or 'K' multiplies by 1000.
    kKilo,
    // "m" milli, "mc" micro, "u" or the micro sign (Latin-1 byte 0xB5, or its
    // UTF-8 form) micro.
    kSIPrefix,
};

// The typed number, or none (refused) when the text names an infinity or a NaN
// or the number (times its suffix, applied in single precision) is beyond the
// float range. Text that does not start with a plain decimal number reads as 0,
// or as 0.01 for kSIPrefix. A zero is always +0, also when typed as "-0".
std::optional<float> ParseTypedNumber(std::string_view text, TypedKind kind);

// value clamped into [minimum, maximum] before it is truncated toward zero to
// an integer (a plain conversion of a value outside int32 is undefined); NaN
// gives minimum.
int32_t ClampToInt(double value, int32_t minimum, int32_t maximum);
